// A float's bit pattern and the float of a bit pattern, for the steps that a
// CPU without floating point does on the bits, and for tests that give
// worked values as bits.
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint32_t float_bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline float float_from_bits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
