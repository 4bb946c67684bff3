// Fades: the fade table, xfade, shadem and fadem.
// Module-wide: the fade table.
#include "effects/fades.h"

#include <cmath>
#include <cstddef>

#include "core/fatal.h"
#include "kernels/kernels.h"
#include "kernels/numbers/float_steps.h"
#include "kernels/numbers/truncate.h"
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
// A row's float work is done in the float steps (kernels/numbers/float_steps.h:
// the float operations' bits, faster where floats are library calls).
struct FadeMask {
    float left, right;
    float left_step, right_step;
    FloatFactor inverse_row;
    FloatFactor fixed_point;  // 256

    // Starts a row: its first weight and the per-pixel step, both 8.8.
    void row(std::uint32_t& weight, std::uint32_t& step) const {
        step = static_cast<std::uint32_t>(
            trunc_to_int(float_mul(fixed_point, float_mul(inverse_row, float_sub(right, left)))));
        weight = static_cast<std::uint32_t>(trunc_to_int(float_mul(fixed_point, left)));
    }
    void next_row() {
        left = float_add(left, left_step);
        right = float_add(right, right_step);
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
    return {top_left,
            top_right,
            (bottom_left - top_left) * per_row,
            (bottom_right - top_right) * per_row,
            float_factor(1.0f / static_cast<float>(width + 1)),
            float_factor(256.0f)};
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

void fadem_blend(FadeMask mask, const Bitmap* src1, const Bitmap* src2, Bitmap* dst) {
    const int width = dst->width;
    const std::size_t row_pixels = static_cast<std::size_t>(width);
    const std::uint32_t* under = pixels32(src2);
    std::uint32_t* out = pixels32(dst);
    for (int y = 0; y < dst->height; ++y) {
        std::uint32_t weight, step;
        mask.row(weight, step);
        std::size_t first = static_cast<std::size_t>(y) * row_pixels;
        if (src1->depth == DEPTH_TRUECOLOR) {
            fade_row(out + first, under + first, pixels32(src1) + first, weight, step, width, fade_table);
        } else {
            fade_row_clut(out + first, under + first, pixels8(src1) + first, src1->palette, weight, step, width,
                          fade_table);
        }
        mask.next_row();
    }
}

}  // namespace

void fade_table_build() {
    if (fade_table != nullptr) return;
    fade_table = alloc_records<std::int8_t>(FADE_TABLE_SIZE);
    fill_fade_table(fade_table);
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
