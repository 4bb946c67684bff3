// Truncation toward zero: both shapes on worked values at the edges of the
// int range and of the float formats, and the two shapes against each other
// over a sweep of float bit patterns; the bit tests against the compares they
// stand for, on worked values; the truncated product of a float and a byte
// value, both shapes on worked roundings and against each other over sweeps.
#include "kernels/numbers/truncate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "kernels/numbers/float_bits.h"

namespace {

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
        {"smallest subnormal", float_from_bits(1), 0},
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
        {"negative NaN with the smallest payload", float_from_bits(0xff800001u), 0},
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
        float v = float_from_bits(static_cast<std::uint32_t>(bits));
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
        {"smallest subnormal", float_from_bits(1), false, true},
        {"negative smallest subnormal", float_from_bits(0x80000001u), false, true},
        {"largest float below 2^31", 2147483520.0f, false, true},
        {"2^31", 2147483648.0f, false, false},
        {"-2^31", -2147483648.0f, false, true},
        {"the float below -2^31", -2147483904.0f, false, false},
        {"infinity", std::numeric_limits<float>::infinity(), false, false},
        {"minus infinity", -std::numeric_limits<float>::infinity(), false, false},
        {"quiet NaN", std::numeric_limits<float>::quiet_NaN(), false, false},
        {"negative NaN", float_from_bits(0xffc00000u), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(float_is_zero(c.v), c.zero) << c.what;
        EXPECT_EQ(float_in_int_range(c.v), c.in_range) << c.what;
    }
}

}  // namespace

namespace {

// Worked products: the float multiply rounds first, so a product just below
// a whole number may truncate to it, by a plain rounding or by a tie to even.
TEST(TruncateTest, ProductShapesGiveTheWorkedValues) {
    struct Case {
        const char* what;
        float w;
        std::int32_t v;
        std::int32_t expected;
    } cases[] = {
        {"one times 255", 1.0f, 255, 255},
        {"just below 1 times 255 rounds to below 255", 0.99999994f, 255, 254},
        {"0.505 times 200 rounds up to 101", float_from_bits(0x3f0147aeu), 200, 101},
        {"0.52 times 200 is a tie, rounded up to the even 104", float_from_bits(0x3f051eb8u), 200, 104},
        {"its negative", float_from_bits(0xbf051eb8u), 200, -104},
        {"and by a negative value", float_from_bits(0x3f051eb8u), -200, -104},
        {"1.6666666 times 3 rounds up to 5", float_from_bits(0x3fd55555u), 3, 5},
        {"0.005, the smallest exponent worked out, times 200", 0.005f, 200, 1},
        {"0.01 times 200", 0.01f, 200, 2},
        {"the float below 2^-8 times 255", float_from_bits(0x3b7fffffu), 255, 0},
        {"2^-8 times 255", 0.00390625f, 255, 0},
        {"2^-8 times 256, past the byte range", 0.00390625f, 256, 1},
        {"a tie above 2^24 rounds down to even", 8388607.0f, 3, 25165820},
        {"a tie above 2^24 rounds up to even", 8388605.0f, 3, 25165816},
        {"times zero", 0.7f, 0, 0},
        {"zero", 0.0f, 255, 0},
        {"negative zero", -0.0f, 255, 0},
        {"smallest subnormal", float_from_bits(1), 255, 0},
        {"largest subnormal", float_from_bits(0x007fffffu), -255, 0},
        {"smallest normal", float_from_bits(0x00800000u), 255, 0},
        {"2^23 times 255, the first exponent left to the float", 8388608.0f, 255, 2139095040},
        {"-2^23 times 255", -8388608.0f, 255, -2139095040},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trunc_product_float(c.w, c.v), c.expected) << c.what;
        EXPECT_EQ(trunc_product_bits(c.w, c.v), c.expected) << c.what;
        EXPECT_EQ(trunc_product(c.w, c.v), c.expected) << c.what;
    }
}

// The bits shape against the float expression: every significand of the two
// binades below 1 by a few values (so every tie those values make there is
// met); every 97th significand of the weights the tables use, 2^-9 to 2, by
// every byte value; and every 4099th significand of every exponent up to the
// int range's edge, both signs, zeros and subnormals among them, by every
// value from -256 to 256.
TEST(TruncateTest, ProductShapesAgreeAcrossTheFloats) {
    std::int64_t differ = 0;
    for (std::uint32_t exponent : {125u, 126u}) {
        for (std::int32_t v : {3, 7, 63, 127, 200, 255}) {
            for (std::uint32_t significand = 0; significand < 0x800000u; ++significand) {
                const float w = float_from_bits((exponent << 23) | significand);
                differ += trunc_product_bits(w, v) != trunc_product_float(w, v);
            }
        }
    }
    for (std::uint32_t exponent = 118; exponent <= 127; ++exponent) {
        for (std::uint32_t significand = 0; significand < 0x800000u; significand += 97) {
            const float w = float_from_bits((exponent << 23) | significand);
            for (std::int32_t v = 0; v <= 255; ++v) differ += trunc_product_bits(w, v) != trunc_product_float(w, v);
        }
    }
    for (std::uint32_t high = 0; high < 512; ++high) {
        const std::uint32_t exponent = high & 0xffu;
        if (exponent >= 151) continue;  // beyond the int range the float expression is all there is
        for (std::uint32_t significand = 0; significand < 0x800000u; significand += 4099) {
            const float w = float_from_bits((high << 23) | significand);
            for (std::int32_t v = -256; v <= 256; ++v) differ += trunc_product_bits(w, v) != trunc_product_float(w, v);
        }
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
