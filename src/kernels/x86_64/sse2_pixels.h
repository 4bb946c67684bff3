// The packed pixel arithmetic of kernels/pixel.h four pixels a vector, for
// the SSE2 kernels.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "kernels/pixel.h"

// pixel_add_clamped on four pixels at once. The word sum is the same; then
// each byte is 63 where its bit 6 is set and its low six bits otherwise,
// which is the unsigned minimum of its low seven bits and 63.
inline __m128i pixels_add_clamped(__m128i a, __m128i b) {
    const __m128i low_seven = _mm_set1_epi32(0x7f7f7f7f);
    const __m128i component_mask = _mm_set1_epi32(static_cast<int>(COMPONENT_MASK));
    return _mm_min_epu8(_mm_and_si128(_mm_add_epi32(a, b), low_seven), component_mask);
}

// What adding nothing to sixteen pixels leaves of them: each becomes
// pixel_add_clamped(d, 0), in place.
inline void clamp_sixteen_pixels(std::uint32_t* d) {
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 16; k += 4) {
        __m128i* out = reinterpret_cast<__m128i*>(d + k);
        _mm_storeu_si128(out, pixels_add_clamped(_mm_loadu_si128(out), zero));
    }
}

// True when all sixteen bytes are 0.
inline bool sixteen_zero_bytes(__m128i bytes) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())) == 0xffff;
}
