// The dummy copy: the smallest effect that keeps the contract.
#include "effects/dummy_copy.h"

#include <cstring>

#include "core/fatal.h"
#include "pictures/bitmap.h"

// All bits set: initialised, with nothing allocated.
EffectState dummy_copy_init(void*, Bitmap*, Bitmap*, std::int32_t) { return -1; }

void dummy_copy_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    if (dst->width != src1->width) fatal_error("dummy xsize is not the same");
    const bool clut_to_true = dst->depth == DEPTH_TRUECOLOR && src1->depth == DEPTH_CLUT;
    const bool true_to_true = dst->depth == DEPTH_TRUECOLOR && src1->depth == DEPTH_TRUECOLOR;
    const bool clut_to_clut = dst->depth == DEPTH_CLUT && src1->depth == DEPTH_CLUT;
    if (!clut_to_true && !true_to_true && !clut_to_clut) fatal_error("dummy don" "\xB4" "t support true to pal");
    // The copy covers the whole destination, so the source needs at least as
    // many rows.
    if (src1->height < dst->height) fatal_error("dummy ysize is too small");

    const std::size_t n = static_cast<std::size_t>(dst->width) * static_cast<std::size_t>(dst->height);
    if (clut_to_true) {
        const std::uint8_t* source = pixels8(src1);
        const std::uint32_t* palette = src1->palette;
        std::uint32_t* out = pixels32(dst);
        for (std::size_t i = 0; i < n; ++i) out[i] = palette[source[i]];
    } else if (true_to_true) {
        std::memcpy(dst->pixels, src1->pixels, n * 4);
    } else {
        std::memcpy(dst->pixels, src1->pixels, n);
        std::memcpy(dst->palette, src1->palette, 256 * 4);
    }
}

void dummy_copy_done(EffectState) {}
