// Blur and edge filters. Sums of up to four packed pixels stay below 256 per
// byte, so whole-word additions followed by a shift and the component mask
// give the per-component floors. Each filter reads a source pixel before it
// writes the destination pixel at the same place and carries what it needs
// from earlier columns in variables, so filtering in place gives the same
// picture as filtering into a separate one.
#include "effects/filters.h"

#include <cstring>

#include "core/fatal.h"
#include "kernels/kernels.h"
#include "kernels/pixel.h"

namespace {

constexpr EffectState STATELESS = 1;

// Widths must match and both pictures must be truecolor. The destination
// must also hold as many rows as the source, which decides the rows walked.
void check_filter_pictures(const Bitmap* src1, const Bitmap* dst, const char* size_message,
                           const char* depth_message) {
    if (src1->width != dst->width || dst->height < src1->height) fatal_error(size_message);
    if (src1->depth != DEPTH_TRUECOLOR || dst->depth != DEPTH_TRUECOLOR) fatal_error(depth_message);
}

}  // namespace

EffectState Simpleblur_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void Simpleblur_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    check_filter_pictures(src1, dst, "Simpleblur wrong bitmapsize", "simpleblur, wrong depth!");
    const std::int32_t width = src1->width;
    const std::int32_t height = src1->height;
    if (width <= 0 || height <= 0) return;
    const std::uint32_t* s = pixels32(src1);
    std::uint32_t* d = pixels32(dst);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    std::memset(d, 0, row_bytes);
    for (std::int32_t y = 1; y < height - 1; ++y) {
        const std::uint32_t* row = s + static_cast<std::size_t>(y) * width;
        blur_row(row, row + width, d + static_cast<std::size_t>(y) * width, width);
    }
    std::memset(d + static_cast<std::size_t>(height - 1) * width, 0, row_bytes);
}
void Simpleblur_done(EffectState) {}

EffectState Stripeblur_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void Stripeblur_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    check_filter_pictures(src1, dst, "Stripeblur wrong bitmapsize", "stripeblur, wrong depth!");
    const std::int32_t width = src1->width;
    const std::int32_t height = src1->height;
    // The last row is left as it was.
    for (std::int32_t y = 0; y < height - 1; ++y) {
        const std::uint32_t* s = pixels32(src1) + static_cast<std::size_t>(y) * width;
        std::uint32_t* d = pixels32(dst) + static_cast<std::size_t>(y) * width;
        // Each step keeps a quarter of the new value: acc = (v + 3 acc) / 4.
        std::uint32_t acc = 0;
        for (std::int32_t x = 0; x < width; ++x) {
            acc = ((s[x] + 3 * acc) >> 2) & COMPONENT_MASK;
            d[x] = acc;
        }
        acc = 0;
        for (std::int32_t x = width - 1; x >= 0; --x) {
            acc = ((d[x] + 3 * acc) >> 2) & COMPONENT_MASK;
            d[x] = acc;
        }
    }
}
void Stripeblur_done(EffectState) {}

EffectState edgedet_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void edgedet_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    check_filter_pictures(src1, dst, "edgedet wrong bitmapsize", "edgedet, wrong depth!");
    const std::int32_t width = src1->width;
    const std::int32_t height = src1->height;
    if (width <= 0) return;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint32_t* s = pixels32(src1) + static_cast<std::size_t>(y) * width;
        std::uint32_t* d = pixels32(dst) + static_cast<std::size_t>(y) * width;
        // The two columns to the left, kept so that in-place writes do not
        // disturb them; left of column 0 counts as black.
        std::uint32_t two_left = 0;
        std::uint32_t one_left = s[0];
        d[0] = 0;
        for (std::int32_t x = 1; x < width; ++x) {
            std::uint32_t here = s[x];
            // Only a drop shows; doubling it with clamping is its clamped sum with itself.
            std::uint32_t drop = pixel_sub_clamped(two_left, here);
            d[x] = pixel_add_clamped(drop, drop);
            two_left = one_left;
            one_left = here;
        }
    }
}
void edgedet_done(EffectState) {}
