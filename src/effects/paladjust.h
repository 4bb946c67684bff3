// Palette fade: rewrites the working palette of a CLUT picture from its
// loaded palette every frame, scaled by a brightness level that moves from
// from_level to to_level over the entry. No pixel changes; every effect that
// reads the picture through its palette afterwards sees the faded colours.
// The state is the parameter record; nothing is allocated.
#pragma once

#include <cstdint>

#include "core/effect.h"
#include "pictures/bitmap.h"

// Levels: 0.0 is black, 1.0 the colours as loaded.
struct PaladjustParams {
    float from_level;
    float to_level;
};

EffectState paladjust_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void paladjust_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                      std::int32_t duration);
bool paladjust_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration, BandPass* pass);
void paladjust_done(EffectState state);
