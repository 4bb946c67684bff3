// Fades: the fade table, xfade, shadem and fadem.
// Module-wide: the fade table.
#include "effects/fades.h"

#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/fatal.h"
#include "effects/truncate.h"
#include "pictures/bitmap.h"

std::int8_t* fade_table = nullptr;

namespace {

constexpr std::uint32_t X_BYTE = 0xffu;

// The entry's progress 0..1: computed in double, kept as a float.
float entry_fraction(std::int32_t elapsed, std::int32_t duration) {
    return static_cast<float>(elapsed * (1.0 / duration));
}

std::size_t pixel_count(const Bitmap* b) {
    return static_cast<std::size_t>(b->width) * static_cast<std::size_t>(b->height);
}

bool same_size(const Bitmap* a, const Bitmap* b) { return a->width == b->width && a->height == b->height; }

// The moving weight mask: weights at the four corners follow t, the left and
// right weights run down the rows, and each row is stepped in 8.8 fixed point.
struct FadeMask {
    float left, right;
    float left_step, right_step;
    float inverse_row;

    // Starts a row: its first weight and the per-pixel step, both 8.8.
    void row(std::uint32_t& weight, std::uint32_t& step) const {
        step = static_cast<std::uint32_t>(trunc_to_int((right - left) * inverse_row * 256.0f));
        weight = static_cast<std::uint32_t>(trunc_to_int(left * 256.0f));
    }
    void next_row() {
        left += left_step;
        right += right_step;
    }
};

FadeMask fade_mask(const MaskParams& params, float t, int width) {
    // 3.14 is the show's own half turn: the swing dies out just short of t = 1.
    float amplitude = 127.0f * static_cast<float>(std::sin(3.14 * static_cast<double>(t)));
    // Here the sine is the single-precision one (the float overload, sinf).
    auto weight = [&](float rate) {
        float swing = std::sin(t * rate);
        return static_cast<float>(trunc_to_int((127.0f - amplitude) + amplitude * swing + 127.0f));
    };
    float top_left = weight(params.rate_tl);
    float bottom_left = weight(params.rate_bl);
    float top_right = weight(params.rate_tr);
    float bottom_right = weight(params.rate_br);
    // Both edges are stepped by 1 / (width - 1), also down the rows.
    float per_row = 1.0f / static_cast<float>(width - 1);
    return {top_left, top_right, (bottom_left - top_left) * per_row, (bottom_right - top_right) * per_row,
            1.0f / static_cast<float>(width + 1)};
}

// a + table[b - a] per R, G and B byte; the X byte comes from `keep`.
template <class Table>
std::uint32_t blend_channels(std::uint32_t a, std::uint32_t b, std::uint32_t keep, const Table& table) {
    std::uint32_t out = keep & X_BYTE;
    for (int shift = 8; shift < 32; shift += 8) {
        std::uint32_t ca = (a >> shift) & 0xffu;
        std::uint32_t cb = (b >> shift) & 0xffu;
        out |= ((ca + table(cb - ca)) & 0xffu) << shift;
    }
    return out;
}

void xfade_palettes(const Bitmap* src1, const Bitmap* src2, Bitmap* dst, float t) {
    // A byte of either palette may be any value, so the product table covers
    // all 256 (the palettes' own bytes are 0..63).
    std::uint32_t product[256];
    for (int k = 0; k < 256; ++k) product[k] = static_cast<std::uint32_t>(trunc_to_int(t * static_cast<float>(k)));
    std::uint32_t from[256], to[256];
    for (int i = 0; i < 256; ++i) {
        std::uint32_t c1 = src1->palette[i], c2 = src2->palette[i];
        from[i] = to[i] = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            std::uint32_t b1 = (c1 >> shift) & 0xffu, b2 = (c2 >> shift) & 0xffu;
            from[i] |= ((b1 - product[b1]) & 0xffu) << shift;
            to[i] |= (product[b2] & 0xffu) << shift;
        }
    }
    const std::uint8_t* a = pixels8(src1);
    const std::uint8_t* b = pixels8(src2);
    std::uint32_t* out = pixels32(dst);
    std::size_t n = pixel_count(dst);
    for (std::size_t i = 0; i < n; ++i) out[i] = from[a[i]] + to[b[i]];
}

