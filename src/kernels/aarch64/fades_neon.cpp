// The mask fade's CLUT row in NEON, four pixels a step, each byte in a 16-bit
// lane: the fade table's entries are worked out rather than read.
#include <arm_neon.h>

#include "kernels/aarch64/neon_pixels.h"
#include "kernels/kernels.h"

namespace {

// One table entry's worth for eight bytes: the difference b - a wrapped to a
// signed byte, times the pixel's weight (0 to 255, so the product is at most
// 255 x 128 in magnitude and exact in 16 bits), divided by 256 toward zero
// (255 added to negative products before the arithmetic shift), then narrowed
// to a byte: trunc(w / 256 x (j - 128)) at column j = 128 + b - a, the fade
// table's entry, whose float product is exact.
inline int8x8_t table_step(int8x8_t difference, uint8x8_t weight) {
    const int16x8_t product = vmulq_s16(vmovl_s8(difference), vreinterpretq_s16_u16(vmovl_u8(weight)));
    const int16x8_t toward_zero = vreinterpretq_s16_u16(vshrq_n_u16(vreinterpretq_u16_s16(vshrq_n_s16(product, 15)), 8));
    return vshrn_n_s16(vaddq_s16(product, toward_zero), 8);
}

}  // namespace

// Over (four palette colours), under and out of each four are read before out
// is written, so out may be under. Pixels after the last whole four take the
// reference. The truecolor row (fade_row) has no NEON shape: the show never
// fades a truecolor picture.
void fade_row_clut_neon(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                        const std::uint32_t* palette, std::uint32_t weight, std::uint32_t step, std::int32_t width,
                        const std::int8_t* table) {
    // Byte 0 of each word (X) is out's own; bytes 1-3 are blended.
    const uint8x16_t colour_bytes = vreinterpretq_u8_u32(vdupq_n_u32(0xffffff00u));
    // Each pixel's weight (bits 8-15 of its word) into all four of its bytes.
    const uint8x16_t weight_bytes = {1, 1, 1, 1, 5, 5, 5, 5, 9, 9, 9, 9, 13, 13, 13, 13};
    const uint32x4_t four_steps = vdupq_n_u32(step * 4u);
    const std::uint32_t start[4] = {weight, weight + step, weight + 2u * step, weight + 3u * step};
    uint32x4_t weights = vld1q_u32(start);
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const uint8x16_t a = vreinterpretq_u8_u32(four_colours(palette, over + x));
        const uint8x16_t b = vld1q_u8(reinterpret_cast<const std::uint8_t*>(under + x));
        const uint8x16_t kept = vld1q_u8(reinterpret_cast<const std::uint8_t*>(out + x));
        const uint8x16_t w = vqtbl1q_u8(vreinterpretq_u8_u32(weights), weight_bytes);
        const int8x16_t difference = vreinterpretq_s8_u8(vsubq_u8(b, a));
        const int8x16_t steps = vcombine_s8(table_step(vget_low_s8(difference), vget_low_u8(w)),
                                            table_step(vget_high_s8(difference), vget_high_u8(w)));
        const uint8x16_t blended = vaddq_u8(a, vreinterpretq_u8_s8(steps));
        vst1q_u8(reinterpret_cast<std::uint8_t*>(out + x), vbslq_u8(colour_bytes, blended, kept));
        weights = vaddq_u32(weights, four_steps);
    }
    if (x < width) {
        fade_row_clut_c(out + x, under + x, over + x, palette, weight + static_cast<std::uint32_t>(x) * step, step,
                        width - x, table);
    }
}
