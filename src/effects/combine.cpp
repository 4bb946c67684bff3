// Combine operators. Every formula works on whole packed words (three 6-bit
// components at once) and depends only on the two pixels at the same index,
// so dst may be src1 or src2: the script merges layers in place into the
// screen picture.
#include "effects/combine.h"

#include <cstddef>
#include <cstring>

#include "core/fatal.h"
#include "kernels/kernels.h"
#include "kernels/pixel.h"

namespace {

// The fixed-size operators walk exactly one 160x128 picture.
constexpr std::int32_t COMBINE_WIDTH = 160;
constexpr std::int32_t COMBINE_HEIGHT = 128;

// What every init here returns: there is no state, only "initialised".
constexpr EffectState STATELESS = 1;

// The per-pixel loops in the forms a render can meet: dst separate from both
// sources, or dst the same picture as one or both of them (the script merges
// in place, dst = src1). Separate pictures never share pixel buffers, so in
// each form the __restrict pointers really are distinct, which lets the
// compiler turn the loop into vector code without run-time overlap checks.
// Unrolled four times: on the ARM9 the loop overhead is a quarter.
template <class Formula>
void combine_separate(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
                      std::uint32_t* __restrict d, std::int32_t count, Formula formula) {
#pragma GCC unroll 4
    for (std::int32_t i = 0; i < count; ++i) d[i] = formula(a[i], b[i]);
}
template <class Formula>
void combine_into_first(std::uint32_t* __restrict a, const std::uint32_t* __restrict b, std::int32_t count,
                        Formula formula) {
#pragma GCC unroll 4
    for (std::int32_t i = 0; i < count; ++i) a[i] = formula(a[i], b[i]);
}
template <class Formula>
void combine_into_second(const std::uint32_t* __restrict a, std::uint32_t* __restrict b, std::int32_t count,
                         Formula formula) {
#pragma GCC unroll 4
    for (std::int32_t i = 0; i < count; ++i) b[i] = formula(a[i], b[i]);
}
template <class Formula>
void combine_with_itself(std::uint32_t* p, std::int32_t count, Formula formula) {
#pragma GCC unroll 4
    for (std::int32_t i = 0; i < count; ++i) p[i] = formula(p[i], p[i]);
}

// dst[i] = formula(src1[i], src2[i]) for the first `count` pixels.
template <class Formula>
void combine_words(const Bitmap* src1, const Bitmap* src2, Bitmap* dst, std::int32_t count, Formula formula) {
    std::uint32_t* a = pixels32(src1);
    std::uint32_t* b = pixels32(src2);
    std::uint32_t* d = pixels32(dst);
    if (d == a && d == b) {
        combine_with_itself(d, count, formula);
    } else if (d == a) {
        combine_into_first(d, b, count, formula);
    } else if (d == b) {
        combine_into_second(a, d, count, formula);
    } else {
        combine_separate(a, b, d, count, formula);
    }
}

// Size and depth checks of the operators that walk one whole 160x128 picture.
// The size check also refuses a picture with fewer rows than the loop walks,
// so no word outside a picture is touched.
void check_screen_pictures(const Bitmap* src1, const Bitmap* src2, const Bitmap* dst, const char* size_message,
                           const char* depth_message) {
    if (src1->width != COMBINE_WIDTH || src2->width != COMBINE_WIDTH || dst->width != COMBINE_WIDTH ||
        src1->height < COMBINE_HEIGHT || src2->height < COMBINE_HEIGHT || dst->height < COMBINE_HEIGHT) {
        fatal_error(size_message);
    }
    if (src1->depth != DEPTH_TRUECOLOR || src2->depth != DEPTH_TRUECOLOR || dst->depth != DEPTH_TRUECOLOR) {
        fatal_error(depth_message);
    }
}

template <class Formula>
void combine_screen(const Bitmap* src1, const Bitmap* src2, Bitmap* dst, const char* size_message,
                    const char* depth_message, Formula formula) {
    check_screen_pictures(src1, src2, dst, size_message, depth_message);
    combine_words(src1, src2, dst, COMBINE_WIDTH * COMBINE_HEIGHT, formula);
}

constexpr const char* ADD_SIZE_MESSAGE = "Add combine, wrong bitmapsize!";
constexpr const char* ADD_DEPTH_MESSAGE = "Add combinde, wrong depth!";

}  // namespace

