// The clamped adds in NEON: four pixels a vector, and the clamp a byte
// minimum, which the compiler does not find from the word formula. More than
// half of the pixels that the palette adds and the crossfades add are index
// 0, the blank around text and pictures; where index 0 adds nothing, a run of
// sixteen blank indices leaves only the destination's clamp, with no table
// reads.
#include "kernels/aarch64/neon_pixels.h"
#include "kernels/kernels.h"
#include "kernels/pixel.h"

namespace {

// True when all sixteen bytes are 0.
inline bool sixteen_zero_bytes(uint8x16_t bytes) { return vmaxvq_u8(bytes) == 0; }

}  // namespace

// Both sources of a vector are read before it is written, so d may be a or b.
void add_clamped_row_neon(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t count) {
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint32x4_t low = pixels_add_clamped(vld1q_u32(a + i), vld1q_u32(b + i));
        const uint32x4_t high = pixels_add_clamped(vld1q_u32(a + i + 4), vld1q_u32(b + i + 4));
        vst1q_u32(d + i, low);
        vst1q_u32(d + i + 4, high);
    }
    if (i + 4 <= count) {
        vst1q_u32(d + i, pixels_add_clamped(vld1q_u32(a + i), vld1q_u32(b + i)));
        i += 4;
    }
    for (; i < count; ++i) d[i] = pixel_add_clamped(a[i], b[i]);
}

void add_colour_row_neon(const std::uint8_t* s, std::uint32_t* d, std::int32_t width, const std::uint32_t* table) {
    auto add_four = [table](const std::uint8_t* s4, std::uint32_t* d4) {
        vst1q_u32(d4, pixels_add_clamped(vld1q_u32(d4), four_colours(table, s4)));
    };
    const bool blank_adds_nothing = table[0] == 0;
    std::int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        if (blank_adds_nothing && sixteen_zero_bytes(vld1q_u8(s + x))) {
            clamp_sixteen_pixels(d + x);
        } else {
            for (std::int32_t k = 0; k < 16; k += 4) add_four(s + x + k, d + x + k);
        }
    }
    for (; x + 4 <= width; x += 4) add_four(s + x, d + x);
    for (; x < width; ++x) d[x] = pixel_add_clamped(d[x], table[s[x]]);
}

void mix_row_neon(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                  const std::uint32_t* table1, const std::uint32_t* table2) {
    auto mix_four = [table1, table2](const std::uint8_t* a, const std::uint8_t* b, std::uint32_t* d4) {
        const uint32x4_t mix = vaddq_u32(four_colours(table1, a), four_colours(table2, b));
        vst1q_u32(d4, pixels_add_clamped(vld1q_u32(d4), mix));
    };
    // A run is blank only where both pictures are, and blank adds nothing
    // only where both tables' entry 0 is zero.
    const bool blank_adds_nothing = table1[0] == 0 && table2[0] == 0;
    std::int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        if (blank_adds_nothing && sixteen_zero_bytes(vorrq_u8(vld1q_u8(s1 + x), vld1q_u8(s2 + x)))) {
            clamp_sixteen_pixels(d + x);
        } else {
            for (std::int32_t k = 0; k < 16; k += 4) mix_four(s1 + x + k, s2 + x + k, d + x + k);
        }
    }
    for (; x + 4 <= width; x += 4) mix_four(s1 + x, s2 + x, d + x);
    for (; x < width; ++x) d[x] = pixel_add_clamped(d[x], table1[s1[x]] + table2[s2[x]]);
}
