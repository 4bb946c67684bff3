// Crossfade scrollers: a moving window of two CLUT pictures of the same size,
// mixed by a time-dependent weight (src1 gets the weight, src2 the rest) and
// added onto a truecolor destination. The state is the WeightedCopyParams
// record; nothing is allocated. Profiled as "Crossfade Scrollers".
#pragma once

#include <cstdint>

#include "core/effect.h"
#include "core/target.h"
#include "effects/copy.h"
#include "pictures/bitmap.h"

EffectState CopyXfade_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void CopyXfade_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                      std::int32_t duration);
void CopyXfade_done(EffectState state);

// One row of the mix, d[x] = clamped d[x] + weighted1[s1[x]] + weighted2[s2[x]],
// in the shapes picked by target: pixels in groups of 16, whose table reads
// go to a local buffer first so that the clamped add becomes vector code
// (SIMD targets other than x86-64), pixel by pixel with every pointer in a
// register (the ARM9, where the buffer would cost a store and a load a
// pixel), and four table sums a vector with the clamped add in SSE2
// (x86-64).
void mix_row_grouped(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                     const std::uint32_t* weighted1, const std::uint32_t* weighted2);
void mix_row_by_pixels(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                       const std::uint32_t* weighted1, const std::uint32_t* weighted2);
#if defined(__SSE2__)
void mix_row_sse2(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                  const std::uint32_t* weighted1, const std::uint32_t* weighted2);
#endif
#if defined(TARGET_ARM_ROWS)
// The same in ARM assembly, four pixels per LDM and STM.
void mix_row_arm(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                 const std::uint32_t* weighted1, const std::uint32_t* weighted2);
#endif
