// The tile mapper and the sine tables. Module-wide state: the tile grid,
// which the warp effects fill and tilefx reads within one render call, and
// the sine tables and ripple's ring scales with their ready flag, which live
// for the whole run.
#include "effects/tilefx.h"

#include <cmath>
#include <cstddef>

#include "core/effect.h"
#include "core/fatal.h"
#include "kernels/kernels.h"
#include "kernels/tile_steps.h"
#include "pictures/bitmap.h"

GridPoint TileGrid[TILE_GRID_POINTS];
float sine_table[SINE_TABLE_SIZE];
std::int32_t sine_table_int[SINE_TABLE_SIZE];
float ring_scale_table[RING_SCALE_TABLE_SIZE];
int sine_tables_ready = 0;

namespace {

constexpr std::int32_t MAP_SIDE = 256;
constexpr std::int32_t BLOCK = 8;

// One 8x8 block into an 8-bit destination, a row at a time: the map indices
// themselves, as a texture span takes them.
void index_block(std::uint8_t* out, std::int32_t width, const std::uint8_t* map, TileSteps s) {
    for (std::int32_t r = 0; r < BLOCK; ++r, out += width) {
        texture_span(out, map, BLOCK, s.u, s.v, s.du, s.dv);
        next_tile_row(&s);
    }
}

void check_map_size(const Bitmap* map) {
    if (map->width != MAP_SIDE || map->height != MAP_SIDE) fatal_error("tilefx - sourcemap must be 256x256");
}

void check_grid_fits(const Bitmap* dst) {
    if ((dst->width / BLOCK + 1) * (dst->height / BLOCK + 1) > TILE_GRID_POINTS) {
        fatal_error("tilefx - destination too big for the tile grid");
    }
}

// Block rows [first, end) of a truecolor picture `width` pixels wide from
// `grid`, each a band of blocks between two rows of the grid; each pixel is
// also added into sum, unless that is null.
void draw_block_rows(std::uint32_t* out, std::uint32_t* sum, std::int32_t width, std::int32_t first,
                     std::int32_t end, const std::uint8_t* map, const std::uint32_t* palette, const GridPoint* grid) {
    const std::int32_t across = width / BLOCK;
    const std::int32_t stride = across + 1;
    for (std::int32_t j = first; j < end; ++j) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * BLOCK * width;
        const GridPoint* top = &grid[j * stride];
        if (sum != nullptr) {
            tile_band_add(out + at, sum + at, width, across, map, palette, top, top + stride);
        } else {
            tile_band(out + at, width, across, map, palette, top, top + stride);
        }
    }
}

// A band pass: the grid and where it is drawn, and the picture its rows
// are also added into, if any.
struct TileRows {
    const Bitmap* dst;
    std::uint32_t* out;
    std::uint32_t* sum;
    const std::uint8_t* map;
    const std::uint32_t* palette;
    std::int32_t width;
    std::int32_t across;
    std::int32_t down;
    GridPoint grid[TILE_GRID_POINTS];
};

// The block rows of rows [first, end), from a band's first row.
void tile_rows(BandPass& pass, std::int32_t first, std::int32_t end) {
    static_assert(BAND_ROWS == BLOCK);
    const TileRows& t = band_data<TileRows>(pass);
    const std::int32_t end_block = (end + BLOCK - 1) / BLOCK;
    draw_block_rows(t.out, t.sum, t.width, first / BLOCK, end_block < t.down ? end_block : t.down, t.map,
                    t.palette, t.grid);
}

// The add that follows, when it adds exactly the blocks drawn (the whole
// picture, its width a whole number of blocks) into a picture as wide.
bool tile_take_add(BandPass& pass, const Bitmap* picture, Bitmap* sum, std::int32_t rows) {
    TileRows& t = band_data<TileRows>(pass);
    if (picture != t.dst || t.sum != nullptr || sum->depth != DEPTH_TRUECOLOR || sum->width != t.width ||
        t.across * BLOCK != t.width || t.down * BLOCK != rows || sum->height < rows) {
        return false;
    }
    t.sum = pixels32(sum);
    return true;
}

}  // namespace

bool tile_pass_possible(const Bitmap* map, const Bitmap* dst) {
    return map->depth == DEPTH_CLUT && dst->depth == DEPTH_TRUECOLOR;
}

GridPoint* tile_pass_grid(BandPass* pass) { return start_band_data<TileRows>(pass)->grid; }

bool tilefx_begin(Bitmap* map, Bitmap* dst, BandPass* pass) {
    check_map_size(map);
    check_grid_fits(dst);
    TileRows& t = band_data<TileRows>(*pass);
    t.dst = dst;
    t.out = pixels32(dst);
    t.sum = nullptr;
    t.map = pixels8(map);
    t.palette = map->palette;
    t.width = dst->width;
    t.across = dst->width / BLOCK;
    t.down = dst->height / BLOCK;
    pass->rows = tile_rows;
    pass->take_add = tile_take_add;
    pass->height = t.down * BLOCK;
    return true;
}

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
    check_map_size(map);
    if (map->depth != DEPTH_CLUT) return;
    check_grid_fits(dst);
    const std::uint8_t* source = pixels8(map);
    const std::int32_t width = dst->width;
    const std::int32_t stride = width / BLOCK + 1;
    if (dst->depth == DEPTH_TRUECOLOR) {
        draw_block_rows(pixels32(dst), nullptr, width, 0, dst->height / BLOCK, source, map->palette, TileGrid);
    } else if (dst->depth == DEPTH_CLUT) {
        for (std::int32_t j = 0; j < dst->height / BLOCK; ++j) {
            for (std::int32_t i = 0; i < width / BLOCK; ++i) {
                const GridPoint* corner = &TileGrid[j * stride + i];
                index_block(pixels8(dst) + (j * BLOCK) * width + i * BLOCK, width, source,
                            tile_steps(corner, corner + stride));
            }
        }
    }
}

void tilefx_reset() {
    for (GridPoint& point : TileGrid) point = {0, 0};
}
