// The packed pixel arithmetic of kernels/pixel.h four pixels a vector, for
// the NEON kernels.
#pragma once

#include <arm_neon.h>

#include <cstdint>

#include "kernels/pixel.h"

// pixel_add_clamped on four pixels at once. The word sum is the same (bytes
// may carry into each other as in the word formula); then each byte is 63
// where its bit 6 is set and its low six bits otherwise, which is the
// unsigned minimum of its low seven bits and 63.
inline uint32x4_t pixels_add_clamped(uint32x4_t a, uint32x4_t b) {
    const uint8x16_t sum = vandq_u8(vreinterpretq_u8_u32(vaddq_u32(a, b)), vdupq_n_u8(0x7f));
    return vreinterpretq_u32_u8(vminq_u8(sum, vdupq_n_u8(0x3f)));
}

// What adding nothing to sixteen pixels leaves of them: each becomes
// pixel_add_clamped(d, 0), in place.
inline void clamp_sixteen_pixels(std::uint32_t* d) {
    const uint32x4_t zero = vdupq_n_u32(0);
    for (int k = 0; k < 16; k += 4) vst1q_u32(d + k, pixels_add_clamped(vld1q_u32(d + k), zero));
}

// Four palette colours, table[s[0]] to table[s[3]], in the lanes of a vector.
inline uint32x4_t four_colours(const std::uint32_t* table, const std::uint8_t* s) {
    uint32x4_t v = vdupq_n_u32(0);
    v = vld1q_lane_u32(table + s[0], v, 0);
    v = vld1q_lane_u32(table + s[1], v, 1);
    v = vld1q_lane_u32(table + s[2], v, 2);
    return vld1q_lane_u32(table + s[3], v, 3);
}
