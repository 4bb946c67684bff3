// The mask fade's rows in SSE2, four pixels a step, each byte in a 16-bit
// lane: the fade table's entries are worked out rather than read.
#include <emmintrin.h>

#include "kernels/kernels.h"

namespace {

// The palette colours of a CLUT row are looked up a stretch at a time.
constexpr std::int32_t STRETCH = 256;

}  // namespace

// The difference b - a wrapped to a signed byte (shifted up by 8, then
// arithmetically down), times the pixel's weight (at most 255 x 128 in
// magnitude, so the 16-bit product is exact), divided by 256 toward zero
// (255 added to negative products before the arithmetic shift), added to a,
// mod 256: the entry of the fade table, whose float product w / 256 x
// (j - 128) is exact. Pixels after the last whole four take the table.
void fade_row_sse2(std::uint32_t* out, const std::uint32_t* under, const std::uint32_t* over, std::uint32_t weight,
                   std::uint32_t step, std::int32_t width, const std::int8_t* table) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low_byte = _mm_set1_epi32(0xff);
    const __m128i byte_mask = _mm_set1_epi16(0xff);
    const __m128i four_steps = _mm_set1_epi32(static_cast<int>(step * 4u));
    __m128i weights = _mm_setr_epi32(static_cast<int>(weight), static_cast<int>(weight + step),
                                     static_cast<int>(weight + 2u * step), static_cast<int>(weight + 3u * step));
    auto blend = [&](__m128i a, __m128i b, __m128i w) {
        __m128i difference = _mm_srai_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 8), 8);
        __m128i product = _mm_mullo_epi16(difference, w);
        __m128i toward_zero = _mm_and_si128(_mm_srai_epi16(product, 15), byte_mask);
        __m128i quotient = _mm_srai_epi16(_mm_add_epi16(product, toward_zero), 8);
        return _mm_and_si128(_mm_add_epi16(a, quotient), byte_mask);
    };
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + x));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + x));
        __m128i kept = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x)), low_byte);
        // Each pixel's weight (bits 8-15) in the four 16-bit lanes of its bytes.
        __m128i w = _mm_and_si128(_mm_srli_epi32(weights, 8), low_byte);
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        __m128i low = blend(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi32(w, w));
        __m128i high = blend(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi32(w, w));
        __m128i blended = _mm_andnot_si128(low_byte, _mm_packus_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(blended, kept));
        weights = _mm_add_epi32(weights, four_steps);
    }
    if (x < width) {
        fade_row_c(out + x, under + x, over + x, weight + static_cast<std::uint32_t>(x) * step, step, width - x,
                   table);
    }
}

void fade_row_clut_sse2(std::uint32_t* out, const std::uint32_t* under, const std::uint8_t* over,
                        const std::uint32_t* palette, std::uint32_t weight, std::uint32_t step, std::int32_t width,
                        const std::int8_t* table) {
    std::uint32_t colours[STRETCH];
    for (std::int32_t x = 0; x < width; x += STRETCH) {
        const std::int32_t count = width - x < STRETCH ? width - x : STRETCH;
        for (std::int32_t k = 0; k < count; ++k) colours[k] = palette[over[x + k]];
        fade_row_sse2(out + x, under + x, colours, weight + static_cast<std::uint32_t>(x) * step, step, count, table);
    }
}
