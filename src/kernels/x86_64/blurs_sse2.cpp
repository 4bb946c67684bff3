// The blurs in SSE2 vectors.
#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "kernels/kernels.h"
#include "kernels/pixel.h"

// Four columns a step; the carried value is the previous vector of pair sums,
// whose last lane moves in as column x - 1 of the first lane. Each vector of
// a and b is read before the same columns of d are written.
void blur_row_sse2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width) {
    const __m128i mask = _mm_set1_epi32(static_cast<int>(COMPONENT_MASK));
    __m128i previous = _mm_setzero_si128();
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i pair = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)));
        __m128i left = _mm_or_si128(_mm_slli_si128(pair, 4), _mm_srli_si128(previous, 12));
        __m128i sum = _mm_add_epi32(left, pair);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_and_si128(_mm_srli_epi32(sum, 2), mask));
        previous = pair;
    }
    std::uint32_t left = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(previous, 12)));
    for (; x < width; ++x) {
        std::uint32_t pair = a[x] + b[x];
        d[x] = ((left + pair) >> 2) & COMPONENT_MASK;
        left = pair;
    }
}

// Sixteen pixels a step, the four terms summed in 16-bit lanes.
void rise_blur_sse2(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    std::memset(dst, 0, w);
    const __m128i zero = _mm_setzero_si128();
    // The four terms of sixteen pixels in 16-bit lanes, low and high halves.
    auto quarter = [zero](__m128i a, __m128i b, __m128i c, __m128i d) {
        __m128i low = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                    _mm_add_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)));
        __m128i high = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                                     _mm_add_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)));
        return _mm_packus_epi16(_mm_srli_epi16(low, 2), _mm_srli_epi16(high, 2));
    };
    for (int k = 1; k <= height - 2; ++k) {
        const std::uint8_t* row = src + static_cast<std::size_t>(k) * w;
        const std::uint8_t* next_row = row + w;
        std::uint8_t* out = dst + static_cast<std::size_t>(k) * w;
        const unsigned after = k + 2 < height ? next_row[w] : 0u;
        // The first pixel leaves out two of its four terms; worked out before
        // the row is written, as src may be dst.
        const auto first = static_cast<std::uint8_t>((row[0] + (width > 1 ? next_row[1] : after)) >> 2);
        // The row's pixels left of each column come from the vector read
        // before, never from memory already written.
        __m128i previous = zero;
        int j = 0;
        for (; j + 16 <= width; j += 16) {
            __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
            __m128i left = _mm_or_si128(_mm_slli_si128(here, 1), _mm_srli_si128(previous, 15));
            __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next_row + j));
            // At the row's end the pixel after the row below is `after`.
            __m128i below_right =
                j + 17 <= width ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(next_row + j + 1))
                                : _mm_or_si128(_mm_srli_si128(below, 1),
                                               _mm_slli_si128(_mm_cvtsi32_si128(static_cast<int>(after)), 15));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), quarter(left, here, below, below_right));
            previous = here;
        }
        unsigned left = static_cast<unsigned>(_mm_extract_epi16(previous, 7)) >> 8;
        for (; j < width; ++j) {
            unsigned here = row[j];
            unsigned below_right = j + 1 < width ? next_row[j + 1] : after;
            out[j] = static_cast<std::uint8_t>((left + here + next_row[j] + below_right) >> 2);
            left = here;
        }
        out[0] = first;
    }
    std::memset(dst + static_cast<std::size_t>(height - 1) * w, 0, w);
}
