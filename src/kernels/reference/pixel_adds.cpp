// The clamped adds in plain C++: word by word, each pixel_add_clamped.
#include "kernels/kernels.h"
#include "kernels/pixel.h"

void add_clamped_row_c(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* d, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) d[i] = pixel_add_clamped(a[i], b[i]);
}

// Out of line, so that the ARM9 keeps the pointers in registers, and unrolled
// four times for the loop overhead.
__attribute__((noinline)) void add_colour_row_c(const std::uint8_t* s, std::uint32_t* d, std::int32_t width,
                                                const std::uint32_t* table) {
#pragma GCC unroll 4
    for (std::int32_t x = 0; x < width; ++x) d[x] = pixel_add_clamped(d[x], table[s[x]]);
}

// Out of line, so that a CPU with few registers keeps the five pointers in
// them, and unrolled four times for the loop overhead.
__attribute__((noinline)) void mix_row_c(const std::uint8_t* s1, const std::uint8_t* s2, std::uint32_t* d,
                                         std::int32_t width, const std::uint32_t* table1,
                                         const std::uint32_t* table2) {
#pragma GCC unroll 4
    for (std::int32_t x = 0; x < width; ++x) d[x] = pixel_add_clamped(d[x], table1[s1[x]] + table2[s2[x]]);
}

void draw_glow_c(std::uint32_t* top_left, std::int32_t stride, const std::uint32_t* additions) {
    for (int row = 0; row < 3; ++row) {
        std::uint32_t* p = top_left + row * stride;
        const std::uint32_t* add = additions + row * 3;
        p[0] = pixel_add_clamped(p[0], add[0]);
        p[1] = pixel_add_clamped(p[1], add[1]);
        p[2] = pixel_add_clamped(p[2], add[2]);
    }
}