void xfade_truecolor(const Bitmap* src1, const Bitmap* src2, Bitmap* dst, float t) {
    // step[63 + d] = trunc(t * d) for the difference d = b - a, taken mod 256
    // so any byte pair stays inside the table.
    std::uint8_t step[256];
    for (int k = 0; k < 256; ++k) step[k] = static_cast<std::uint8_t>(trunc_to_int(t * static_cast<float>(k - 63)));
    auto table = [&step](std::uint32_t d) -> std::uint32_t { return step[(63u + d) & 0xffu]; };
    const std::uint32_t* a = pixels32(src1);
    const std::uint32_t* b = pixels32(src2);
    std::uint32_t* out = pixels32(dst);
    std::size_t n = pixel_count(dst);
    for (std::size_t i = 0; i < n; ++i) out[i] = blend_channels(a[i], b[i], out[i], table);
}

// The top bit of every byte, for byte-wise sums and differences in one word:
// the top bits are taken apart so no byte carries into the next.
constexpr std::uint32_t TOP_BITS = 0x80808080u;

// One pixel of fadem, its X byte zero: per R, G and B byte a + trunc(w (b -
// a) / 256) from the weight's row of the fade table, all mod 256, so any byte
// pair stays inside that row (channels of 0..63 give columns 65..191). The
// three columns 128 + b - a come from one byte-wise subtraction, and the three
// table bytes are added to a byte-wise.
inline std::uint32_t fade_pixel(const std::int8_t* row, std::uint32_t a, std::uint32_t b) {
    const auto* steps = reinterpret_cast<const std::uint8_t*>(row);
    std::uint32_t column = ((b | TOP_BITS) - (a & ~TOP_BITS)) ^ ((a ^ b) & TOP_BITS);
    std::uint32_t step = static_cast<std::uint32_t>(steps[(column >> 8) & 0xffu]) << 8 |
                         static_cast<std::uint32_t>(steps[(column >> 16) & 0xffu]) << 16 |
                         static_cast<std::uint32_t>(steps[column >> 24]) << 24;
    std::uint32_t sum = ((a & ~TOP_BITS) + (step & ~TOP_BITS)) ^ ((a ^ step) & TOP_BITS);
    return sum & ~X_BYTE;
}


void fadem_blend(FadeMask mask, const Bitmap* src1, const Bitmap* src2, Bitmap* dst) {
    const int width = dst->width;
    const std::size_t row_pixels = static_cast<std::size_t>(width);
    const std::uint32_t* under = pixels32(src2);
    std::uint32_t* out = pixels32(dst);
    for (int y = 0; y < dst->height; ++y) {
        std::uint32_t weight, step;
        mask.row(weight, step);
        std::size_t first = static_cast<std::size_t>(y) * row_pixels;
#if defined(__SSE2__)
        if (src1->depth == DEPTH_TRUECOLOR) {
            fadem_row_sse2(out + first, under + first, pixels32(src1) + first, weight, step, width);
        } else {
            // The palette colours of a stretch of the row first, then the
            // vector row over them.
            constexpr int STRETCH = 256;
            std::uint32_t colours[STRETCH];
            const std::uint8_t* over = pixels8(src1) + first;
            for (int x = 0; x < width; x += STRETCH) {
                int count = width - x < STRETCH ? width - x : STRETCH;
                for (int k = 0; k < count; ++k) colours[k] = src1->palette[over[x + k]];
                fadem_row_sse2(out + first + x, under + first + x, colours,
                               weight + static_cast<std::uint32_t>(x) * step, step, count);
            }
        }
#else
        if (src1->depth == DEPTH_TRUECOLOR) {
            fadem_row_words(out + first, under + first, pixels32(src1) + first, weight, step, width);
        } else {
#if defined(TARGET_ARM_ROWS)
            fadem_row_clut_arm(out + first, under + first, pixels8(src1) + first, src1->palette, weight, step, width);
#else
            fadem_row_clut(out + first, under + first, pixels8(src1) + first, src1->palette, weight, step, width);
#endif
        }
#endif
        mask.next_row();
    }
}

}  // namespace

// Each destination pixel is read (for its X byte) and src2 is read before the
// pixel is written, so out may be under. Out of line, so that the ARM9 keeps
// every pointer and the weight in registers.
__attribute__((noinline)) void fadem_row_words(std::uint32_t* out, const std::uint32_t* under,
                                               const std::uint32_t* over, std::uint32_t weight, std::uint32_t step,
                                               int width) {
    const std::int8_t* table = fade_table;
    for (int x = 0; x < width; ++x) {
        const std::int8_t* row = table + (weight & 0xff00u);
        std::uint32_t a = over[x], b = under[x];
        out[x] = (out[x] & X_BYTE) | fade_pixel(row, a, b);
        weight += step;
    }
}

