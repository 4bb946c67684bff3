// The blurs in NEON vectors.
#include <arm_neon.h>

#include <cstddef>
#include <cstring>

#include "kernels/kernels.h"
#include "kernels/pixel.h"

// Four columns a step; the carried value is the previous vector of pair sums,
// whose last lane moves in as column x - 1 of the first lane. Each vector of
// a and b is read before the same columns of d are written.
void blur_row_neon(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width) {
    const uint32x4_t mask = vdupq_n_u32(COMPONENT_MASK);
    uint32x4_t previous = vdupq_n_u32(0);
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const uint32x4_t pair = vaddq_u32(vld1q_u32(a + x), vld1q_u32(b + x));
        const uint32x4_t left = vextq_u32(previous, pair, 3);
        vst1q_u32(d + x, vandq_u32(vshrq_n_u32(vaddq_u32(left, pair), 2), mask));
        previous = pair;
    }
    std::uint32_t left = vgetq_lane_u32(previous, 3);
    for (; x < width; ++x) {
        const std::uint32_t pair = a[x] + b[x];
        d[x] = ((left + pair) >> 2) & COMPONENT_MASK;
        left = pair;
    }
}

// Sixteen pixels a step, the four terms summed in 16-bit lanes and the
// quarter narrowed back to bytes (at most 1020 / 4 = 255).
void rise_blur_neon(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    std::memset(dst, 0, w);
    for (std::int32_t k = 1; k <= height - 2; ++k) {
        const std::uint8_t* row = src + static_cast<std::size_t>(k) * w;
        const std::uint8_t* next_row = row + w;
        std::uint8_t* out = dst + static_cast<std::size_t>(k) * w;
        const unsigned after = k + 2 < height ? next_row[w] : 0u;
        // The first pixel leaves out two of its four terms; worked out before
        // the row is written, as src may be dst.
        const auto first = static_cast<std::uint8_t>((row[0] + (width > 1 ? next_row[1] : after)) >> 2);
        // The row's pixels left of each column come from the vector read
        // before, never from memory already written.
        uint8x16_t previous = vdupq_n_u8(0);
        std::int32_t j = 0;
        for (; j + 16 <= width; j += 16) {
            const uint8x16_t here = vld1q_u8(row + j);
            const uint8x16_t left = vextq_u8(previous, here, 15);
            const uint8x16_t below = vld1q_u8(next_row + j);
            // At the row's end the pixel after the row below is `after`.
            const uint8x16_t below_right = j + 17 <= width
                                               ? vld1q_u8(next_row + j + 1)
                                               : vextq_u8(below, vdupq_n_u8(static_cast<std::uint8_t>(after)), 1);
            const uint16x8_t low = vaddq_u16(vaddl_u8(vget_low_u8(left), vget_low_u8(here)),
                                             vaddl_u8(vget_low_u8(below), vget_low_u8(below_right)));
            const uint16x8_t high = vaddq_u16(vaddl_high_u8(left, here), vaddl_high_u8(below, below_right));
            vst1q_u8(out + j, vcombine_u8(vshrn_n_u16(low, 2), vshrn_n_u16(high, 2)));
            previous = here;
        }
        unsigned left = vgetq_lane_u8(previous, 15);
        for (; j < width; ++j) {
            const unsigned here = row[j];
            const unsigned below_right = j + 1 < width ? next_row[j + 1] : after;
            out[j] = static_cast<std::uint8_t>((left + here + next_row[j] + below_right) >> 2);
            left = here;
        }
        out[0] = first;
    }
    std::memset(dst + static_cast<std::size_t>(height - 1) * w, 0, w);
}
