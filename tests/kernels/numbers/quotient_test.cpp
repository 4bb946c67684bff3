// n / d: the multiply by the reciprocal against the division, for every
// divisor of the table and those around it, on the numerators where a
// rounding would show (the ends of the range, each multiple of d and its
// neighbours) and on random ones.
#include "kernels/numbers/quotient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(QuotientTest, WorkedValues) {
    struct Case {
        std::int32_t n, d, expected;
    } cases[] = {
        {7, 2, 3},      {-7, 2, -3},  {-1, 160, 0}, {159, 160, 0}, {-160, 160, -1},
        {std::numeric_limits<std::int32_t>::min(), 1, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<std::int32_t>::min(), 3, -715827882},
        {std::numeric_limits<std::int32_t>::max(), 255, 8421504},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotient_steps(c.n, c.d), c.expected) << c.n << " / " << c.d;
        EXPECT_EQ(quotient(c.n, c.d), c.expected) << c.n << " / " << c.d;
    }
}

TEST(QuotientTest, TheMultiplyGivesTheDivisionsQuotient) {
    constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int32_t>(seed);
    };
    for (std::int32_t d = 1; d <= QUOTIENT_TABLE_DIVISORS + 4; ++d) {
        std::vector<std::int32_t> numerators = {0, 1, -1, MIN, MIN + 1, MAX, MAX - 1, d, -d};
        // Each multiple of d near the ends and the middle, and its neighbours.
        for (std::int32_t k : {1, 2, 3, 1000, 65535, 65536}) {
            for (std::int64_t base : {std::int64_t{k} * d, std::int64_t{MAX} / d * d - std::int64_t{k} * d}) {
                for (std::int64_t delta = -1; delta <= 1; ++delta) {
                    const std::int64_t n = base + delta;
                    if (n >= MIN && n <= MAX) {
                        numerators.push_back(static_cast<std::int32_t>(n));
                        if (n > MIN) numerators.push_back(static_cast<std::int32_t>(-n));
                    }
                }
            }
        }
        for (int i = 0; i < 400; ++i) numerators.push_back(next());
        for (std::int32_t n : numerators) {
            ASSERT_EQ(quotient_steps(n, d), quotient_divide(n, d)) << n << " / " << d;
        }
    }
}

}  // namespace
