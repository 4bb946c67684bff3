// Background zoom: the layer under the whole show. Two 128x128 CLUT pictures,
// tiled endlessly, each under its own zoom, cross-faded from src1 to src2
// with a brightness, while the view drifts along a near-circle. Also Zoom,
// the single-picture variant with the same addressing.
#pragma once

#include <cstdint>

#include "core/effect.h"
#include "core/target.h"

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

// Source column of each destination column (or source row of each row),
// accumulated by float addition from the start coordinate sx in steps of
// dsx; truncation toward zero before the wrap to 128, so -0.5 gives 0 and
// -1.5 gives 127. Returns the coordinate after the last, sx plus width
// steps, for the table that goes on from there. Two shapes
// give the same columns for every sx and dsx whose sums stay within the int
// range: the float loop (two float steps a column with a floating-point
// unit), and one that works on sx's bits while it stays in a binade (a CPU
// without one, where the float steps are two library calls a column).
float build_columns_float(std::int32_t* column, std::int32_t width, float sx, float dsx);
float build_columns_bits(std::int32_t* column, std::int32_t width, float sx, float dsx);

// One row of the background: out[x] = fade_out[row1[column1[x]]] +
// fade_in[row2[column2[x]]].
void background_row_by_pixels(std::uint32_t* out, std::int32_t width, const std::uint8_t* row1,
                              const std::int32_t* column1, const std::uint32_t* fade_out, const std::uint8_t* row2,
                              const std::int32_t* column2, const std::uint32_t* fade_in);
#if defined(TARGET_ARM_ROWS)
// The same row in ARM assembly, with the two column tables interleaved:
// column_pairs[2x] is column1[x], column_pairs[2x + 1] is column2[x].
void background_row_arm(std::uint32_t* out, std::int32_t width, const std::uint8_t* row1, const std::uint8_t* row2,
                        const std::int32_t* column_pairs, const std::uint32_t* fade_out, const std::uint32_t* fade_in);
#endif

EffectState background_zoom_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void background_zoom_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                            std::int32_t elapsed, std::int32_t duration);
void background_zoom_done(EffectState state);

EffectState zoom_init(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
void zoom_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration);
void zoom_done(EffectState state);
