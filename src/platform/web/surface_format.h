// Pixel layouts of 32-bit surfaces, and the conversion of the composed
// screen (words 0x00RRGGBB) into the layout of the surface that shows it. A
// browser canvas takes its pixels as bytes R, G, B, A: on a little-endian
// machine (WebAssembly is one) that is the word 0xAABBGGRR.
#pragma once

#include <cstdint>

struct SurfaceFormat {
    int red_shift;             // bit position of each 8-bit component in a word
    int green_shift;
    int blue_shift;
    std::uint32_t alpha_bits;  // set in every pixel: an opaque alpha, or 0 when there is none
};

constexpr SurfaceFormat SCREEN_FORMAT = {16, 8, 0, 0};
constexpr SurfaceFormat CANVAS_FORMAT = {0, 8, 16, 0xFF000000u};

// Converts `count` screen words into `format`.
void convert_pixels(const std::uint32_t* screen, std::uint32_t* out, int count, const SurfaceFormat& format);
