// The map and zoom rows in plain C++: each output pixel is a table read at an
// address stepped or looked up per pixel.
#include "kernels/kernels.h"
#include "kernels/pixel.h"
#include "kernels/tile_steps.h"

namespace {

constexpr std::int32_t BLOCK = 8;
constexpr std::int32_t ROTOZOOM_MASK = 128 * 128 - 1;

// One 8-pixel row of a tile block. Out of line, so that a CPU with few
// registers keeps the row's pointers and coordinates in them.
__attribute__((noinline)) void tile_row(std::uint32_t* out, const std::uint8_t* map, const std::uint32_t* palette,
                                        std::uint32_t u, std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
    for (std::int32_t x = 0; x < BLOCK; ++x) {
        out[x] = palette[map[(v & 0xff00u) + ((u >> 8) & 0xffu)]];
        u += du;
        v += dv;
    }
}

// The same row, each pixel also added into sum.
__attribute__((noinline)) void tile_row_add(std::uint32_t* out, std::uint32_t* sum, const std::uint8_t* map,
                                            const std::uint32_t* palette, std::uint32_t u, std::uint32_t v,
                                            std::uint32_t du, std::uint32_t dv) {
    for (std::int32_t x = 0; x < BLOCK; ++x) {
        const std::uint32_t p = palette[map[(v & 0xff00u) + ((u >> 8) & 0xffu)]];
        out[x] = p;
        sum[x] = pixel_add_clamped(sum[x], p);
        u += du;
        v += dv;
    }
}

}  // namespace

// Out of line, so that the ARM9 holds all eight pointers in registers, and
// unrolled sixteen times, which takes the loop's overhead on x86-64 from one
// instruction a pixel to a fifth.
__attribute__((noinline)) void background_row_c(std::uint32_t* __restrict out, std::int32_t width,
                                                const std::uint8_t* __restrict row1,
                                                const std::uint8_t* __restrict row2,
                                                const std::int32_t* __restrict columns,
                                                const std::uint32_t* __restrict fade_out,
                                                const std::uint32_t* __restrict fade_in) {
#pragma GCC unroll 16
    for (std::int32_t x = 0; x < width; ++x) out[x] = fade_out[row1[columns[2 * x]]] + fade_in[row2[columns[2 * x + 1]]];
}

void tile_band_c(std::uint32_t* out, std::int32_t width, std::int32_t blocks, const std::uint8_t* map,
                 const std::uint32_t* palette, const GridPoint* top, const GridPoint* bottom) {
    tile_band_by_rows<tile_row>(out, width, blocks, map, palette, top, bottom);
}

void tile_band_add_c(std::uint32_t* out, std::uint32_t* sum, std::int32_t width, std::int32_t blocks,
                     const std::uint8_t* map, const std::uint32_t* palette, const GridPoint* top,
                     const GridPoint* bottom) {
    tile_band_add_by_rows<tile_row_add>(out, sum, width, blocks, map, palette, top, bottom);
}

// The rows are unrolled four times for the loop overhead.
void rotozoom_clut_c(std::uint32_t* out, std::int32_t width, std::int32_t height, const std::uint8_t* source,
                     const std::uint32_t* palette, const std::int32_t* columns, const std::int32_t* rows) {
    for (std::int32_t y = 0; y < height; ++y, out += width) {
        const std::int32_t row = rows[y];
#pragma GCC unroll 4
        for (std::int32_t x = 0; x < width; ++x) out[x] = palette[source[(columns[x] + row) & ROTOZOOM_MASK]];
    }
}

void texture_span_c(std::uint8_t* out, const std::uint8_t* texture, std::int32_t len, std::uint32_t u,
                    std::uint32_t v, std::uint32_t du, std::uint32_t dv) {
    for (std::int32_t j = 0; j < len; ++j) {
        out[j] = texture[(v & 0xff00u) | ((u >> 8) & 0xffu)];
        u += du;
        v += dv;
    }
}
