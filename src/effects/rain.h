// Rain: the fire process of the 3D plane run on an 8-bit picture of any size,
// with square 4x4 brushes, added onto a truecolor picture of the same size.
// Module-wide: its own two sparkle states; the drops and the generator are
// the ones shared with the 3D plane.
#pragma once

#include <cstdint>

#include "core/effect.h"

struct Bitmap;

// src1: the 8-bit source, animated in place (init halves its palette for
// good); dst: a truecolor picture of the same size. State -1.
EffectState rain_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void rain_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration);
void rain_done(EffectState state);

// Puts rain's sparkle states back to program start (the fire process has its
// own reset, fire_reset).
void rain_reset();
