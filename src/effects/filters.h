// Blur and edge filters over one truecolor picture: a 2x2 box blur, a
// two-way horizontal smear and a horizontal edge detector. Stateless; dst may
// be the same picture as src1.
#pragma once

#include <cstdint>

#include "core/effect.h"
#include "core/target.h"
#include "pictures/bitmap.h"

// 2x2 box average of src1 into dst (shifted half a pixel down and right);
// the first and last rows become black.
EffectState Simpleblur_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void Simpleblur_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                       std::int32_t duration);
void Simpleblur_done(EffectState state);
// One row of Simpleblur, d[x] = (a[x-1] + b[x-1] + a[x] + b[x]) / 4 in whole
// words with column -1 black; d may be a. In two shapes picked by target:
// word by word (the ARM9; the carried pair sum blocks GCC's vectoriser) and
// four words a vector (x86-64's SSE2).
void blur_row_words(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width);
#if defined(__SSE2__)
void blur_row_sse2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width);
#endif
#if defined(TARGET_ARM_ROWS)
// The same in ARM assembly, four columns per LDM and STM.
void blur_row_arm(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width);
#endif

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
