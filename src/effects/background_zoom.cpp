// Background zoom and Zoom. Each entry owns a copy of its parameters (and the
// background zoom, which byte values its two palettes hold); the weight, fade
// and column tables are rebuilt by every render, so all floating point stays
// out of the pixel loop.
#include "effects/background_zoom.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/fatal.h"
#include "core/float_bits.h"
#include "core/target.h"
#include "effects/copy.h"
#include "effects/truncate.h"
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

float build_columns(std::int32_t* column, std::int32_t width, float sx, float dsx) {
    if constexpr (TARGET_HAS_SOFT_FLOAT) {
        return build_columns_bits(column, width, sx, dsx);
    } else {
        return build_columns_float(column, width, sx, dsx);
    }
}

std::int32_t source_row(float sy) { return (static_cast<std::int32_t>(sy) & SOURCE_MASK) * SOURCE_SIDE; }

// The background's rows are accumulated like the columns, a table's worth at
// a time.
constexpr std::int32_t ROW_CHUNK = BACKGROUND_ZOOM_MAX_WIDTH;

bool source_fits(const Bitmap* source) { return source->width == SOURCE_SIDE && source->height >= SOURCE_SIDE; }

}  // namespace

// One row of the background: each source row through its column table and
// its fade table, the two added. Kept out of line so that the ARM9 holds all
// eight pointers in registers (inlined, they were reloaded from the stack:
// 15 instructions a pixel instead of 10). Unrolled sixteen times, which takes
// the loop's overhead on x86-64 from one instruction a pixel to a fifth.
__attribute__((noinline)) void background_row_by_pixels(std::uint32_t* __restrict out, std::int32_t width,
                                                        const std::uint8_t* __restrict row1,
                                                        const std::int32_t* __restrict column1,
                                                        const std::uint32_t* __restrict fade_out,
                                                        const std::uint8_t* __restrict row2,
                                                        const std::int32_t* __restrict column2,
                                                        const std::uint32_t* __restrict fade_in) {
#pragma GCC unroll 16
    for (std::int32_t x = 0; x < width; ++x) out[x] = fade_out[row1[column1[x]]] + fade_in[row2[column2[x]]];
}

#if defined(TARGET_ARM_ROWS)
void background_row_arm(std::uint32_t* out, std::int32_t width, const std::uint8_t* row1, const std::uint8_t* row2,
                        const std::int32_t* column_pairs, const std::uint32_t* fade_out,
                        const std::uint32_t* fade_in) {
    // Four pixels a loop: one LDM fetches two pixels' column pair, one STM
    // stores two pixels; the byte loads are spaced so none waits for the
    // load just before it.
    const std::int32_t whole = width & ~3;
    if (whole > 0) {
        std::uint32_t* const end = out + whole;
#define SIXBIT_BACKGROUND_PAIR                       \
    "ldmia %[pairs]!, {r4, r5, r6, r7}\n\t"            \
    "ldrb r4, [%[row1], r4]\n\t"                       \
    "ldrb r5, [%[row2], r5]\n\t"                       \
    "ldrb r6, [%[row1], r6]\n\t"                       \
    "ldrb r7, [%[row2], r7]\n\t"                       \
    "ldr r4, [%[fade_out], r4, lsl #2]\n\t"            \
    "ldr r5, [%[fade_in], r5, lsl #2]\n\t"             \
    "ldr r6, [%[fade_out], r6, lsl #2]\n\t"            \
    "ldr r7, [%[fade_in], r7, lsl #2]\n\t"             \
    "add r4, r4, r5\n\t"                               \
    "add r6, r6, r7\n\t"                               \
    "stmia %[out]!, {r4, r6}\n\t"
        asm volatile(
            "1:\n\t"
            SIXBIT_BACKGROUND_PAIR SIXBIT_BACKGROUND_PAIR
            "cmp %[out], %[end]\n\t"
            "bne 1b"
            : [out] "+r"(out), [pairs] "+r"(column_pairs)
            : [row1] "r"(row1), [row2] "r"(row2), [fade_out] "r"(fade_out), [fade_in] "r"(fade_in), [end] "r"(end)
            : "r4", "r5", "r6", "r7", "cc", "memory");
#undef SIXBIT_BACKGROUND_PAIR
    }
    for (std::int32_t x = whole; x < width; ++x, column_pairs += 2) {
        *out++ = fade_out[row1[column_pairs[0]]] + fade_in[row2[column_pairs[1]]];
    }
}
#endif

float build_columns_float(std::int32_t* column, std::int32_t width, float sx, float dsx) {
    for (std::int32_t x = 0; x < width; ++x) {
        column[x] = static_cast<std::int32_t>(sx) & SOURCE_MASK;
        sx = sx + dsx;
    }
    return sx;
}

