// Zoomrotator: a 128x128 picture, tiled endlessly, turned by an angle and
// scaled by a zoom radius that both swing over the entry. Per frame it builds
// one table of source offsets for the destination's columns and one for its
// rows; a destination pixel reads the source at the sum of the two entries.
#pragma once

#include <cstdint>

#include "core/effect.h"

struct ZoomrotatorParams {
    float zoom_base;     // mean zoom radius, source pixels
    float zoom_swing;    // amplitude of the zoom radius
    float zoom_cycles;   // zoom oscillations over the entry
    float angle_base;    // mean angle, degrees
    float angle_swing;   // amplitude of the angle, degrees
    float angle_cycles;  // angle oscillations over the entry
};

// The column and row tables have this many entries, so no side of the
// destination may be longer.
constexpr std::int32_t ZOOMROTATOR_MAX_SIDE = 160;

// One frame's view of the source, in source pixels: the point where both
// tables start, the step of the column table per destination column and the
// step of the row table per destination row.
struct ZoomrotatorView {
    float corner_u;
    float corner_v;
    float dux;
    float dvx;
    float duy;
    float dvy;
};

// The view of a width x height destination at `elapsed` of `duration`.
ZoomrotatorView zoomrotator_view(const ZoomrotatorParams& params, std::int32_t elapsed,
                                 std::int32_t duration, std::int32_t width, std::int32_t height);

EffectState zoomrotator_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void zoomrotator_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                        std::int32_t elapsed, std::int32_t duration);
void zoomrotator_done(EffectState state);
