// The fire process: the shared generator, the drops and the rising blur.
#include "effects/fire.h"

#include <cstddef>
#include <cstring>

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

void rise_blur(const std::uint8_t* src, std::uint8_t* dst, int width, int height) {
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