// While sx stays within one binade of one sign, it is k units of that
// binade (2^23 <= k < 2^24) and each addition of dsx moves k by a whole
// number of units: dsx in units, rounded to nearest, ties to even, is the
// same step every time, except that a tie depends on the parity of the sum,
// so it is settled per column. When k would leave the binade (or the start
// is zero, subnormal, 2^24 and above, or dsx is not smaller than sx's
// binade) one addition is done in float and the binade worked out again:
// only a few times a row.
float build_columns_bits(std::int32_t* column, std::int32_t width, float sx, float dsx) {
    const std::uint32_t step_bits = float_bits(dsx);
    // dsx is step_significand x 2^(step_exponent - 150); subnormals (and the
    // zeros) have exponent 1 without the leading bit.
    const std::uint32_t step_biased = (step_bits >> 23) & 0xffu;
    const std::int32_t step_exponent = step_biased == 0 ? 1 : static_cast<std::int32_t>(step_biased);
    const std::uint32_t step_significand = (step_bits & 0x7fffffu) | (step_biased == 0 ? 0u : 0x800000u);
    constexpr std::uint32_t LOWEST = 0x800000u;  // 2^23, the first k of a binade

    std::int32_t x = 0;
    while (x < width) {
        const std::uint32_t bits = float_bits(sx);
        const std::int32_t exponent = static_cast<std::int32_t>((bits >> 23) & 0xffu);
        if (exponent >= 1 && exponent <= 150 && exponent > step_exponent) {
            // dsx in units of the binade: whole part, and whether the
            // fraction rounds up or is exactly a half. From 26 bits down
            // dsx is below a quarter of a unit and never moves sx.
            const std::int32_t down = exponent - step_exponent;
            std::uint32_t whole = 0, rounds_up = 0;
            bool tie = false;
            if (down <= 25) {
                const std::uint32_t fraction = step_significand & ((1u << down) - 1);
                const std::uint32_t half = 1u << (down - 1);
                whole = step_significand >> down;
                rounds_up = fraction > half ? 1u : 0u;
                tie = fraction == half;
            }
            // Same signs grow k, opposite signs shrink it; a tie goes to the
            // even k either way.
            const bool negative = (bits >> 31) != 0;
            const bool grows = negative == ((step_bits >> 31) != 0);
            const std::int32_t step = static_cast<std::int32_t>(whole + rounds_up);
            const std::int32_t move = grows ? step : -step;
            const std::int32_t tie_move = tie ? (grows ? 1 : -1) : 0;
            // The whole part of k units is k >> (150 - exponent); below 1
            // (exponent under 127) the shift is capped, k having 24 bits.
            const std::int32_t cut = exponent < 126 ? 31 : 150 - exponent;
            std::int32_t k = static_cast<std::int32_t>((bits & 0x7fffffu) | LOWEST);
            for (;;) {
                const std::int32_t whole_part = k >> cut;
                column[x++] = (negative ? -whole_part : whole_part) & SOURCE_MASK;
                std::int32_t next = k + move;
                if (next & 1) next += tie_move;
                // Strictly inside the binade, the exact sum was in it too and
                // this is the float addition's rounding.
                if (static_cast<std::uint32_t>(next - static_cast<std::int32_t>(LOWEST) - 1) >= LOWEST - 1 ||
                    x == width) {
                    sx = float_from_bits((bits & 0xff800000u) | (static_cast<std::uint32_t>(k) & 0x7fffffu));
                    break;
                }
                k = next;
            }
        } else {
            column[x++] = static_cast<std::int32_t>(sx) & SOURCE_MASK;
        }
        sx = sx + dsx;
    }
    return sx;
}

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

    // Row plus column never exceeds 16383, so the offsets need no mask. With
    // brightness at most 1 the bytes of the sum never carry.
    const std::uint8_t* source1 = pixels8(src1);
    const std::uint8_t* source2 = pixels8(src2);
    std::uint32_t* out = pixels32(dst);
#if defined(TARGET_ARM_ROWS)
    // The ARM rows read the two column tables as one, pair by pair.
    std::int32_t column_pairs[2 * BACKGROUND_ZOOM_MAX_WIDTH];
    for (std::int32_t x = 0; x < width; ++x) {
        column_pairs[2 * x] = column1[x];
        column_pairs[2 * x + 1] = column2[x];
    }
#endif
    std::int32_t row1[ROW_CHUNK];
    std::int32_t row2[ROW_CHUNK];
    for (std::int32_t first = 0; first < height; first += ROW_CHUNK) {
        const std::int32_t rows = height - first < ROW_CHUNK ? height - first : ROW_CHUNK;
        sy1 = build_columns(row1, rows, sy1, dsy1);
        sy2 = build_columns(row2, rows, sy2, dsy2);
        for (std::int32_t y = 0; y < rows; ++y, out += width) {
#if defined(TARGET_ARM_ROWS)
            background_row_arm(out, width, source1 + row1[y] * SOURCE_SIDE, source2 + row2[y] * SOURCE_SIDE,
                               column_pairs, fade_out, fade_in);
#else
            background_row_by_pixels(out, width, source1 + row1[y] * SOURCE_SIDE, column1, fade_out,
                                     source2 + row2[y] * SOURCE_SIDE, column2, fade_in);
#endif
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