EffectState AddCombine_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void AddCombine_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    // The show's busiest combiner: a kernel (d may be a or b).
    check_screen_pictures(src1, src2, dst, ADD_SIZE_MESSAGE, ADD_DEPTH_MESSAGE);
    add_clamped_row(pixels32(src1), pixels32(src2), pixels32(dst), COMBINE_WIDTH * COMBINE_HEIGHT);
}
namespace {

struct AddRows {
    const std::uint32_t* a;
    const std::uint32_t* b;
    std::uint32_t* d;
};

void add_rows(BandPass& pass, std::int32_t first, std::int32_t end) {
    const AddRows& r = band_data<AddRows>(pass);
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(first) * COMBINE_WIDTH;
    add_clamped_row(r.a + at, r.b + at, r.d + at, (end - first) * COMBINE_WIDTH);
}

}  // namespace

bool AddCombine_begin(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t,
                      BandPass* pass) {
    check_screen_pictures(src1, src2, dst, ADD_SIZE_MESSAGE, ADD_DEPTH_MESSAGE);
    AddRows* r = start_band_data<AddRows>(pass);
    *r = {pixels32(src1), pixels32(src2), pixels32(dst)};
    pass->rows = add_rows;
    pass->height = COMBINE_HEIGHT;
    return true;
}
void AddCombine_done(EffectState) {}

EffectState SubCombine_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void SubCombine_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    combine_screen(src1, src2, dst, ADD_SIZE_MESSAGE, ADD_DEPTH_MESSAGE,
                   [](std::uint32_t a, std::uint32_t b) { return pixel_sub_clamped(a, b); });
}
void SubCombine_done(EffectState) {}

EffectState SubWrapCombine_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void SubWrapCombine_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    // Whole-word subtraction modulo 2^32: a negative component borrows from the next one.
    combine_screen(src1, src2, dst, ADD_SIZE_MESSAGE, ADD_DEPTH_MESSAGE,
                   [](std::uint32_t a, std::uint32_t b) { return (a - b) & COMPONENT_MASK; });
}
void SubWrapCombine_done(EffectState) {}

EffectState AddWrapCombine_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void AddWrapCombine_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    combine_screen(src1, src2, dst, ADD_SIZE_MESSAGE, ADD_DEPTH_MESSAGE,
                   [](std::uint32_t a, std::uint32_t b) { return (a + b) & COMPONENT_MASK; });
}
void AddWrapCombine_done(EffectState) {}

EffectState Combine50p_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void Combine50p_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    combine_screen(src1, src2, dst, "50p combine, wrong bitmapsize!", "50p combinde, wrong depth!",
                   [](std::uint32_t a, std::uint32_t b) { return ((a + b) >> 1) & COMPONENT_MASK; });
}
void Combine50p_done(EffectState) {}

EffectState Combine25p_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void Combine25p_render(EffectState, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t, std::int32_t) {
    // Any size, as long as the three agree; src2 and dst must hold at least
    // as many rows as src1, which decides how many pixels are walked.
    if (src2->width != src1->width || dst->width != src2->width || src2->height < src1->height ||
        dst->height < src1->height) {
        fatal_error("25p combine, wrong bitmapsize!");
    }
    if (src1->depth != DEPTH_TRUECOLOR || src2->depth != DEPTH_TRUECOLOR || dst->depth != DEPTH_TRUECOLOR) {
        fatal_error("25p combinde, wrong depth!");
    }
    if (src1->width <= 0 || src1->height <= 0) return;
    // 3a + b stays below 256 per byte, so no component carries into the next.
    combine_words(src1, src2, dst, src1->width * src1->height,
                  [](std::uint32_t a, std::uint32_t b) { return ((3 * a + b) >> 2) & COMPONENT_MASK; });
}
void Combine25p_done(EffectState) {}

EffectState NullEffect_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void NullEffect_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}
void NullEffect_done(EffectState) {}

EffectState ClearPicture_init(void*, Bitmap* src1, Bitmap*, std::int32_t) {
    if (src1->width > 0 && src1->height > 0) {
        std::size_t count = static_cast<std::size_t>(src1->width) * static_cast<std::size_t>(src1->height);
        if (src1->depth == DEPTH_TRUECOLOR) {
            std::memset(src1->pixels, 0, count * 4);
        } else if (src1->depth == DEPTH_CLUT) {
            std::memset(src1->pixels, 0, count);
        }
    }
    return STATELESS;
}
void ClearPicture_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}
void ClearPicture_done(EffectState) {}
