// Crossfade scrollers: a moving window of two CLUT pictures of the same size,
// mixed by a time-dependent weight (src1 gets the weight, src2 the rest) and
// added onto a truecolor destination. The state is the WeightedCopyParams
// record; nothing is allocated. Profiled as "Crossfade Scrollers".
#pragma once

#include <cstdint>

#include "core/effect.h"
#include "effects/copy.h"
#include "pictures/bitmap.h"

EffectState CopyXfade_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void CopyXfade_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                      std::int32_t duration);
bool CopyXfade_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration, BandPass* pass);
void CopyXfade_done(EffectState state);
