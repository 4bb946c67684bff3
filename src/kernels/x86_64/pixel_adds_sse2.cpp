// The clamped adds in SSE2: four pixels a vector, and the clamp a byte
// minimum, an instruction the compiler does not find from the word formula.
// More than half of the pixels that the palette adds and the crossfades add
// are index 0, the blank around text and pictures; where index 0 adds
// nothing, a run of sixteen blank indices leaves only the destination's
// clamp, with no table reads.
#include "kernels/kernels.h"
#include "kernels/pixel.h"
#include "kernels/x86_64/sse2_pixels.h"

// Both sources of a vector are read before it is written, so d may be a or b.
void add_clamped_row_sse2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t count) {
    std::int32_t i = 0;
#pragma GCC unroll 4
    for (; i + 4 <= count; i += 4) {
        const __m128i sum = pixels_add_clamped(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sum);
    }
    for (; i < count; ++i) d[i] = pixel_add_clamped(a[i], b[i]);
}

void add_colour_row_sse2(const std::uint8_t* s, std::uint32_t* d, std::int32_t width, const std::uint32_t* table) {
    auto add_four = [table](const std::uint8_t* s4, std::uint32_t* d4) {
        const __m128i colour = _mm_setr_epi32(static_cast<int>(table[s4[0]]), static_cast<int>(table[s4[1]]),
                                              static_cast<int>(table[s4[2]]), static_cast<int>(table[s4[3]]));
        __m128i* out = reinterpret_cast<__m128i*>(d4);
        _mm_storeu_si128(out, pixels_add_clamped(_mm_loadu_si128(out), colour));
    };
    const bool blank_adds_nothing = table[0] == 0;
    std::int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        if (blank_adds_nothing && sixteen_zero_bytes(indices)) {
            clamp_sixteen_pixels(d + x);
        } else {
            for (std::int32_t k = 0; k < 16; k += 4) add_four(s + x + k, d + x + k);
        }
    }
    for (; x + 4 <= width; x += 4) add_four(s + x, d + x);
    for (; x < width; ++x) d[x] = pixel_add_clamped(d[x], table[s[x]]);
}

void mix_row_sse2(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d, std::int32_t width,
                  const std::uint32_t* table1, const std::uint32_t* table2) {
    auto mix_four = [table1, table2](const std::uint8_t* a, const std::uint8_t* b, std::uint32_t* out4) {
        const __m128i mix = _mm_setr_epi32(static_cast<int>(table1[a[0]] + table2[b[0]]),
                                           static_cast<int>(table1[a[1]] + table2[b[1]]),
                                           static_cast<int>(table1[a[2]] + table2[b[2]]),
                                           static_cast<int>(table1[a[3]] + table2[b[3]]));
        __m128i* out = reinterpret_cast<__m128i*>(out4);
        _mm_storeu_si128(out, pixels_add_clamped(_mm_loadu_si128(out), mix));
    };
    // A run is blank only where both pictures are, and blank adds nothing
    // only where both tables' entry 0 is zero.
    const bool blank_adds_nothing = table1[0] == 0 && table2[0] == 0;
    std::int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i indices = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + x)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s2 + x)));
        if (blank_adds_nothing && sixteen_zero_bytes(indices)) {
            clamp_sixteen_pixels(d + x);
        } else {
            for (std::int32_t k = 0; k < 16; k += 4) mix_four(s1 + x + k, s2 + x + k, d + x + k);
        }
    }
    for (; x + 4 <= width; x += 4) mix_four(s1 + x, s2 + x, d + x);
    for (; x < width; ++x) d[x] = pixel_add_clamped(d[x], table1[s1[x]] + table2[s2[x]]);
}
