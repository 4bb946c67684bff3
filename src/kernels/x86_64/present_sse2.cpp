// The present's row in SSE2, four pixels a step.
#include <emmintrin.h>

#include "kernels/kernels.h"

namespace {

constexpr std::int32_t PICTURE_WIDTH = 160;

}  // namespace

void screen_row_sse2(std::uint32_t* row, const std::uint32_t* source) {
    // With the two halves of a pixel swapped, blue sits in bits 8-15, pad
    // in 16-23 and red in 24-31 above green in 0-7: one shift right by 6
    // puts blue and red in place, one shift left by 10 puts green, and two
    // masks keep them. Each result is stored twice, side by side.
    static_assert(PICTURE_WIDTH % 4 == 0);
    const __m128i blue_red = _mm_set1_epi32(0x03fc03fc);
    const __m128i green = _mm_set1_epi32(0x0003fc00);
    auto words = [&](__m128i p) {
        const __m128i d = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xb1), 0xb1);
        return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(d, 6), blue_red), _mm_and_si128(_mm_slli_epi32(d, 10), green));
    };
    auto* out = reinterpret_cast<__m128i*>(row);
    const auto* in = reinterpret_cast<const __m128i*>(source);
#pragma GCC unroll 4
    for (int i = 0; i < PICTURE_WIDTH / 4; ++i, out += 2) {
        const __m128i a = words(_mm_loadu_si128(in + i));
        _mm_storeu_si128(out, _mm_shuffle_epi32(a, 0x50));
        _mm_storeu_si128(out + 1, _mm_shuffle_epi32(a, 0xfa));
    }
}
