// Fades: the fade table, xfade (crossfade of two pictures over the entry),
// shadem (the moving four-corner weight mask drawn into an 8-bit picture) and
// fadem (one picture blended over another through that mask).
// Module-wide: the fade table, built once at start-up.
#pragma once

#include <cstdint>

#include "core/effect.h"

struct Bitmap;

// Parameter record of shadem and fadem: how fast the weight swings at each
// corner (the bottom ones are where the left and right edges run to).
struct MaskParams {
    float rate_tl;
    float rate_bl;
    float rate_tr;
    float rate_br;
};

// The fade table (kernels/kernels.h: FADE_TABLE_SIZE entries); null until
// built.
extern std::int8_t* fade_table;

// Builds the fade table unless it exists already.
void fade_table_build();

// xfade: src1 to src2 over the entry into a truecolor dst; sources both
// depth 8 or both depth 18. State: the duration.
EffectState xfade_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void xfade_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                  std::int32_t duration);
void xfade_done(EffectState state);

// shadem: the mask's weights into an 8-bit dst. State: the MaskParams.
EffectState shadem_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void shadem_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                   std::int32_t duration);
void shadem_done(EffectState state);

// fadem: src1 (depth 8 or 18) over src2 (depth 18) into dst (depth 18, may be
// src2), weight 0 showing src1. State: the MaskParams.
EffectState fadem_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void fadem_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                  std::int32_t duration);
void fadem_done(EffectState state);
