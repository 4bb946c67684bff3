// Float to int conversion with truncation toward zero, shared by the scene
// effects whose geometry or time can leave the int range, the float tests
// that a CPU without floating point does on the bits, and the truncated
// products of a weight and a byte value that the palette and fade tables are
// built from.
#pragma once

#include <array>
#include <cstdint>

#include "kernels/numbers/float_bits.h"
#include "kernels/numbers/soft_float.h"

// Values beyond the int range saturate and NaN gives 0, so a degenerate view
// or time never reaches an undefined conversion; inside the range this is a
// plain static_cast. Two shapes give the same result for every float: with
// float compares (one instruction each with a floating-point unit), and from
// the float's bits alone (on a CPU without one, where the two compares and
// the conversion are three library calls).
inline int trunc_to_int_compares(float v) {
    if (v >= 2147483648.0f) return 2147483647;
    if (v > -2147483648.0f) return static_cast<int>(v);
    if (v == v) return -2147483647 - 1;
    return 0;
}

inline int trunc_to_int_bits(float v) {
    const std::uint32_t bits = float_bits(v);
    const std::uint32_t magnitude = bits & 0x7fffffffu;
    const bool negative = (bits >> 31) != 0;
    // Below 1 in magnitude (zeros and subnormals included) truncates to 0.
    if (magnitude < 0x3f800000u) return 0;
    // From 2^31 on, and the infinities, saturate; NaN (above the infinity's
    // bits) gives 0.
    if (magnitude >= 0x4f000000u) {
        if (magnitude > 0x7f800000u) return 0;
        return negative ? -2147483647 - 1 : 2147483647;
    }
    // 1 <= |v| < 2^31: the significand shifted by the exponent; below 2^23
    // the shift drops the fraction bits.
    const int exponent = static_cast<int>(magnitude >> 23) - 127;
    const std::uint32_t significand = (magnitude & 0x7fffffu) | 0x800000u;
    const std::uint32_t whole = exponent >= 23 ? significand << (exponent - 23) : significand >> (23 - exponent);
    return negative ? -static_cast<int>(whole) : static_cast<int>(whole);
}

inline int trunc_to_int(float v) {
    if constexpr (SOFT_FLOAT) {
        return trunc_to_int_bits(v);
    } else {
        return trunc_to_int_compares(v);
    }
}

// trunc(w * (float)v): a float times a byte-sized integer, rounded to single
// precision and truncated toward zero, as the palette and fade tables work it
// out for each byte value. Two shapes give the same result for every float w
// and every |v| <= 255: the float expression (one multiply and two
// conversions with a floating-point unit), and from w's bits (on a CPU
// without one, where those are three library calls of 15 to 30 instructions
// each). Outside that range of v the bits shape works the float expression.
inline std::int32_t trunc_product_float(float w, std::int32_t v) {
    return static_cast<std::int32_t>(w * static_cast<float>(v));
}

// Bits beyond the 24 a float keeps, in a product of a 24-bit significand and
// a byte, by the product's top byte: the length of that byte in bits.
inline constexpr std::array<std::uint8_t, 256> PRODUCT_EXTRA_BITS = [] {
    std::array<std::uint8_t, 256> extra{};
    for (int top = 1; top < 256; ++top) extra[top] = static_cast<std::uint8_t>(extra[top / 2] + 1);
    return extra;
}();

inline std::int32_t trunc_product_bits(float w, std::int32_t v) {
    const std::uint32_t bits = float_bits(w);
    const std::uint32_t exponent = (bits >> 23) & 0xffu;
    // From 2^23 on (the infinities and NaN included) the product may leave
    // the int range: the float expression decides, as it does for bigger v.
    if (exponent >= 150 || v < -255 || v > 255) return trunc_product_float(w, v);
    // Below 2^-8 (zeros and subnormals included) the product stays below
    // 255/256, a float, so rounding cannot lift it to 1.
    if (exponent < 119) return 0;
    // The significand times |v| is exact in 32 bits (below 255 x 2^24). It
    // is rounded to 24 significant bits, ties to even, as the float multiply
    // rounds: adding half a unit less one, plus the lowest kept bit, carries
    // into the kept bits exactly when the dropped ones are above half, or
    // half with an odd lowest kept bit.
    const std::uint32_t magnitude = v < 0 ? static_cast<std::uint32_t>(-v) : static_cast<std::uint32_t>(v);
    const std::uint32_t product = ((bits & 0x7fffffu) | 0x800000u) * magnitude;
    const std::uint32_t extra = PRODUCT_EXTRA_BITS[product >> 24];
    const std::uint32_t dropped = (1u << extra) - 1;
    const std::uint32_t lowest_kept = (product >> extra) & dropped & 1u;
    const std::uint32_t rounded = (product + (dropped >> 1) + lowest_kept) & ~dropped;
    // The rounded product is worth rounded x 2^(exponent - 150); 119..149
    // shifts by 1..31, and the whole part is below 2^31.
    const std::int32_t whole = static_cast<std::int32_t>(rounded >> (150 - exponent));
    return ((bits >> 31) != 0) != (v < 0) ? -whole : whole;
}

inline std::int32_t trunc_product(float w, std::int32_t v) {
    if constexpr (SOFT_FLOAT) {
        return trunc_product_bits(w, v);
    } else {
        return trunc_product_float(w, v);
    }
}

// v == 0.0f (either zero): every bit but the sign clear. On a CPU without
// floating point a float compare is a library call, a bit test is one
// instruction, and both give the same answer.
inline bool float_is_zero(float v) { return (float_bits(v) << 1) == 0; }

// -2^31 <= v < 2^31, false for NaN: below 2^31 in magnitude (NaN and the
// infinities have the largest exponent), or exactly -2^31.
inline bool float_in_int_range(float v) {
    const std::uint32_t bits = float_bits(v);
    return (bits & 0x7fffffffu) < 0x4f000000u || bits == 0xcf000000u;
}
