// Palettes scaled by a weight, byte by byte: the per-frame tables that the
// palette adds and the crossfades read.
#pragma once

#include <cstdint>

// Scales every byte of a 256-entry palette (the zero byte included) by
// weight: trunc(weight * byte) in single precision. Used once per frame, so
// the pixel loops only read the table. Two shapes, the same bytes: a product
// per palette byte (which vector units do four or more at a time), and a
// product per byte value looked up per palette byte, each product worked out
// on the weight's bits (no float library call on a CPU without floating
// point); scale_palette takes the target's.
void scale_palette(const std::uint32_t* palette, float weight, std::uint32_t* table);
void scale_palette_by_bytes(const std::uint32_t* palette, float weight, std::uint32_t* table);
void scale_palette_by_values(const std::uint32_t* palette, float weight, std::uint32_t* table);

// table[i] is palette[i] with every byte b replaced by byte_value[b] (below
// 256) at its place: a palette through a per-value table, as the scaled
// palettes and the background zoom's fade tables are built.
void look_up_bytes(const std::uint32_t* palette, const std::uint32_t* byte_value, std::uint32_t* table);
