// The tile mapper and the sine tables. Module-wide state: the tile grid,
// which the warp effects fill and tilefx reads within one render call, and
// the sine tables and ripple's ring scales with their ready flag, which live
// for the whole run.
#include "effects/tilefx.h"

#include <cmath>

#include "core/fatal.h"
#include "kernels/kernels.h"
#include "pictures/bitmap.h"

GridPoint TileGrid[TILE_GRID_POINTS];
float sine_table[SINE_TABLE_SIZE];
std::int32_t sine_table_int[SINE_TABLE_SIZE];
float ring_scale_table[RING_SCALE_TABLE_SIZE];
int sine_tables_ready = 0;

namespace {

constexpr std::int32_t MAP_SIDE = 256;
constexpr std::int32_t BLOCK = 8;

// The grid's coordinates wrap like the 32-bit registers they were made for:
// differences and sums are taken modulo 2^32, then shifted arithmetically.
std::int32_t wrapped_difference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

struct BlockSteps {
    std::int32_t du, dv;    // step along the top edge
    std::int32_t ddu, ddv;  // change of that step per row
    std::int32_t lu, lv;    // step of the row start down the left edge
};

BlockSteps block_steps(const GridPoint& p00, const GridPoint& p10, const GridPoint& p01, const GridPoint& p11) {
    BlockSteps s;
    s.du = wrapped_difference(p10.u, p00.u) >> 3;
    s.dv = wrapped_difference(p10.v, p00.v) >> 3;
    s.ddu = wrapped_difference(wrapped_difference(p11.u, p01.u) >> 3, s.du) >> 3;
    s.ddv = wrapped_difference(wrapped_difference(p11.v, p01.v) >> 3, s.dv) >> 3;
    s.lu = wrapped_difference(p01.u, p00.u) >> 3;
    s.lv = wrapped_difference(p01.v, p00.v) >> 3;
    return s;
}

// One row of a block into an 8-bit destination: the map indices themselves.
// Out of line, so that the ARM9 keeps the row's pointers and coordinates in
// registers (inlined into the block, the fully unrolled block spilled them to
// the stack).
__attribute__((noinline)) void index_row(std::uint8_t* out, const std::uint8_t* map, std::uint32_t u, std::uint32_t v,
                                         std::uint32_t du, std::uint32_t dv) {
    for (std::int32_t x = 0; x < BLOCK; ++x) {
        out[x] = map[(v & 0xff00u) + ((u >> 8) & 0xffu)];
        u += du;
        v += dv;
    }
}

// Fills one 8x8 block, a row at a time through `row(out, u, v, du, dv)`.
template <class Pixel, class Row>
void map_block(const GridPoint* corner, std::int32_t stride, Pixel* out, std::int32_t width, Row row) {
    const BlockSteps s = block_steps(corner[0], corner[1], corner[stride], corner[stride + 1]);
    std::uint32_t start_u = static_cast<std::uint32_t>(corner[0].u);
    std::uint32_t start_v = static_cast<std::uint32_t>(corner[0].v);
    std::uint32_t step_u = static_cast<std::uint32_t>(s.du);
    std::uint32_t step_v = static_cast<std::uint32_t>(s.dv);
    for (std::int32_t r = 0; r < BLOCK; ++r, out += width) {
        row(out, start_u, start_v, step_u, step_v);
        start_u += static_cast<std::uint32_t>(s.lu);
        start_v += static_cast<std::uint32_t>(s.lv);
        step_u += static_cast<std::uint32_t>(s.ddu);
        step_v += static_cast<std::uint32_t>(s.ddv);
    }
}

// Calls `block(corner, stride, out, width)` for every whole 8x8 block of dst.
template <class Pixel, class Block>
void map_blocks(const Bitmap* dst, Pixel* pixels, Block block) {
    const std::int32_t width = dst->width;
    const std::int32_t blocks_across = width >> 3;
    const std::int32_t blocks_down = dst->height >> 3;
    const std::int32_t stride = blocks_across + 1;
    for (std::int32_t j = 0; j < blocks_down; ++j) {
        for (std::int32_t i = 0; i < blocks_across; ++i) {
            Pixel* out = pixels + (j * BLOCK) * width + i * BLOCK;
            block(&TileGrid[j * stride + i], stride, out, width);
        }
    }
}

// map_blocks with each block filled a row at a time through `row`.
template <class Pixel, class Row>
void map_blocks_by_rows(const Bitmap* dst, Pixel* pixels, Row row) {
    map_blocks(dst, pixels, [row](const GridPoint* corner, std::int32_t stride, Pixel* out, std::int32_t width) {
        map_block(corner, stride, out, width, row);
    });
}

}  // namespace

void build_sine_tables() {
    // 6.2831853 / 1024 rather than the exact 2 pi / 1024: the entries from
    // 1024 on are close to, not always equal to, entries 0 to 255.
    for (std::int32_t i = 0; i < SINE_TABLE_SIZE; ++i) {
        const double x = static_cast<double>(static_cast<float>(i));
        const float s = static_cast<float>(std::sin(x * 0.00613592314453125));
        sine_table[i] = s;
        sine_table_int[i] = static_cast<std::int32_t>(s * 256.0f);
    }
    // Built once here rather than per grid point: on a CPU without floating
    // point the double steps cost more than the rest of a point.
    for (std::int32_t i = 0; i < RING_SCALE_TABLE_SIZE; ++i) {
        ring_scale_table[i] = static_cast<float>(static_cast<double>(sine_table[i]) * 0.2 + 0.8);
    }
    sine_tables_ready = 1;
}

void tilefx(Bitmap* map, Bitmap* dst) {
    if (map->width != MAP_SIDE || map->height != MAP_SIDE) fatal_error("tilefx - sourcemap must be 256x256");
    if (map->depth != DEPTH_CLUT) return;
    if ((dst->width / BLOCK + 1) * (dst->height / BLOCK + 1) > TILE_GRID_POINTS) {
        fatal_error("tilefx - destination too big for the tile grid");
    }
    const std::uint8_t* source = pixels8(map);
    if (dst->depth == DEPTH_TRUECOLOR) {
        const std::uint32_t* palette = map->palette;
        map_blocks(dst, pixels32(dst),
                   [source, palette](const GridPoint* corner, std::int32_t stride, std::uint32_t* out,
                                     std::int32_t width) {
                       const BlockSteps s = block_steps(corner[0], corner[1], corner[stride], corner[stride + 1]);
                       tile_block(out, width, source, palette, static_cast<std::uint32_t>(corner[0].u),
                                  static_cast<std::uint32_t>(corner[0].v), static_cast<std::uint32_t>(s.du),
                                  static_cast<std::uint32_t>(s.dv), static_cast<std::uint32_t>(s.ddu),
                                  static_cast<std::uint32_t>(s.ddv), static_cast<std::uint32_t>(s.lu),
                                  static_cast<std::uint32_t>(s.lv));
                   });
    } else if (dst->depth == DEPTH_CLUT) {
        map_blocks_by_rows(dst, pixels8(dst),
                           [source](std::uint8_t* out, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                                    std::uint32_t dv) { index_row(out, source, u, v, du, dv); });
    }
}

void tilefx_reset() {
    for (GridPoint& point : TileGrid) point = {0, 0};
}
