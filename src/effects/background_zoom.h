// Background zoom: the layer under the whole show. Two 128x128 CLUT pictures,
// tiled endlessly, each under its own zoom, cross-faded from src1 to src2
// with a brightness, while the view drifts along a near-circle. Also Zoom,
// the single-picture variant with the same addressing.
#pragma once

#include <cstdint>

#include "core/effect.h"

struct BackgroundZoomParams {
    float zoom1_from;   // zoom factor of src1 at the start of the entry
    float zoom1_to;     // ... and at its end
    float zoom2_from;   // zoom factor of src2 at the start
    float zoom2_to;     // ... and at its end
    float drift;        // radius of the drift of the view, source pixels at factor 1
    float bright_from;  // brightness multiplier at the start
    float bright_to;    // ... and at the end
};

struct ZoomParams {
    float zoom_from;
    float zoom_to;
};

// Sizes of the per-frame column tables, which bound the destination width.
constexpr std::int32_t BACKGROUND_ZOOM_MAX_WIDTH = 300;
constexpr std::int32_t ZOOM_MAX_WIDTH = 256;

EffectState background_zoom_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void background_zoom_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                            std::int32_t elapsed, std::int32_t duration);
void background_zoom_done(EffectState state);

EffectState zoom_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void zoom_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration);
void zoom_done(EffectState state);
