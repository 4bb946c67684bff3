// Zoomrotator: parameters copied into a state record per entry; the column
// and row tables live for one render call only.
#include "effects/zoomrotator.h"

#include <cmath>
#include <cstdlib>

#include "core/fatal.h"
#include "kernels/kernels.h"
#include "pictures/bitmap.h"

namespace {

constexpr std::int32_t SOURCE_SIDE = 128;
constexpr std::int32_t SOURCE_MASK = SOURCE_SIDE * SOURCE_SIDE - 1;

// Degrees to radians as the show has always done it: 1/180 in single
// precision and 3.14 for pi. The oscillations use 6.28 for a full turn.
constexpr float PER_DEGREE = 1.0f / 180.0f;
constexpr double PI_SHOW = 3.14;
constexpr double TURN_SHOW = 6.28;

// Trigonometry in double precision, handed on in single.
float cos_single(double x) { return static_cast<float>(std::cos(x)); }
float sin_single(double x) { return static_cast<float>(std::sin(x)); }

// A source coordinate as a 14-bit offset: row part times 128 plus column part,
// both truncated toward zero and wrapped at 128.
std::int32_t source_offset(float u, float v) {
    return (static_cast<std::int32_t>(v) & (SOURCE_SIDE - 1)) * SOURCE_SIDE +
           (static_cast<std::int32_t>(u) & (SOURCE_SIDE - 1));
}

}  // namespace

ZoomrotatorView zoomrotator_view(const ZoomrotatorParams& params, std::int32_t elapsed,
                                 std::int32_t duration, std::int32_t width, std::int32_t height) {
    // Progress is rounded through single precision before the cosines see it.
    double td = static_cast<double>(
        static_cast<float>(static_cast<double>(elapsed) * (1.0 / static_cast<double>(duration))));
    float ang = params.angle_base + params.angle_swing * cos_single(td * params.angle_cycles * TURN_SHOW);
    float zoom = params.zoom_base + params.zoom_swing * cos_single(td * params.zoom_cycles * TURN_SHOW);

    double a = static_cast<double>(ang * PER_DEGREE) * PI_SHOW;
    double b1 = static_cast<double>((ang + 90.0f) * PER_DEGREE) * PI_SHOW;
    double b2 = static_cast<double>((ang - 90.0f) * PER_DEGREE) * PI_SHOW;

    float c = zoom * cos_single(a);
    float d = zoom * sin_single(a);
    float across_u = (zoom * cos_single(b1) - c) * (1.0f / static_cast<float>(width));
    float across_v = (zoom * sin_single(b1) - d) * (1.0f / static_cast<float>(width));
    float down_u = (zoom * cos_single(b2) - c) * (1.0f / static_cast<float>(height));
    float down_v = (zoom * sin_single(b2) - d) * (1.0f / static_cast<float>(height));

    ZoomrotatorView view;
    view.corner_u = c + 32.0f;
    view.corner_v = d + 32.0f;
    view.dux = across_u + across_u;
    view.dvx = across_v + across_v;
    view.duy = down_u + down_u;
    view.dvy = down_v + down_v;
    return view;
}

EffectState zoomrotator_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    ZoomrotatorParams* state = alloc_records<ZoomrotatorParams>();
    *state = *static_cast<const ZoomrotatorParams*>(params);
    return reinterpret_cast<EffectState>(state);
}

void zoomrotator_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed,
                        std::int32_t duration) {
    const ZoomrotatorParams& params = *reinterpret_cast<const ZoomrotatorParams*>(state);
    const std::int32_t width = dst->width;
    const std::int32_t height = dst->height;

    if (src1->width != SOURCE_SIDE || src1->height < SOURCE_SIDE) {
        fatal_error("rotzoomer source pic must be 128x128");
    }
    const bool clut_to_true = dst->depth == DEPTH_TRUECOLOR && src1->depth == DEPTH_CLUT;
    const bool true_to_true = dst->depth == DEPTH_TRUECOLOR && src1->depth == DEPTH_TRUECOLOR;
    const bool clut_to_clut = dst->depth == DEPTH_CLUT && src1->depth == DEPTH_CLUT;
    if (!clut_to_true && !true_to_true && !clut_to_clut) {
        fatal_error("rotzoomer don" "\xB4" "t support true to pal");
    }
    if (width > ZOOMROTATOR_MAX_SIDE || height > ZOOMROTATOR_MAX_SIDE) {
        fatal_error("rotzoomer dest pic must not exceed 160x160");
    }

    // Both tables start at the corner, so their sum puts the top-left pixel at
    // twice the corner. The coordinates are accumulated, not recomputed.
    const ZoomrotatorView view = zoomrotator_view(params, elapsed, duration, width, height);
    std::int32_t column_offset[ZOOMROTATOR_MAX_SIDE];
    std::int32_t row_offset[ZOOMROTATOR_MAX_SIDE];
    float u = view.corner_u;
    float v = view.corner_v;
    for (std::int32_t x = 0; x < width; ++x) {
        column_offset[x] = source_offset(u, v);
        u = u + view.dux;
        v = v + view.dvx;
    }
    u = view.corner_u;
    v = view.corner_v;
    for (std::int32_t y = 0; y < height; ++y) {
        row_offset[y] = source_offset(u, v);
        u = u + view.duy;
        v = v + view.dvy;
    }

    // The entries add as plain integers: a column carry moves the read one
    // source row down. The show's own case, CLUT to truecolor, is a kernel;
    // the others' rows are unrolled four times for the loop overhead.
    if (clut_to_true) {
        rotozoom_clut(pixels32(dst), width, height, pixels8(src1), src1->palette, column_offset, row_offset);
    } else if (true_to_true) {
        const std::uint32_t* source = pixels32(src1);
        std::uint32_t* out = pixels32(dst);
        for (std::int32_t y = 0; y < height; ++y, out += width) {
            const std::int32_t row = row_offset[y];
#pragma GCC unroll 4
            for (std::int32_t x = 0; x < width; ++x) out[x] = source[(column_offset[x] + row) & SOURCE_MASK];
        }
    } else {
        const std::uint8_t* source = pixels8(src1);
        std::uint8_t* out = pixels8(dst);
        for (std::int32_t y = 0; y < height; ++y, out += width) {
            const std::int32_t row = row_offset[y];
#pragma GCC unroll 4
            for (std::int32_t x = 0; x < width; ++x) out[x] = source[(column_offset[x] + row) & SOURCE_MASK];
        }
        for (int i = 0; i < 256; ++i) dst->palette[i] = src1->palette[i];
    }
}

void zoomrotator_done(EffectState state) { std::free(reinterpret_cast<void*>(state)); }
