// Scaled palettes: the products per palette byte or per byte value, and the
// lookup of a palette's bytes through a per-value table.
#include "kernels/numbers/palette_scale.h"

#include <bit>

#include "kernels/numbers/float_bits.h"
#include "kernels/numbers/soft_float.h"
#include "kernels/numbers/truncate.h"

void scale_palette(const std::uint32_t* palette, float weight, std::uint32_t* table) {
    if constexpr (SOFT_FLOAT) {
        scale_palette_by_values(palette, weight, table);
    } else {
        scale_palette_by_bytes(palette, weight, table);
    }
}

void scale_palette_by_bytes(const std::uint32_t* palette, float weight, std::uint32_t* table) {
    for (int i = 0; i < 256; ++i) {
        std::uint32_t entry = palette[i];
        std::uint32_t scaled = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            float value = static_cast<float>((entry >> shift) & 0xff);
            scaled |= static_cast<std::uint32_t>(weight * value) << shift;
        }
        table[i] = scaled;
    }
}

void scale_palette_by_values(const std::uint32_t* palette, float weight, std::uint32_t* table) {
    // A scaled byte depends only on the byte's value: one product per value,
    // looked up per palette byte. Weights from 0 up to 2^23 (all the effects
    // pass, 0 to 1) take the product on the float's bits, a dozen integer
    // instructions instead of three library calls: so few that working out
    // all 256 values costs less than finding the 64 or so a palette of 6-bit
    // components holds. Any other weight keeps the float expression and its
    // conversion to unsigned.
    std::uint32_t scaled_byte[256];
    if (float_bits(weight) < 0x4b000000u) {
        for (int value = 0; value < 256; ++value) {
            scaled_byte[value] = static_cast<std::uint32_t>(trunc_product_bits(weight, value));
        }
    } else {
        for (int value = 0; value < 256; ++value) {
            scaled_byte[value] = static_cast<std::uint32_t>(weight * static_cast<float>(value));
        }
    }
    look_up_bytes(palette, scaled_byte, table);
}

// Out of line, so that the ARM9 holds the lookup table's address in a
// register (inlined, each lookup added the stack offset anew: 3 instructions
// instead of 1).
__attribute__((noinline)) void look_up_bytes(const std::uint32_t* palette, const std::uint32_t* byte_value,
                                             std::uint32_t* table) {
    if constexpr (std::endian::native == std::endian::little) {
        // The entry's bytes in memory order are its bytes from the lowest
        // up: read one at a time, they need no shift and mask to pick out.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(palette);
        for (int i = 0; i < 256; ++i, bytes += 4) {
            table[i] = byte_value[bytes[0]] | (byte_value[bytes[1]] << 8) | (byte_value[bytes[2]] << 16) |
                       (byte_value[bytes[3]] << 24);
        }
    } else {
        for (int i = 0; i < 256; ++i) {
            std::uint32_t entry = palette[i];
            std::uint32_t scaled = 0;
            for (int shift = 0; shift < 32; shift += 8) scaled |= byte_value[(entry >> shift) & 0xff] << shift;
            table[i] = scaled;
        }
    }
}
