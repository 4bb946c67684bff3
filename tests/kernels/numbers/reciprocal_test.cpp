// 1 / q: both shapes on worked values at the edges of the float formats, and
// the integer shape against the host's float division for every significand,
// and for every exponent and sign.
#include "kernels/numbers/reciprocal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "kernels/numbers/float_bits.h"

namespace {


// Bit patterns in and out, as the division gives them.
TEST(ReciprocalTest, BothShapesGiveTheWorkedValues) {
    struct Case {
        const char* what;
        std::uint32_t q, expected;
    } cases[] = {
        {"one", 0x3f800000u, 0x3f800000u},
        {"two", 0x40000000u, 0x3f000000u},
        {"minus four keeps its sign", 0xc0800000u, 0xbe800000u},
        {"three rounds up", 0x40400000u, 0x3eaaaaabu},
        {"1.5 rounds up", 0x3fc00000u, 0x3f2aaaabu},
        {"just above one: 1 - 2^-23, the 2^-46 rounded away", 0x3f800001u, 0x3f7ffffeu},
        {"just below two: just above a half-unit, rounded up", 0x3fffffffu, 0x3f000001u},
        {"smallest normal", 0x00800000u, 0x7e800000u},
        {"the next float", 0x00800001u, 0x7e7ffffeu},
        {"largest float of the second exponent", 0x00ffffffu, 0x7e000001u},
        {"2^125, the last exponent done in integers", 0x7e000000u, 0x01000000u},
        {"largest float below 2^126: just above the smallest normal", 0x7e7fffffu, 0x00800001u},
        {"2^126: exactly the smallest normal", 0x7e800000u, 0x00800000u},
        {"just above 2^126: subnormal", 0x7e800001u, 0x007fffffu},
        {"2^127: subnormal", 0x7f000000u, 0x00400000u},
        {"largest float: subnormal", 0x7f7fffffu, 0x00200000u},
        {"largest subnormal", 0x007fffffu, 0x7e800001u},
        {"subnormal 2^-127", 0x00400000u, 0x7f000000u},
        {"smallest subnormal overflows", 0x00000001u, 0x7f800000u},
        {"zero", 0x00000000u, 0x7f800000u},
        {"negative zero", 0x80000000u, 0xff800000u},
        {"infinity", 0x7f800000u, 0x00000000u},
        {"minus infinity", 0xff800000u, 0x80000000u},
    };
    for (const Case& c : cases) {
        const float q = float_from_bits(c.q);
        EXPECT_EQ(float_bits(reciprocal_divide(q)), c.expected) << c.what;
        EXPECT_EQ(float_bits(reciprocal_bits(q)), c.expected) << c.what;
        EXPECT_EQ(float_bits(reciprocal(q)), c.expected) << c.what;
    }
    EXPECT_TRUE(std::isnan(reciprocal_bits(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(reciprocal_bits(float_from_bits(0xff800001u))));
}

// The rounding depends on the significand alone, so all 2^23 significands at
// one exponent settle it; they run at two (results in [0.5, 1], and results
// just above the smallest normal). Every exponent and sign then takes a few
// significands, for the exponent of the result and the edges where the
// division takes over.
TEST(ReciprocalTest, IntegerShapeMatchesTheDivisionForEverySignificand) {
    int differ = 0;
    for (std::uint32_t exponent : {127u, 252u}) {
        for (std::uint32_t fraction = 0; fraction < (1u << 23); ++fraction) {
            const float q = float_from_bits((exponent << 23) | fraction);
            differ += float_bits(reciprocal_bits(q)) != float_bits(1.0f / q);
        }
    }
    EXPECT_EQ(differ, 0);

    for (std::uint32_t sign_exponent = 0; sign_exponent < 512; ++sign_exponent) {
        if ((sign_exponent & 255) == 255) continue;  // NaN and the infinities: above
        for (std::uint32_t fraction : {0u, 1u, 0x2aaaabu, 0x400000u, 0x7ffffeu, 0x7fffffu}) {
            const float q = float_from_bits((sign_exponent << 23) | fraction);
            EXPECT_EQ(float_bits(reciprocal_bits(q)), float_bits(1.0f / q)) << std::hex << float_bits(q);
        }
    }
}

}  // namespace
