// Blur and edge filters. Sums of up to four packed pixels stay below 256 per
// byte, so whole-word additions followed by a shift and the component mask
// give the per-component floors. Each filter reads a source pixel before it
// writes the destination pixel at the same place and carries what it needs
// from earlier columns in variables, so filtering in place gives the same
// picture as filtering into a separate one.
#include "effects/filters.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/fatal.h"
#include "core/target.h"
#include "effects/pixel.h"

namespace {

constexpr EffectState STATELESS = 1;

// Widths must match and both pictures must be truecolor. The destination
// must also hold as many rows as the source, which decides the rows walked.
void check_filter_pictures(const Bitmap* src1, const Bitmap* dst, const char* size_message,
                           const char* depth_message) {
    if (src1->width != dst->width || dst->height < src1->height) fatal_error(size_message);
    if (src1->depth != DEPTH_TRUECOLOR || dst->depth != DEPTH_TRUECOLOR) fatal_error(depth_message);
}

}  // namespace

// One output row of the box blur: d[x] = (a[x-1] + b[x-1] + a[x] + b[x]) / 4
// with column -1 black. The pair sum of the previous column is carried in
// `left`, so every source pixel is read once and in place nothing is read
// after it has been overwritten. Unrolled four times for the ARM9's loop
// overhead.
void blur_row_words(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width) {
    std::uint32_t left = 0;
#pragma GCC unroll 4
    for (std::int32_t x = 0; x < width; ++x) {
        std::uint32_t pair = a[x] + b[x];
        d[x] = ((left + pair) >> 2) & COMPONENT_MASK;
        left = pair;
    }
}

#if defined(__SSE2__)
// Four columns a step; the carried value is the previous vector of pair
// sums, whose last lane moves in as column x - 1 of the first lane. Each
// vector of a and b is read before the same columns of d are written.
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
#endif

#if defined(TARGET_ARM_ROWS)
void blur_row_arm(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width) {
    // Four columns a loop: LDM reads four of a and two pairs of b, the four
    // pair sums replace a's words, each output is its pair plus the one on
    // its left, and one STM writes them; r10 carries the last pair sum to the
    // next loop. Each step's words of a and b are read before d is written.
    const std::int32_t whole = width & ~3;
    std::uint32_t left = 0;
    if (whole > 0) {
        const std::uint32_t* const end = a + whole;
        asm volatile(
            "mov r10, #0\n\t"
            "1:\n\t"
            "ldmia %[a]!, {r4, r5, r6, r7}\n\t"
            "ldmia %[b]!, {r8, r9}\n\t"
            "add r4, r4, r8\n\t"
            "add r5, r5, r9\n\t"
            "ldmia %[b]!, {r8, r9}\n\t"
            "add r6, r6, r8\n\t"
            "add r7, r7, r9\n\t"
            "mov r8, r7\n\t"
            "add r7, r6, r7\n\t"
            "and r7, %[mask], r7, lsr #2\n\t"
            "add r6, r5, r6\n\t"
            "and r6, %[mask], r6, lsr #2\n\t"
            "add r5, r4, r5\n\t"
            "and r5, %[mask], r5, lsr #2\n\t"
            "add r4, r10, r4\n\t"
            "and r4, %[mask], r4, lsr #2\n\t"
            "mov r10, r8\n\t"
            "stmia %[d]!, {r4, r5, r6, r7}\n\t"
            "cmp %[a], %[end]\n\t"
            "bne 1b\n\t"
            "mov %[left], r10"
            : [a] "+r"(a), [b] "+r"(b), [d] "+r"(d), [left] "=r"(left)
            : [mask] "r"(COMPONENT_MASK), [end] "r"(end)
            : "r4", "r5", "r6", "r7", "r8", "r9", "r10", "cc", "memory");
    }
    for (std::int32_t x = whole; x < width; ++x) {
        std::uint32_t pair = *a++ + *b++;
        *d++ = ((left + pair) >> 2) & COMPONENT_MASK;
        left = pair;
    }
}
#endif

EffectState Simpleblur_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void Simpleblur_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    check_filter_pictures(src1, dst, "Simpleblur wrong bitmapsize", "simpleblur, wrong depth!");
    const std::int32_t width = src1->width;
    const std::int32_t height = src1->height;
    if (width <= 0 || height <= 0) return;
    const std::uint32_t* s = pixels32(src1);
    std::uint32_t* d = pixels32(dst);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    std::memset(d, 0, row_bytes);
    for (std::int32_t y = 1; y < height - 1; ++y) {
        const std::uint32_t* row = s + static_cast<std::size_t>(y) * width;
#if defined(__SSE2__)
        blur_row_sse2(row, row + width, d + static_cast<std::size_t>(y) * width, width);
#elif defined(TARGET_ARM_ROWS)
        blur_row_arm(row, row + width, d + static_cast<std::size_t>(y) * width, width);
#else
        blur_row_words(row, row + width, d + static_cast<std::size_t>(y) * width, width);
#endif
    }
    std::memset(d + static_cast<std::size_t>(height - 1) * width, 0, row_bytes);
}
void Simpleblur_done(EffectState) {}

EffectState Stripeblur_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void Stripeblur_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    check_filter_pictures(src1, dst, "Stripeblur wrong bitmapsize", "stripeblur, wrong depth!");
    const std::int32_t width = src1->width;
    const std::int32_t height = src1->height;
    // The last row is left as it was.
    for (std::int32_t y = 0; y < height - 1; ++y) {
        const std::uint32_t* s = pixels32(src1) + static_cast<std::size_t>(y) * width;
        std::uint32_t* d = pixels32(dst) + static_cast<std::size_t>(y) * width;
        // Each step keeps a quarter of the new value: acc = (v + 3 acc) / 4.
        std::uint32_t acc = 0;
        for (std::int32_t x = 0; x < width; ++x) {
            acc = ((s[x] + 3 * acc) >> 2) & COMPONENT_MASK;
            d[x] = acc;
        }
        acc = 0;
        for (std::int32_t x = width - 1; x >= 0; --x) {
            acc = ((d[x] + 3 * acc) >> 2) & COMPONENT_MASK;
            d[x] = acc;
        }
    }
}
void Stripeblur_done(EffectState) {}

EffectState edgedet_init(void*, Bitmap*, Bitmap*, std::int32_t) { return STATELESS; }
void edgedet_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    check_filter_pictures(src1, dst, "edgedet wrong bitmapsize", "edgedet, wrong depth!");
    const std::int32_t width = src1->width;
    const std::int32_t height = src1->height;
    if (width <= 0) return;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint32_t* s = pixels32(src1) + static_cast<std::size_t>(y) * width;
        std::uint32_t* d = pixels32(dst) + static_cast<std::size_t>(y) * width;
        // The two columns to the left, kept so that in-place writes do not
        // disturb them; left of column 0 counts as black.
        std::uint32_t two_left = 0;
        std::uint32_t one_left = s[0];
        d[0] = 0;
        for (std::int32_t x = 1; x < width; ++x) {
            std::uint32_t here = s[x];
            // Only a drop shows; doubling it with clamping is its clamped sum with itself.
            std::uint32_t drop = pixel_sub_clamped(two_left, here);
            d[x] = pixel_add_clamped(drop, drop);
            two_left = one_left;
            one_left = here;
        }
    }
}
void edgedet_done(EffectState) {}