// One row of fadem over src1's palette colours, for the ARM9 (the palette
// read in the loop, every pointer in a register).
__attribute__((noinline)) void fadem_row_clut(std::uint32_t* out, const std::uint32_t* under,
                                              const std::uint8_t* __restrict over,
                                              const std::uint32_t* __restrict palette, std::uint32_t weight,
                                              std::uint32_t step, int width) {
    const std::int8_t* table = fade_table;
    for (const std::uint32_t* end = under + width; under != end; ++under, ++over, ++out) {
        const std::int8_t* row = table + (weight & 0xff00u);
        std::uint32_t a = palette[*over], b = *under;
        *out = (*out & X_BYTE) | fade_pixel(row, a, b);
        weight += step;
    }
}

#if defined(TARGET_ARM_ROWS)
// fadem_row_clut's steps in ARM assembly, a whole function so that all
// fourteen registers are ours: nine hold the pointers, the weight, its step,
// the row's end and the top-bits mask, five the pixel's values. 32
// instructions a pixel, against 37 from the compiler, which ran out of
// registers and reloaded the step and the end from the stack.
//   r0 out, r1 under, r2 over, r3 the FademClutRow record, then
//   r3 palette, r4 fade table, r5 weight, r6 step, r7 end of out, r8 TOP_BITS,
//   r9 a, r10 b / the columns / the steps, r11 the table row, r12 and lr spare.
asm(R"(
    .text
    .align 2
    .global sixbit_fadem_row_clut_arm
    .type sixbit_fadem_row_clut_arm, %function
sixbit_fadem_row_clut_arm:
    push {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    ldr r4, [r3, #4]
    ldr r5, [r3, #8]
    ldr r6, [r3, #12]
    ldr r7, [r3, #16]
    ldr r3, [r3, #0]
    cmp r7, #0
    ble 2f
    add r7, r0, r7, lsl #2
    mov r8, #0x80
    orr r8, r8, r8, lsl #8
    orr r8, r8, r8, lsl #16
1:
    ldrb r9, [r2], #1
    ldr r9, [r3, r9, lsl #2]
    ldr r10, [r1], #4
    eor r11, r9, r10
    and r11, r11, r8
    orr r10, r10, r8
    bic r12, r9, r8
    sub r10, r10, r12
    eor r10, r10, r11
    and r11, r5, #0xff00
    add r11, r11, r4
    add r5, r5, r6
    ldrb r12, [r11, r10, lsr #24]
    mov lr, r10, lsl #8
    ldrb lr, [r11, lr, lsr #24]
    mov r10, r10, lsl #16
    ldrb r10, [r11, r10, lsr #24]
    mov r10, r10, lsl #8
    orr r10, r10, lr, lsl #16
    orr r10, r10, r12, lsl #24
    bic r11, r9, r8
    bic r12, r10, r8
    add r11, r11, r12
    eor r10, r10, r9
    and r10, r10, r8
    eor r11, r11, r10
    ldrb r12, [r0]
    bic r11, r11, #0xff
    orr r11, r11, r12
    str r11, [r0], #4
    cmp r0, r7
    bne 1b
2:
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_fadem_row_clut_arm, .-sixbit_fadem_row_clut_arm
)");

void fadem_row_clut_arm(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                        const std::uint32_t* palette, std::uint32_t weight, std::uint32_t step, int width) {
    const FademClutRow row = {palette, fade_table, weight, step, width};
    sixbit_fadem_row_clut_arm(out, under, over, &row);
}
#endif

#if defined(__SSE2__)
// Four pixels a step, each byte in a 16-bit lane: the difference b - a
// wrapped to a signed byte (shifted up by 8, then arithmetically down),
// times the pixel's weight (at most 255 x 128 in magnitude, so the 16-bit
// product is exact), divided by 256 toward zero (255 added to negative
// products before the arithmetic shift), added to a, mod 256: the entry of
// the fade table, whose float product w / 256 x (j - 128) is exact.
void fadem_row_sse2(std::uint32_t* out, const std::uint32_t* under, const std::uint32_t* over, std::uint32_t weight,
                    std::uint32_t step, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low_byte = _mm_set1_epi32(0xff);
    const __m128i byte_mask = _mm_set1_epi16(0xff);
    const __m128i four_steps = _mm_set1_epi32(static_cast<int>(step * 4u));
    __m128i weights = _mm_setr_epi32(static_cast<int>(weight), static_cast<int>(weight + step),
                                     static_cast<int>(weight + 2u * step), static_cast<int>(weight + 3u * step));
    auto blend = [&](__m128i a, __m128i b, __m128i w) {
        __m128i difference = _mm_srai_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 8), 8);
        __m128i product = _mm_mullo_epi16(difference, w);
        __m128i toward_zero = _mm_and_si128(_mm_srai_epi16(product, 15), byte_mask);
        __m128i quotient = _mm_srai_epi16(_mm_add_epi16(product, toward_zero), 8);
        return _mm_and_si128(_mm_add_epi16(a, quotient), byte_mask);
    };
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + x));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + x));
        __m128i kept = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x)), low_byte);
        // Each pixel's weight (bits 8-15) in the four 16-bit lanes of its bytes.
        __m128i w = _mm_and_si128(_mm_srli_epi32(weights, 8), low_byte);
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        __m128i low = blend(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi32(w, w));
        __m128i high = blend(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi32(w, w));
        __m128i blended = _mm_andnot_si128(low_byte, _mm_packus_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(blended, kept));
        weights = _mm_add_epi32(weights, four_steps);
    }
    if (x < width) {
        fadem_row_words(out + x, under + x, over + x, weight + static_cast<std::uint32_t>(x) * step, step, width - x);
    }
}
#endif

