// The tile mapper: the shared back end of the warp effects. A warp writes the
// corners of every 8x8 block of its destination into the tile grid; tilefx
// then fills each block by interpolating between its corners, reading a
// 256x256 CLUT source map with wrap-around. Also the sine tables the warps
// read, built once by the first warp that starts.
#pragma once

#include <cstdint>

#include "kernels/kernels.h"

struct Bitmap;
struct BandPass;

// The block corners in the source map, GridPoints (kernels/kernels.h: 8
// fraction bits, only bits 8 to 15 address the map, so every 32-bit value
// is valid). Enough points for a 160x128 destination: 21 across by 17 down.
// Point (i, j) of a destination W pixels wide is slot j * (W / 8 + 1) + i.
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

// The band form of tilefx, for a warp's begin: whether the map and dst are
// drawn as truecolor blocks, which is what a band pass draws (otherwise the
// warp renders whole); the grid the warp writes for the pass; then the pass
// filled in to draw that grid, with the checks of tilefx. A pass takes over
// an add of its dst into another picture of its width.
bool tile_pass_possible(const Bitmap* map, const Bitmap* dst);
GridPoint* tile_pass_grid(BandPass* pass);
bool tilefx_begin(Bitmap* map, Bitmap* dst, BandPass* pass);
