// Background zoom and Zoom. Each entry owns a copy of its parameters (and the
// background zoom, which byte values its two palettes hold); the weight, fade
// and column tables are rebuilt by every render, so all floating point stays
// out of the pixel loop.
#include "effects/background_zoom.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/fatal.h"
#include "kernels/kernels.h"
#include "kernels/numbers/columns.h"
#include "kernels/numbers/palette_scale.h"
#include "kernels/numbers/truncate.h"
#include "pictures/bitmap.h"

namespace {

// Which byte values a palette holds, with a copy of the palette it was worked
// out from. The source palettes seldom change during an entry, and comparing
// the copy costs the ARM9 far less than marking the 1024 bytes again.
struct PaletteValues {
    std::uint32_t palette[256];
    bool used[256];
};

struct BackgroundZoomState {
    BackgroundZoomParams params;
    PaletteValues out_values;  // of src1
    PaletteValues in_values;   // of src2
};

// An all-zero copy holds the value 0 alone, so a fresh record is consistent.
void forget_values(PaletteValues* values) {
    std::memset(values->palette, 0, sizeof values->palette);
    std::memset(values->used, 0, sizeof values->used);
    values->used[0] = true;
}

void note_values(PaletteValues* values, const std::uint32_t* palette) {
    if (std::memcmp(values->palette, palette, sizeof values->palette) == 0) return;
    std::memcpy(values->palette, palette, sizeof values->palette);
    std::memset(values->used, 0, sizeof values->used);
    for (int entry = 0; entry < 256; ++entry) {
        for (int shift = 0; shift < 32; shift += 8) values->used[(palette[entry] >> shift) & 0xff] = true;
    }
}

constexpr std::int32_t SOURCE_SIDE = 128;
constexpr std::int32_t SOURCE_MASK = SOURCE_SIDE - 1;

// Progress through the entry, worked out in double and handed on in single.
// Late frames give values above 1.
float progress(std::int32_t elapsed, std::int32_t duration) {
    return static_cast<float>(static_cast<double>(elapsed) * (1.0 / static_cast<double>(duration)));
}

// Factors below 1 are mirrored back above 1; 1 itself is the closest view.
float fold_zoom(float z) { return z < 1.0f ? (1.0f - z) + 1.0f : z; }

// Horizontal step: the view is twice as wide as it is high, so the product is
// doubled (added to itself).
float across_step(float span, std::int32_t width) {
    float step = span * (1.0f / static_cast<float>(width - 1));
    return step + step;
}

std::int32_t source_row(float sy) { return (static_cast<std::int32_t>(sy) & SOURCE_MASK) * SOURCE_SIDE; }

// The background's rows are accumulated like the columns, a table's worth at
// a time.
constexpr std::int32_t ROW_CHUNK = BACKGROUND_ZOOM_MAX_WIDTH;

bool source_fits(const Bitmap* source) { return source->width == SOURCE_SIDE && source->height >= SOURCE_SIDE; }

}  // namespace

EffectState background_zoom_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    BackgroundZoomState* state = alloc_records<BackgroundZoomState>();
    state->params = *static_cast<const BackgroundZoomParams*>(params);
    forget_values(&state->out_values);
    forget_values(&state->in_values);
    return reinterpret_cast<EffectState>(state);
}

