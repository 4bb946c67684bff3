// The warp effects Twirl, Wobble and Ripple: each computes the corners of the
// destination's 8x8 blocks into the TileGrid and hands the frame to tilefx.
// They keep no state (init returns 1) and take no parameters; src1 is the
// 256x256 CLUT source map.
#pragma once

#include <cstdint>

#include "core/effect.h"

// One column-table entry per grid column, so a destination at most 167 wide.
constexpr std::int32_t TILE_COLUMN_ENTRIES = 21;

EffectState twirl_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void twirl_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                  std::int32_t duration);
bool twirl_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration, BandPass* pass);
void twirl_done(EffectState state);

EffectState wobble_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void wobble_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                   std::int32_t duration);
bool wobble_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration, BandPass* pass);
void wobble_done(EffectState state);

EffectState ripple_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void ripple_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                   std::int32_t duration);
bool ripple_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration, BandPass* pass);
void ripple_done(EffectState state);