void fade_table_build() {
    if (fade_table != nullptr) return;
    fade_table = alloc_records<std::int8_t>(FADE_TABLE_SIZE);
    for (int w = 0; w < 256; ++w) {
        float scale = static_cast<float>(w) * 0.00390625f;
        for (int j = 0; j < 256; ++j) {
            fade_table[w * 256 + j] = static_cast<std::int8_t>(trunc_to_int(scale * static_cast<float>(j - 128)));
        }
    }
}

EffectState xfade_init(void*, Bitmap*, Bitmap*, std::int32_t duration) { return duration; }

void xfade_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed, std::int32_t duration) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr || !same_size(src1, src2) || !same_size(src1, dst)) {
        fatal_error("xfade all pic must have the same size");
    }
    if (src1->depth != src2->depth) fatal_error("xfade source pics must have the same bpp");
    if (dst->depth != DEPTH_TRUECOLOR) fatal_error("xfade dest pic must habe 18Bit");
    if (src1->depth != DEPTH_CLUT && src1->depth != DEPTH_TRUECOLOR) fatal_error("xfade check bitmaps");

    float t = entry_fraction(elapsed, duration);
    if (src1->depth == DEPTH_CLUT) {
        xfade_palettes(src1, src2, dst, t);
    } else {
        xfade_truecolor(src1, src2, dst, t);
    }
}

void xfade_done(EffectState) {}

EffectState shadem_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    return reinterpret_cast<EffectState>(params);
}

void shadem_render(EffectState state, Bitmap*, Bitmap*, Bitmap* dst, std::int32_t elapsed, std::int32_t duration) {
    const MaskParams& params = *reinterpret_cast<const MaskParams*>(state);
    float t = entry_fraction(elapsed, duration);
    // The weights come first: a picture of the wrong depth is found after them.
    FadeMask mask = fade_mask(params, t, dst == nullptr ? 0 : dst->width);
    if (dst == nullptr || dst->depth != DEPTH_CLUT) fatal_error("shadem dest pic1 must be 8bit!!");

    std::uint8_t* out = pixels8(dst);
    for (int y = 0; y < dst->height; ++y) {
        std::uint32_t weight, step;
        mask.row(weight, step);
        for (int x = 0; x < dst->width; ++x) {
            *out++ = static_cast<std::uint8_t>(weight >> 8);
            weight += step;
        }
        mask.next_row();
    }
}

void shadem_done(EffectState) {}

EffectState fadem_init(void* params, Bitmap*, Bitmap*, std::int32_t) {
    // The show builds the table at start-up; building here as well (a no-op
    // then) keeps the effect whole when it runs without that start-up.
    fade_table_build();
    return reinterpret_cast<EffectState>(params);
}

void fadem_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                  std::int32_t duration) {
    if (src2 == nullptr || dst == nullptr || src2->depth != DEPTH_TRUECOLOR || dst->depth != DEPTH_TRUECOLOR) {
        fatal_error("fadem all sourcepic1 and destpic must be 18bit");
    }
    if (src1 == nullptr || !same_size(src1, src2) || !same_size(src1, dst)) {
        fatal_error("fadem all pics must have the same size");
    }

    const MaskParams& params = *reinterpret_cast<const MaskParams*>(state);
    FadeMask mask = fade_mask(params, entry_fraction(elapsed, duration), dst->width);
    fadem_blend(mask, src1, src2, dst);
}

void fadem_done(EffectState) {}
