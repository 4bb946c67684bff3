// Copy operators: move a rectangle of src1 into dst while both rectangles
// slide linearly over the entry. CopyCon copies (converting CLUT to truecolor
// through the working palette), Copyadd adds with clamping, Copytrans adds a
// CLUT picture with its colours scaled by a time-dependent weight. Also the
// rectangle clipping and the weight function that the crossfade scrollers
// share. The state of each effect is its parameter record; nothing is
// allocated.
#pragma once

#include <cstdint>

#include "core/effect.h"
#include "pictures/bitmap.h"

// Rectangles are inclusive; the moves are how far each rectangle has slid
// (right and down, in pixels) at the end of the entry.
struct CopyParams {
    std::int32_t src_x0;
    std::int32_t src_y0;
    std::int32_t src_x1;
    std::int32_t src_y1;
    std::int32_t dst_x0;
    std::int32_t dst_y0;
    std::int32_t dst_x1;
    std::int32_t dst_y1;
    float src_move_x;
    float src_move_y;
    float dst_move_x;
    float dst_move_y;
};

// A copy's rectangles and moves, then the weight: a linear part plus two sine
// terms on the entry's elapsed time (frequencies in cycles per second). The
// rectangle comes first, so a record is written as one flat list of values.
struct WeightedCopyParams {
    CopyParams rectangle;
    float weight_start;
    float weight_change;
    float wave1_amplitude;
    float wave1_frequency;
    float wave2_amplitude;
    float wave2_frequency;
};

// The block that a copy walks: h rows of w pixels from (sx, sy) in the
// source to (dx, dy) in the destination.
struct CopyBlock {
    std::int32_t sx;
    std::int32_t sy;
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t w;
    std::int32_t h;
};

// The entry's time fraction elapsed * (1 / duration) in single precision,
// not clamped.
float copy_time(std::int32_t elapsed, std::int32_t duration);

// Moves both rectangles to time t and clips them against the source and
// destination sizes. Returns false when the block is negative in width or
// height (nothing to do, not even the depth checks); a block of width or
// height 0 returns true. A block with w and h above 0 lies inside both
// pictures.
bool copy_rectangle(const CopyParams& params, float t, std::int32_t src_width, std::int32_t src_height,
                    std::int32_t dst_width, std::int32_t dst_height, CopyBlock* block);

// The destination rows of the block within [first, end), as [*top, *bottom);
// false when there are none.
bool block_rows_within(const CopyBlock& block, std::int32_t first, std::int32_t end, std::int32_t* top,
                       std::int32_t* bottom);

// The weight at time fraction t and elapsed microseconds, clamped to 0..1.
float copy_weight(const WeightedCopyParams& params, float t, std::int32_t elapsed);

// Plain copy; CLUT sources go through their working palette into truecolor.
EffectState CopyCon_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void CopyCon_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                    std::int32_t duration);
void CopyCon_done(EffectState state);

// Clamped addition onto a truecolor destination (a plain copy between CLUT pictures).
EffectState Copyadd_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void Copyadd_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                    std::int32_t duration);
void Copyadd_done(EffectState state);

// Clamped addition of a CLUT picture whose colours are scaled by the weight.
EffectState Copytrans_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void Copytrans_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                      std::int32_t duration);
bool Copytrans_begin(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration, BandPass* pass);
void Copytrans_done(EffectState state);
