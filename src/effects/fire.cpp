// The fire process: the shared generator, the drops and the rising blur (in
// SSE2 vectors on x86-64, generic vectors for other SIMD targets, 32-bit
// words for the ARM9).
#include "effects/fire.h"

#include <cstddef>
#include <cstring>

#include "core/target.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

Drop drops[DROP_COUNT];

namespace {

constexpr std::uint32_t GENERATOR_START = 47;
std::uint32_t generator_state = GENERATOR_START;

}  // namespace

int lfsr_rand() {
    generator_state = lfsr_step(generator_state);
    return static_cast<int>(generator_state);
}

void lfsr_reset() { generator_state = GENERATOR_START; }

void fire_reset() {
    lfsr_reset();
    for (Drop& drop : drops) drop = {0, 0, 0, 0, 0};
}

std::uint32_t drop_advance(Drop& drop, int row_length) {
    drop.countdown = wrapping_add(drop.countdown, -1);
    std::uint32_t brush = static_cast<std::uint32_t>(wrapping_add(drop.x, drop.y)) & 0xffffu;
    if (drop.countdown == 0) {
        drop.countdown = (lfsr_rand() & 31) + 7;
        drop.dx = (lfsr_rand() & 15) - 8;
        drop.dy = row_length * ((lfsr_rand() & 15) - 8);
    }
    drop.x = wrapping_add(drop.x, drop.dx);
    drop.y = wrapping_add(drop.y, drop.dy);
    return brush;
}

namespace {

// Eight pixels at a time, summed in 16-bit lanes (the compiler's generic
// vectors: SIMD where the target has it, plain code where it has not).
typedef std::uint8_t Bytes8 __attribute__((vector_size(8)));
typedef std::uint16_t Words8 __attribute__((vector_size(16)));

Words8 widen(const std::uint8_t* p) {
    Bytes8 bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return __builtin_convertvector(bytes, Words8);
}

}  // namespace

