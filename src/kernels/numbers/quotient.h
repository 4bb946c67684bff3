// n / d for a divisor d above 0, rounded toward zero as the division rounds
// it, in two shapes: the division, and for a CPU without a divide
// instruction (the ARM9, where the division is a library call of about 80
// instructions) a multiply by d's reciprocal, for the divisors up to
// QUOTIENT_TABLE_DIVISORS (the 3D plane's spans are at most a picture's
// width). Both shapes give the same quotient for every n and d; the tests
// run both on the host and under qemu.
#pragma once

#include <array>
#include <cstdint>

#if defined(__arm__) && !defined(__ARM_FEATURE_IDIV)
inline constexpr bool DIVIDES_IN_SOFTWARE = true;
#else
inline constexpr bool DIVIDES_IN_SOFTWARE = false;
#endif

inline std::int32_t quotient_divide(std::int32_t n, std::int32_t d) { return n / d; }

constexpr std::int32_t QUOTIENT_TABLE_DIVISORS = 256;

// For d with 2^(s-1) < d <= 2^s: M = ceil(2^(32+s) / d), kept as M - 2^32
// (M lies in [2^32, 2^33)), and s. M d = 2^(32+s) + e with e < d <= 2^s, so
// for every a below 2^32, a M / 2^(32+s) = a / d + a e / (d 2^(32+s)), and
// the second term, below 2^-s <= 1 / d, never carries a / d past the next
// integer: floor(a M / 2^(32+s)) = floor(a / d). With a at most 2^31, a +
// floor(a (M - 2^32) / 2^32) stays below 2^32.
struct QuotientStep {
    std::uint32_t multiplier;  // M - 2^32
    std::uint32_t shift;       // s
};
inline constexpr std::array<QuotientStep, QUOTIENT_TABLE_DIVISORS + 1> QUOTIENT_STEPS = [] {
    std::array<QuotientStep, QUOTIENT_TABLE_DIVISORS + 1> steps{};
    for (std::uint32_t d = 1; d <= QUOTIENT_TABLE_DIVISORS; ++d) {
        std::uint32_t s = 0;
        while ((std::uint32_t{1} << s) < d) ++s;
        const std::uint64_t power = std::uint64_t{1} << (32 + s);
        const std::uint64_t m = (power + d - 1) / d;
        steps[d] = {static_cast<std::uint32_t>(m - (std::uint64_t{1} << 32)), s};
    }
    return steps;
}();

inline std::int32_t quotient_steps(std::int32_t n, std::int32_t d) {
    // Divisors beyond the table, and those at or below 0, take the division.
    if (static_cast<std::uint32_t>(d) - 1 >= static_cast<std::uint32_t>(QUOTIENT_TABLE_DIVISORS)) return n / d;
    const QuotientStep& step = QUOTIENT_STEPS[static_cast<std::size_t>(d)];
    const std::uint32_t a = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    const auto high = static_cast<std::uint32_t>((std::uint64_t{a} * step.multiplier) >> 32);
    const std::uint32_t q = (a + high) >> step.shift;
    return static_cast<std::int32_t>(n < 0 ? 0u - q : q);
}

inline std::int32_t quotient(std::int32_t n, std::int32_t d) {
    if constexpr (DIVIDES_IN_SOFTWARE) {
        return quotient_steps(n, d);
    } else {
        return quotient_divide(n, d);
    }
}
