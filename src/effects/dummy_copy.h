// The dummy effect: copies src1 into dst every frame, converting CLUT pixels
// to truecolor where the destination asks for it. No state, no parameters.
#pragma once

#include <cstdint>

#include "core/effect.h"

EffectState dummy_copy_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void dummy_copy_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                       std::int32_t duration);
void dummy_copy_done(EffectState state);
