// Fades: the fade table, xfade (crossfade of two pictures over the entry),
// shadem (the moving four-corner weight mask drawn into an 8-bit picture) and
// fadem (one picture blended over another through that mask).
// Module-wide: the fade table, built once at start-up.
#pragma once

#include <cstdint>

#include "core/effect.h"
#include "core/target.h"

struct Bitmap;

// Parameter record of shadem and fadem: how fast the weight swings at each
// corner (the bottom ones are where the left and right edges run to).
struct MaskParams {
    float rate_tl;
    float rate_bl;
    float rate_tr;
    float rate_br;
};

// 256 rows by weight w, 256 columns by j: trunc(w * (j - 128) / 256) as a
// signed byte. Column 128 is the zero difference. Null until built.
constexpr int FADE_TABLE_SIZE = 256 * 256;
extern std::int8_t* fade_table;

// Builds the fade table unless it exists already.
void fade_table_build();

// One row of fadem over a truecolor src1: per R, G and B byte
// a + table[w][128 + b - a] mod 256, the weight w being bits 8-15 of
// `weight`, which grows by `step` per pixel; the X byte stays out's. In two
// shapes picked by target: a pixel's three bytes at once in byte-wise words
// (the ARM9; it reads the fade table, which must be built), and four pixels
// at once in SSE2 vectors (x86-64; it works the table's entries out).
void fadem_row_words(std::uint32_t* out, const std::uint32_t* under, const std::uint32_t* over, std::uint32_t weight,
                     std::uint32_t step, int width);
// The same over a CLUT src1, whose palette gives each pixel's colour.
void fadem_row_clut(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                    const std::uint32_t* palette, std::uint32_t weight, std::uint32_t step, int width);
#if defined(TARGET_ARM_ROWS)
// fadem_row_clut in ARM assembly (it reads the fade table, which must be
// built); the record carries what does not fit in the four argument registers.
struct FademClutRow {
    const std::uint32_t* palette;
    const std::int8_t* table;
    std::uint32_t weight;
    std::uint32_t step;
    int width;
};
extern "C" void sixbit_fadem_row_clut_arm(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                                          const FademClutRow* row);
void fadem_row_clut_arm(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                        const std::uint32_t* palette, std::uint32_t weight, std::uint32_t step, int width);
#endif
#if defined(__SSE2__)
void fadem_row_sse2(std::uint32_t* out, const std::uint32_t* under, const std::uint32_t* over, std::uint32_t weight,
                    std::uint32_t step, int width);
#endif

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
