// Blur and edge filters over one truecolor picture: a 2x2 box blur, a
// two-way horizontal smear and a horizontal edge detector. Stateless; dst may
// be the same picture as src1.
#pragma once

#include <cstdint>

#include "core/effect.h"
#include "pictures/bitmap.h"

// 2x2 box average of src1 into dst (shifted half a pixel down and right);
// the first and last rows become black.
EffectState Simpleblur_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void Simpleblur_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                       std::int32_t duration);
void Simpleblur_done(EffectState state);

// Every row but the last smoothed left to right and then right to left.
EffectState Stripeblur_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void Stripeblur_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                       std::int32_t duration);
void Stripeblur_done(EffectState state);

// Twice the drop in brightness from the pixel two columns to the left, clamped.
EffectState edgedet_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void edgedet_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                    std::int32_t duration);
void edgedet_done(EffectState state);
