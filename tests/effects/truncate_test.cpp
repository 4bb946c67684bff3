// Truncation toward zero: both shapes on worked values at the edges of the
// int range and of the float formats, and the two shapes against each other
// over a sweep of float bit patterns; the bit tests against the compares they
// stand for, on worked values.
#include "effects/truncate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

float from_bits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

constexpr int INT_MAX_VALUE = std::numeric_limits<int>::max();
constexpr int INT_MIN_VALUE = std::numeric_limits<int>::min();

TEST(TruncateTest, BothShapesGiveTheWorkedValues) {
    struct Case {
        const char* what;
        float v;
        int expected;
    } cases[] = {
        {"zero", 0.0f, 0},
        {"negative zero", -0.0f, 0},
        {"smallest subnormal", from_bits(1), 0},
        {"just below 1", 0.99999994f, 0},
        {"just above -1", -0.99999994f, 0},
        {"one", 1.0f, 1},
        {"-1.5 toward zero", -1.5f, -1},
        {"2.5 toward zero", 2.5f, 2},
        {"last float with a fraction", 8388607.5f, 8388607},
        {"2^24", 16777216.0f, 16777216},
        {"largest float below 2^31", 2147483520.0f, 2147483520},
        {"its negative", -2147483520.0f, -2147483520},
        {"2^31 saturates", 2147483648.0f, INT_MAX_VALUE},
        {"-2^31 is the lowest int", -2147483648.0f, INT_MIN_VALUE},
        {"beyond -2^31 saturates", -4294967296.0f, INT_MIN_VALUE},
        {"largest float", std::numeric_limits<float>::max(), INT_MAX_VALUE},
        {"infinity", std::numeric_limits<float>::infinity(), INT_MAX_VALUE},
        {"minus infinity", -std::numeric_limits<float>::infinity(), INT_MIN_VALUE},
        {"quiet NaN", std::numeric_limits<float>::quiet_NaN(), 0},
        {"negative NaN with the smallest payload", from_bits(0xff800001u), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trunc_to_int_compares(c.v), c.expected) << c.what;
        EXPECT_EQ(trunc_to_int_bits(c.v), c.expected) << c.what;
        EXPECT_EQ(trunc_to_int(c.v), c.expected) << c.what;
    }
}

// Every 251st bit pattern (both signs, every exponent, varied significands);
// all 2^32 agree too, which takes seconds rather than milliseconds.
TEST(TruncateTest, BothShapesAgreeAcrossTheFloats) {
    int differ = 0;
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 251) {
        float v = from_bits(static_cast<std::uint32_t>(bits));
        differ += trunc_to_int_bits(v) != trunc_to_int_compares(v);
    }
    EXPECT_EQ(differ, 0);
}

// float_is_zero is v == 0.0f and float_in_int_range is
// -2^31 <= v < 2^31, NaN excluded.
TEST(TruncateTest, BitTestsGiveTheWorkedAnswers) {
    struct Case {
        const char* what;
        float v;
        bool zero, in_range;
    } cases[] = {
        {"zero", 0.0f, true, true},
        {"negative zero", -0.0f, true, true},
        {"smallest subnormal", from_bits(1), false, true},
        {"negative smallest subnormal", from_bits(0x80000001u), false, true},
        {"largest float below 2^31", 2147483520.0f, false, true},
        {"2^31", 2147483648.0f, false, false},
        {"-2^31", -2147483648.0f, false, true},
        {"the float below -2^31", -2147483904.0f, false, false},
        {"infinity", std::numeric_limits<float>::infinity(), false, false},
        {"minus infinity", -std::numeric_limits<float>::infinity(), false, false},
        {"quiet NaN", std::numeric_limits<float>::quiet_NaN(), false, false},
        {"negative NaN", from_bits(0xffc00000u), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(float_is_zero(c.v), c.zero) << c.what;
        EXPECT_EQ(float_in_int_range(c.v), c.in_range) << c.what;
    }
}

}  // namespace
