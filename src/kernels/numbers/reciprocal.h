// 1 / q in single precision, rounded to nearest even as the division rounds
// it, in two shapes: the float division, and integer steps on q's bits for a
// CPU without floating point, where the division is a library call of about
// 115 instructions. Both shapes give the same bits for every float; the tests
// run both on the host.
#pragma once

#include <array>
#include <cstdint>

#include "kernels/numbers/float_bits.h"
#include "kernels/numbers/soft_float.h"

inline float reciprocal_divide(float q) { return 1.0f / q; }

// Seeds for 1 / m, m = 1.f the significand in [1, 2), by the top 7 fraction
// bits k: 128 / (129 + k) in 0.32 fixed point, rounded down. That is 1 / m
// at the top of the seed's interval, so it is never above 1 / m for any m of
// the interval and lies within 2^-7 of it, relatively.
inline constexpr std::array<std::uint32_t, 128> RECIPROCAL_SEEDS = [] {
    std::array<std::uint32_t, 128> seeds{};
    for (std::uint32_t k = 0; k < 128; ++k) seeds[k] = static_cast<std::uint32_t>((std::uint64_t{1} << 39) / (129 + k));
    return seeds;
}();

// For q = M x 2^(E - 150) with the significand M in [2^23, 2^24) and the
// biased exponent E, 1 / q = (2^47 / M) x 2^(103 - E); the significand of the
// result is 2^47 / M rounded to an integer, never a tie (2^48 / M is no odd
// integer), and for E from 1 to 252 the result is a normal float. Other
// exponents (zeros, subnormals, infinities, NaN, and the q whose reciprocal
// is subnormal or lies at its edge) take the division.
inline float reciprocal_bits(float q) {
    const std::uint32_t bits = float_bits(q);
    const std::uint32_t exponent = (bits << 1) >> 24;
    if (exponent - 1 >= 252) return reciprocal_divide(q);

    // m in 1.31 fixed point, and y, never above 1 / m, in 0.32.
    const std::uint32_t m = (bits << 8) | 0x80000000u;
    std::uint32_t y = RECIPROCAL_SEEDS[(bits >> 16) & 127];
    // Two Newton steps y' = y (2 - m y), each squaring the relative error:
    // 2^-7, 2^-14, then 2^-28 with a few units of rounding. m y < 1, so the
    // high word of m y in 1.63 is below 2^31, and its complement is
    // 2 - m y in 1.31, rounded down; y' comes out in 0.31, also rounded
    // down (and goes back to 0.32 for the second step), so y stays below
    // 1 / m and the error one-sided.
    const auto two_minus_my = [m](std::uint32_t y32) {
        return ~static_cast<std::uint32_t>((std::uint64_t{m} * y32) >> 32);
    };
    y = static_cast<std::uint32_t>((std::uint64_t{y} * two_minus_my(y)) >> 32) << 1;
    const auto y31 = static_cast<std::uint32_t>((std::uint64_t{y} * two_minus_my(y)) >> 32);
    // y31 / 2^6 now lies within 1 below 2^48 / M, so h = y31 >> 6 is
    // floor(2^48 / M) or one less; h + 1 is the floor when (h + 1) M < 2^48,
    // that is when (h + 1) m < 2^56. The rounded 2^47 / M is
    // (floor(2^48 / M) + 1) / 2, rounded down. (For M = 2^23, h + 1 = 2^25
    // gives the exact 2^24.)
    std::uint32_t twice = (y31 >> 6) + 1;
    if (((std::uint64_t{twice} * m) >> 56) == 0) twice += 1;
    const std::uint32_t significand = twice >> 1;

    // significand carries the leading 2^23 (or is 2^24 for M = 2^23), which
    // adds one to the exponent field 252 - E: the result's 253 - E, or 254 - E.
    return float_from_bits((bits & 0x80000000u) | (((252 - exponent) << 23) + significand));
}

inline float reciprocal(float q) {
    if constexpr (SOFT_FLOAT) {
        return reciprocal_bits(q);
    } else {
        return reciprocal_divide(q);
    }
}
