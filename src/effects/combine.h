// Combine operators: merge one truecolor picture into another pixel by pixel
// (clamped and wrapping add and subtract, 50% and 25% mixes), plus the null
// effect and the one-off picture clear. None of them keeps any state.
#pragma once

#include <cstdint>

#include "core/effect.h"
#include "pictures/bitmap.h"

// dst = src1 + src2, every component clamped at 63. Profiled as "Adding with clamping".
EffectState AddCombine_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void AddCombine_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                       std::int32_t duration);
bool AddCombine_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration, BandPass* pass);
void AddCombine_done(EffectState state);

// dst = src1 - src2, negative components become 0 (borrows run into the next component).
EffectState SubCombine_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void SubCombine_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                       std::int32_t duration);
void SubCombine_done(EffectState state);

// dst = src1 - src2, every component modulo 64 (borrows run into the next component).
EffectState SubWrapCombine_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void SubWrapCombine_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                           std::int32_t duration);
void SubWrapCombine_done(EffectState state);

// dst = src1 + src2, every component modulo 64.
EffectState AddWrapCombine_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void AddWrapCombine_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                           std::int32_t duration);
void AddWrapCombine_done(EffectState state);

// dst = (src1 + src2) / 2, truncated.
EffectState Combine50p_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void Combine50p_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                       std::int32_t duration);
void Combine50p_done(EffectState state);

// dst = (3 src1 + src2) / 4, truncated; works on pictures of any (equal) size.
EffectState Combine25p_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void Combine25p_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                       std::int32_t duration);
void Combine25p_done(EffectState state);

// Does nothing at all.
EffectState NullEffect_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void NullEffect_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                       std::int32_t duration);
void NullEffect_done(EffectState state);

// Clears src1 (not dst) to 0 once, in init; palettes are left alone.
EffectState ClearPicture_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void ClearPicture_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                         std::int32_t duration);
void ClearPicture_done(EffectState state);