void background_zoom_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                            std::int32_t duration) {
    BackgroundZoomState& zoom = *reinterpret_cast<BackgroundZoomState*>(state);
    const BackgroundZoomParams& params = zoom.params;
    const std::int32_t width = dst->width;
    const std::int32_t height = dst->height;

    const float t = progress(elapsed, duration);
    const float z1 = fold_zoom(params.zoom1_from + t * (params.zoom1_to - params.zoom1_from));
    const float z2 = fold_zoom(params.zoom2_from + t * (params.zoom2_to - params.zoom2_from));
    const float bright = params.bright_from + t * (params.bright_to - params.bright_from);

    // The drift uses 6.28 one way and 6.26 the other, so its path never quite
    // closes.
    const float cx = params.drift * static_cast<float>(std::cos(static_cast<double>(t) * 6.28));
    const float cy = params.drift * static_cast<float>(std::sin(static_cast<double>(t) * 6.26));

    const float w1 = static_cast<float>(src1->width), h1 = static_cast<float>(src1->height);
    const float w2 = static_cast<float>(src2->width), h2 = static_cast<float>(src2->height);
    const float sx1 = z1 * -w1 + z1 * cx;
    float sy1 = z1 * -h1 * 0.5f + z1 * cy;
    const float sx2 = z2 * -w2 + z2 * cx;
    float sy2 = z2 * -h2 * 0.5f + z2 * cy;
    const float dsx1 = across_step(z1 * w1 - w1, width);
    const float dsy1 = (z1 * h1 - h1) * (1.0f / static_cast<float>(height - 1));
    const float dsx2 = across_step(z2 * w2 - w2, width);
    const float dsy2 = (z2 * h2 - h2) * (1.0f / static_cast<float>(height - 1));

    if (!source_fits(src1) || !source_fits(src2)) fatal_error("background source pic must be 128x128");
    // Checked before the palettes are read: a truecolor source has none.
    if (dst->depth != DEPTH_TRUECOLOR || src1->depth != DEPTH_CLUT || src2->depth != DEPTH_CLUT) {
        fatal_error("back check cbitmaps");
    }
    if (width > BACKGROUND_ZOOM_MAX_WIDTH) fatal_error("background dest pic must not exceed 300 pixels width");

    // Share of a component value that src2 contributes now, and what is left
    // of a value of src1 and taken from a value of src2 after the brightness.
    // Palette components are 6-bit, but any byte value may occur; only the
    // values the palettes hold are worked out, about 64 of the 256 for 6-bit
    // components. Each is trunc(w * (float)v) (see trunc_product, which the
    // ARM9 works out on the float's bits).
    note_values(&zoom.out_values, src1->palette);
    note_values(&zoom.in_values, src2->palette);
    const bool* used_out = zoom.out_values.used;
    const bool* used_in = zoom.in_values.used;
    std::uint32_t faded_out[256];
    std::uint32_t faded_in[256];
    for (std::int32_t i = 0; i < 256; ++i) {
        if (!used_out[i] && !used_in[i]) continue;
        const std::uint8_t weight = static_cast<std::uint8_t>(trunc_product(t, i));
        if (used_out[i]) {
            std::int32_t left = trunc_product(bright, i - weight);
            faded_out[i] = static_cast<std::uint8_t>(left < 0 ? 0 : left);
        }
        if (used_in[i]) faded_in[i] = static_cast<std::uint8_t>(trunc_product(bright, weight));
    }

    // The cross-fade and the brightness folded into two CLUT-shaped tables,
    // byte by byte (the zero byte included), so the pixel loop is one add.
    std::uint32_t fade_out[256];
    std::uint32_t fade_in[256];
    look_up_bytes(src1->palette, faded_out, fade_out);
    look_up_bytes(src2->palette, faded_in, fade_in);

    std::int32_t column1[BACKGROUND_ZOOM_MAX_WIDTH];
    std::int32_t column2[BACKGROUND_ZOOM_MAX_WIDTH];
    build_columns(column1, width, sx1, dsx1);
    build_columns(column2, width, sx2, dsx2);
    // The row kernel reads the two column tables as one, pair by pair.
    std::int32_t column_pairs[2 * BACKGROUND_ZOOM_MAX_WIDTH];
    for (std::int32_t x = 0; x < width; ++x) {
        column_pairs[2 * x] = column1[x];
        column_pairs[2 * x + 1] = column2[x];
    }

    // Row plus column never exceeds 16383, so the offsets need no mask. With
    // brightness at most 1 the bytes of the sum never carry.
    const std::uint8_t* source1 = pixels8(src1);
    const std::uint8_t* source2 = pixels8(src2);
    std::uint32_t* out = pixels32(dst);
    std::int32_t row1[ROW_CHUNK];
    std::int32_t row2[ROW_CHUNK];
    for (std::int32_t first = 0; first < height; first += ROW_CHUNK) {
        const std::int32_t rows = height - first < ROW_CHUNK ? height - first : ROW_CHUNK;
        sy1 = build_columns(row1, rows, sy1, dsy1);
        sy2 = build_columns(row2, rows, sy2, dsy2);
        for (std::int32_t y = 0; y < rows; ++y, out += width) {
            background_row(out, width, source1 + row1[y] * SOURCE_SIDE, source2 + row2[y] * SOURCE_SIDE,
                           column_pairs, fade_out, fade_in);
        }
    }
}

void background_zoom_done(EffectState state) { std::free(reinterpret_cast<void*>(state)); }

EffectState zoom_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    ZoomParams* state = alloc_records<ZoomParams>();
    *state = *static_cast<const ZoomParams*>(params);
    return reinterpret_cast<EffectState>(state);
}

void zoom_render(EffectState state, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t elapsed,
                 std::int32_t duration) {
    const ZoomParams& params = *reinterpret_cast<const ZoomParams*>(state);
    const std::int32_t width = dst->width;
    const std::int32_t height = dst->height;

    // No folding here: below 1 the rows run upward through the source.
    const float t = progress(elapsed, duration);
    const float z = params.zoom_from + t * (params.zoom_to - params.zoom_from);
    const float w = static_cast<float>(src1->width), h = static_cast<float>(src1->height);
    const float sx = z * w;
    float sy = z * -h * 0.5f;
    const float dsx = across_step(w - z * w, width);
    const float dsy = (z * h - h) * (1.0f / static_cast<float>(height - 1));

    if (!source_fits(src1)) fatal_error("background source pic must be 128x128");
    const bool clut_to_true = dst->depth == DEPTH_TRUECOLOR && src1->depth == DEPTH_CLUT;
    const bool clut_to_clut = dst->depth == DEPTH_CLUT && src1->depth == DEPTH_CLUT;
    if (!clut_to_true && !clut_to_clut) fatal_error("zoom check cbitmaps");
    if (width > ZOOM_MAX_WIDTH) fatal_error("zoom dest pic must not exceed 256 pixels width");

    std::int32_t column[ZOOM_MAX_WIDTH];
    build_columns(column, width, sx, dsx);

    const std::uint8_t* source = pixels8(src1);
    if (clut_to_true) {
        const std::uint32_t* palette = src1->palette;
        std::uint32_t* out = pixels32(dst);
        for (std::int32_t y = 0; y < height; ++y, out += width) {
            const std::uint8_t* row = source + source_row(sy);
            for (std::int32_t x = 0; x < width; ++x) out[x] = palette[row[column[x]]];
            sy = sy + dsy;
        }
    } else {
        std::uint8_t* out = pixels8(dst);
        for (std::int32_t y = 0; y < height; ++y, out += width) {
            const std::uint8_t* row = source + source_row(sy);
            for (std::int32_t x = 0; x < width; ++x) out[x] = row[column[x]];
            sy = sy + dsy;
        }
        for (int i = 0; i < 256; ++i) dst->palette[i] = src1->palette[i];
    }
}

void zoom_done(EffectState state) { std::free(reinterpret_cast<void*>(state)); }
