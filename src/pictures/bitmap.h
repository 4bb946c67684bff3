// Pictures: the Bitmap record, its two depths and the picture slot table.
#pragma once

#include <cstdint>

// Depth 8: one palette index per pixel. Depth 18 (RGB18): one 32-bit word per
// pixel, read little-endian: bits 0-7 zero, 8-15 red, 16-23 green, 24-31 blue,
// each component 0..63. A CLUT entry has the same layout, so palettes are held
// as 256 words and an entry copies to or from a truecolor pixel as one word.
constexpr std::int32_t DEPTH_CLUT = 8;
constexpr std::int32_t DEPTH_TRUECOLOR = 18;

struct Bitmap {
    std::int32_t width;
    std::int32_t height;
    std::int32_t depth;
    std::uint32_t* palette;       // working CLUT (256 entries); null for depth 18
    std::uint32_t* base_palette;  // CLUT as loaded, the source for palette effects
    void* pixels;                 // rows top to bottom, back to back
};

inline std::uint8_t* pixels8(const Bitmap* b) { return static_cast<std::uint8_t*>(b->pixels); }
inline std::uint32_t* pixels32(const Bitmap* b) { return static_cast<std::uint32_t*>(b->pixels); }

// Packs and unpacks a truecolor pixel or CLUT entry.
constexpr std::uint32_t rgb18(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return (red << 8) | (green << 16) | (blue << 24);
}
constexpr std::uint32_t red_of(std::uint32_t p) { return (p >> 8) & 0xff; }
constexpr std::uint32_t green_of(std::uint32_t p) { return (p >> 16) & 0xff; }
constexpr std::uint32_t blue_of(std::uint32_t p) { return (p >> 24) & 0xff; }

// Allocates the record and its buffers, pixels and palettes all zero; ends
// through fatal_error("Memory allocation error") when memory runs out.
Bitmap* create_bitmap(std::int32_t width, std::int32_t height, std::int32_t depth);
// Frees the buffers and the record.
void release_bitmap(Bitmap* bitmap);
