// Packed truecolor arithmetic shared by the pixel operators, filters, rain
// and swarm. All three components are handled at once in one 32-bit word.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr std::uint32_t COMPONENT_MASK = 0x3f3f3f3fu;
constexpr std::uint32_t OVERFLOW_MASK = 0x40404040u;

// Per component min(a + b, 63). Components never carry into each other since
// each sum stays below 128; bit 6 of a byte marks the overflow.
inline std::uint32_t pixel_add_clamped(std::uint32_t a, std::uint32_t b) {
    std::uint32_t s = a + b;
    std::uint32_t o = s & OVERFLOW_MASK;
    return (s | (o - (o >> 6))) & COMPONENT_MASK;
}

// Whole-word subtraction: a negative component (bit 6 set) becomes 0, and its
// borrow lowers the next component by one, as the show has always done.
inline std::uint32_t pixel_sub_clamped(std::uint32_t a, std::uint32_t b) {
    std::uint32_t d = a - b;
    std::uint32_t o = d & OVERFLOW_MASK;
    std::uint32_t keep = ((o - (o >> 6)) & COMPONENT_MASK) ^ COMPONENT_MASK;
    return d & keep;
}

#if defined(__SSE2__)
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
#endif
