// Float to int conversion with truncation toward zero, shared by the scene
// effects whose geometry or time can leave the int range, and the float tests
// that a CPU without floating point does on the bits.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/target.h"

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
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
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
    if constexpr (TARGET_HAS_SOFT_FLOAT) {
        return trunc_to_int_bits(v);
    } else {
        return trunc_to_int_compares(v);
    }
}

// v == 0.0f (either zero): every bit but the sign clear. On a CPU without
// floating point a float compare is a library call, a bit test is one
// instruction, and both give the same answer.
inline bool float_is_zero(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits << 1) == 0;
}

// -2^31 <= v < 2^31, false for NaN: below 2^31 in magnitude (NaN and the
// infinities have the largest exponent), or exactly -2^31.
inline bool float_in_int_range(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x7fffffffu) < 0x4f000000u || bits == 0xcf000000u;
}