#if defined(__SSE2__)
void rise_blur_sse2(const std::uint8_t* src, std::uint8_t* dst, int width, int height) {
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
#endif

void rise_blur_vectors(const std::uint8_t* src, std::uint8_t* dst, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    std::memset(dst, 0, w);
    // A row is worked in chunks. Each chunk of the row itself is copied out,
    // with the pixel to its left, before the chunk is written, so src and dst
    // may be the same buffer; the row below is not written until later.
    constexpr int CHUNK = 256;
    std::uint8_t here[CHUNK + 1];
    for (int k = 1; k <= height - 2; ++k) {
        const std::uint8_t* row = src + static_cast<std::size_t>(k) * w;
        const std::uint8_t* next_row = row + w;
        std::uint8_t* dst_row = dst + static_cast<std::size_t>(k) * w;
        // The pixel after the row below is the first of the row after it;
        // past the end of the picture it reads as 0.
        unsigned after = k + 2 < height ? next_row[w] : 0u;
        std::uint8_t left = 0;
        for (int j0 = 0; j0 < width; j0 += CHUNK) {
            int n = width - j0 < CHUNK ? width - j0 : CHUNK;
            bool last_chunk = j0 + n == width;
            here[0] = left;
            std::memcpy(here + 1, row + j0, static_cast<std::size_t>(n));
            left = here[n];
            const std::uint8_t* below = next_row + j0;
            std::uint8_t* out = dst_row + j0;
            // here[j] is the pixel left of column j0 + j, below[j] the one under it.
            int j = 0;
            for (int vector_end = last_chunk ? n - 1 : n; j + 8 <= vector_end; j += 8) {
                Words8 sum = widen(here + j) + widen(below + j) + widen(here + j + 1) + widen(below + j + 1);
                Bytes8 result = __builtin_convertvector(sum >> 2, Bytes8);
                std::memcpy(out + j, &result, sizeof result);
            }
            for (; j < n; ++j) {
                unsigned below_right = last_chunk && j == n - 1 ? after : below[j + 1];
                out[j] = static_cast<std::uint8_t>((here[j] + below[j] + here[j + 1] + below_right) >> 2);
            }
            // The first pixel of a row leaves out its left neighbour and the
            // pixel below it: two of the four terms.
            if (j0 == 0) out[0] = static_cast<std::uint8_t>((here[1] + (width > 1 ? below[1] : after)) >> 2);
        }
    }
    std::memset(dst + static_cast<std::size_t>(height - 1) * w, 0, w);
}


namespace {

// A picture word; may alias the bytes the rest of the fire process writes.
typedef std::uint32_t PictureWord __attribute__((may_alias));
constexpr std::uint32_t EVEN_BYTES = 0x00ff00ffu;

// One row of the blur in words: R are the row's words, N the row below's,
// `after` the pixel after the row below. With V[j] = row[j-1] + next[j] (V[0]
// left out), pixel j is (V[j] + V[j+1]) / 4. Per word, the even lanes hold
// V of columns 0 and 2, the odd lanes V of columns 1 and 3; sums of four
// bytes stay below 1024, so no lane carries into the next. The row's word is
// read before the word is written, so dst may be src.
#if defined(TARGET_ARM_ROWS)
// What the word loop carries from one word to the next, and how many pairs
// of words the assembly steps through.
struct RiseBlurCarry {
    std::int32_t pairs;
    std::uint32_t row_word;  // R[i]
    std::uint32_t v_even;
    std::uint32_t v_odd;
};

// The word loop's steps for words i and i + 1 (both followed by another
// word), pair after pair, in ARM assembly: every value in a register (all
// fourteen), the two words' roles swapped instead of moved. 17 instructions
// a word against the compiler's 25.
//   r0 R[i+1], r1 N[i+1], r2 out[i], r3 end of out, r4 EVEN_BYTES,
//   r5/r6 row words, r7/r8 and r9/r10 the V pairs, r11 the word below,
//   r12 and lr scratch; the carry record's address waits on the stack.
extern "C" void sixbit_rise_blur_pairs_arm(const PictureWord* row, const PictureWord* next, PictureWord* out,
                                           RiseBlurCarry* carry);
asm(R"(
    .text
    .align 2
    .global sixbit_rise_blur_pairs_arm
    .type sixbit_rise_blur_pairs_arm, %function
sixbit_rise_blur_pairs_arm:
    push {r3, r4, r5, r6, r7, r8, r9, r10, r11, lr}
    ldr r5, [r3, #4]
    ldr r7, [r3, #8]
    ldr r8, [r3, #12]
    ldr r3, [r3, #0]
    add r3, r2, r3, lsl #3
    mov r4, #0xff
    orr r4, r4, #0xff0000
    @ One word: R in \row and \row_next (loaded), V of this word in
    @ \even/\odd, of the next in \next_even/\next_odd.
    .macro rise_word row, row_next, even, odd, next_even, next_odd
    ldr \row_next, [r0], #4
    ldr r11, [r1], #4
    mov r12, \row, lsr #24
    orr r12, r12, \row_next, lsl #8
    and lr, r12, r4
    and r12, r4, r12, lsr #8
    and \next_even, r11, r4
    add \next_even, \next_even, lr
    and lr, r4, r11, lsr #8
    add \next_odd, r12, lr
    add r12, \even, \odd
    and r12, r4, r12, lsr #2
    mov lr, \even, lsr #16
    orr lr, lr, \next_even, lsl #16
    add lr, lr, \odd
    and lr, r4, lr, lsr #2
    orr r12, r12, lr, lsl #8
    str r12, [r2], #4
    .endm
1:
    rise_word r5, r6, r7, r8, r9, r10
    rise_word r6, r5, r9, r10, r7, r8
    cmp r2, r3
    bne 1b
    pop {r3}
    str r5, [r3, #4]
    str r7, [r3, #8]
    str r8, [r3, #12]
    pop {r4, r5, r6, r7, r8, r9, r10, r11, lr}
    bx lr
    .size sixbit_rise_blur_pairs_arm, .-sixbit_rise_blur_pairs_arm
    .purgem rise_word
)");
#endif

void rise_blur_row_words(const PictureWord* row, const PictureWord* next, PictureWord* out, int words,
                         std::uint32_t after) {
    auto even = [](std::uint32_t shifted_row, std::uint32_t below) {
        return (shifted_row & EVEN_BYTES) + (below & EVEN_BYTES);
    };
    auto odd = [](std::uint32_t shifted_row, std::uint32_t below) {
        return ((shifted_row >> 8) & EVEN_BYTES) + ((below >> 8) & EVEN_BYTES);
    };
    std::uint32_t r = row[0];
    std::uint32_t n = next[0];
    // The row moved one pixel right: byte k holds row[j-1].
    std::uint32_t shifted = r << 8;
    std::uint32_t v_even = even(shifted, n) & 0xffff0000u;  // V[0] left out
    std::uint32_t v_odd = odd(shifted, n);
    int i = 0;
#if defined(TARGET_ARM_ROWS)
    if (words >= 3) {
        RiseBlurCarry carry = {(words - 1) / 2, r, v_even, v_odd};
        sixbit_rise_blur_pairs_arm(row + 1, next + 1, out, &carry);
        i = 2 * carry.pairs;
        r = carry.row_word;
        v_even = carry.v_even;
        v_odd = carry.v_odd;
    }
#endif
    for (; i < words; ++i) {
        std::uint32_t next_even, next_odd = 0;
        if (i + 1 < words) {
            std::uint32_t r1 = row[i + 1];
            std::uint32_t n1 = next[i + 1];
            shifted = (r1 << 8) | (r >> 24);
            next_even = even(shifted, n1);
            next_odd = odd(shifted, n1);
            r = r1;
        } else {
            next_even = (r >> 24) + after;
        }
        std::uint32_t at_even = v_even + v_odd;
        std::uint32_t at_odd = v_odd + ((v_even >> 16) | (next_even << 16));
        out[i] = ((at_even >> 2) & EVEN_BYTES) | (((at_odd >> 2) & EVEN_BYTES) << 8);
        v_even = next_even;
        v_odd = next_odd;
    }
}

}  // namespace

void rise_blur_words(const std::uint8_t* src, std::uint8_t* dst, int width, int height) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word blur reads pixels as little-endian words");
    bool word_rows = width >= 4 && width % 4 == 0 && reinterpret_cast<std::uintptr_t>(src) % 4 == 0 &&
                     reinterpret_cast<std::uintptr_t>(dst) % 4 == 0;
    if (!word_rows || height <= 0) {
        rise_blur_vectors(src, dst, width, height);
        return;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    std::memset(dst, 0, w);
    for (int k = 1; k <= height - 2; ++k) {
        const std::uint8_t* row = src + static_cast<std::size_t>(k) * w;
        const std::uint8_t* next_row = row + w;
        unsigned after = k + 2 < height ? next_row[w] : 0u;
        rise_blur_row_words(reinterpret_cast<const PictureWord*>(row), reinterpret_cast<const PictureWord*>(next_row),
                            reinterpret_cast<PictureWord*>(dst + static_cast<std::size_t>(k) * w), width / 4, after);
    }
    std::memset(dst + static_cast<std::size_t>(height - 1) * w, 0, w);
}

void rise_blur(const std::uint8_t* src, std::uint8_t* dst, int width, int height) {
#if defined(__SSE2__)
    rise_blur_sse2(src, dst, width, height);
#else
    if constexpr (TARGET_HAS_SIMD) {
        rise_blur_vectors(src, dst, width, height);
    } else {
        rise_blur_words(src, dst, width, height);
    }
#endif
}
