// The blurs in plain C++. Sums of up to four packed pixels stay below 256 per
// byte, so whole-word additions followed by a shift and the component mask
// give the per-component floors. Each reads a source pixel before it writes
// the output pixel at the same place and carries what it needs from earlier
// columns in variables, so blurring in place gives the same picture.
#include <cstddef>
#include <cstring>

#include "kernels/kernels.h"
#include "kernels/pixel.h"

// The pair sum of the previous column is carried in `left`, so every source
// pixel is read once. Unrolled four times for the loop overhead.
void blur_row_c(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t width) {
    std::uint32_t left = 0;
#pragma GCC unroll 4
    for (std::int32_t x = 0; x < width; ++x) {
        std::uint32_t pair = a[x] + b[x];
        d[x] = ((left + pair) >> 2) & COMPONENT_MASK;
        left = pair;
    }
}

// Rows are written top down: row k reads rows k and k + 1 and the first
// pixel of row k + 2, none of them written yet, and its own pixel to the
// left is carried from before it was overwritten.
void rise_blur_c(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    std::memset(dst, 0, w);
    for (std::int32_t k = 1; k <= height - 2; ++k) {
        const std::uint8_t* row = src + static_cast<std::size_t>(k) * w;
        const std::uint8_t* next = row + w;
        std::uint8_t* out = dst + static_cast<std::size_t>(k) * w;
        // The pixel after the row below is the first of the row after it;
        // past the end of the picture it reads as 0.
        const unsigned after = k + 2 < height ? next[w] : 0u;
        unsigned left = row[0];
        out[0] = static_cast<std::uint8_t>((left + (width > 1 ? next[1] : after)) >> 2);
        for (std::int32_t j = 1; j < width; ++j) {
            const unsigned here = row[j];
            const unsigned below_right = j + 1 < width ? next[j + 1] : after;
            out[j] = static_cast<std::uint8_t>((left + here + next[j] + below_right) >> 2);
            left = here;
        }
    }
    std::memset(dst + static_cast<std::size_t>(height - 1) * w, 0, w);
}
