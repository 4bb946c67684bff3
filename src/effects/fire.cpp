// The fire process: the shared generator, the drops and the rising blur (in
// generic vectors for SIMD targets, in 32-bit words for the ARM9).
#include "effects/fire.h"

#include <cstddef>
#include <cstring>

#include "core/target.h"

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
    for (int i = 0; i < words; ++i) {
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
    if constexpr (TARGET_HAS_SIMD) {
        rise_blur_vectors(src, dst, width, height);
    } else {
        rise_blur_words(src, dst, width, height);
    }
}
