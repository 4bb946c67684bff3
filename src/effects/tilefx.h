// The tile mapper: the shared back end of the warp effects. A warp writes the
// corners of every 8x8 block of its destination into the tile grid; tilefx
// then fills each block by interpolating between its corners, reading a
// 256x256 CLUT source map with wrap-around. Also the sine tables the warps
// read, built once by the first warp that starts.
#pragma once

#include <cstdint>

#include "core/target.h"

struct Bitmap;

// A block corner in the source map, 8 fraction bits (256 units per source
// pixel). Only bits 8 to 15 address the map, so every 32-bit value is valid.
struct GridPoint {
    std::int32_t u;  // source column
    std::int32_t v;  // source row
};

// Enough points for a 160x128 destination: 21 across by 17 down. Point (i, j)
// of a destination W pixels wide is slot j * (W / 8 + 1) + i.
constexpr std::int32_t TILE_GRID_POINTS = 357;
extern GridPoint TileGrid[TILE_GRID_POINTS];

// The angle unit is 1/1024 of a turn; entries 1024 to 1279 continue the sine,
// so the cosine of angle a is entry a + 256.
constexpr std::int32_t SINE_TABLE_SIZE = 1280;
extern float sine_table[SINE_TABLE_SIZE];
extern std::int32_t sine_table_int[SINE_TABLE_SIZE];  // sine x 256, truncated
// Ripple's ring scale for each of the first 1024 sine entries, worked out in
// double: 0.8 + 0.2 sine, handed on in single.
constexpr std::int32_t RING_SCALE_TABLE_SIZE = 1024;
extern float ring_scale_table[RING_SCALE_TABLE_SIZE];
extern int sine_tables_ready;  // 1 once all three are built

void build_sine_tables();
// Clears the tile grid, as at program start. The sine tables stay: they hold
// what any rebuild would put there.
void tilefx_reset();

// Maps the current TileGrid onto dst (depth 18 through the map's palette,
// depth 8 as indices). Blocks right of 8 x (W / 8) and below 8 x (H / 8) are
// left alone.
void tilefx(Bitmap* map, Bitmap* dst);

// One 8-pixel row of a block into a truecolor destination: pixel x reads map
// offset (v & 0xff00) + ((u >> 8) & 0xff) through the palette, u and v
// growing by du and dv (mod 2^32) per pixel.
void tile_row_by_pixels(std::uint32_t* out, const std::uint8_t* map, const std::uint32_t* palette, std::uint32_t u,
                        std::uint32_t v, std::uint32_t du, std::uint32_t dv);
#if defined(__SSE2__)
// A whole 8x8 block in SSE2 (x86-64): the rows of tile_row_by_pixels, rows
// `width` pixels apart, row r starting at u + r lu, v + r lv with steps
// du + r ddu, dv + r ddv (all mod 2^32).
void tile_block_sse2(std::uint32_t* out, std::int32_t width, const std::uint8_t* map, const std::uint32_t* palette,
                     std::uint32_t u, std::uint32_t v, std::uint32_t du, std::uint32_t dv, std::uint32_t ddu,
                     std::uint32_t ddv, std::uint32_t lu, std::uint32_t lv);
#endif
#if defined(TARGET_ARM_ROWS)
// The same in ARM assembly, four pixels per STM.
void tile_row_arm(std::uint32_t* out, const std::uint8_t* map, const std::uint32_t* palette, std::uint32_t u,
                  std::uint32_t v, std::uint32_t du, std::uint32_t dv);
#endif
