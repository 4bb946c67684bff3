// The float steps in the target's shape (kernels/numbers/float_steps.h)
// against the float operations, bit for bit: worked values at every rounding
// and edge, random bits, and the ranges of the swarm's ball update. On the
// ARM9 the steps are assembly fast paths; elsewhere they are the float
// operations, and the worked values pin what those give.
#include "kernels/numbers/float_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "kernels/numbers/float_bits.h"

// Keeps a function's arguments from being folded into it by the optimiser:
// GCC's noipa; clang's nearest is noinline.
#if defined(__clang__)
#define KEEP_ARGUMENTS __attribute__((noinline))
#else
#define KEEP_ARGUMENTS __attribute__((noipa))
#endif

namespace {

// A fixed pseudo-random sequence (xorshift), so a failure repeats.
struct Words {
    std::uint32_t state = 0x9e3779b9u;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// The float operations, out of line with their arguments unknown to the
// optimiser: the soft-float library's calls the fast paths must match.
KEEP_ARGUMENTS float plain_add(float a, float b) { return a + b; }
KEEP_ARGUMENTS float plain_sub(float a, float b) { return a - b; }
KEEP_ARGUMENTS float plain_mul(float a, float b) { return a * b; }

bool is_nan(std::uint32_t bits) { return (bits & 0x7fffffffu) > 0x7f800000u; }

std::string hex(float f) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(float_bits(f)));
    return text;
}

// Whether two NaN operands must give the float operation's own NaN. The
// ARM9's fast paths call the float operation with the operands in the order
// written, so they do; the plain shapes are the float operations, whose
// operands the compiler may swap, which changes only which NaN comes back.
constexpr bool SAME_NAN_BITS = SIXBIT_SOFT_FLOAT != 0;

// Compares bits; the message shows the operands.
::testing::AssertionResult same_bits(const char* what, float got, float want, float a, float b) {
    if (float_bits(got) == float_bits(want)) return ::testing::AssertionSuccess();
    if (!SAME_NAN_BITS && is_nan(float_bits(got)) && is_nan(float_bits(want))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " of " << hex(a) << " and " << hex(b) << ": " << hex(got)
                                         << ", the float operation " << hex(want);
}

// Every form of the add of a and b: both orders, and as subtractions of -b.
::testing::AssertionResult adds_as_floats(float a, float b) {
    const float sum = plain_add(a, b);
    const float minus_b = float_from_bits(float_bits(b) ^ 0x80000000u);
    const float minus_a = float_from_bits(float_bits(a) ^ 0x80000000u);
    auto result = same_bits("add", float_add(a, b), sum, a, b);
    if (result) result = same_bits("add", float_add(b, a), plain_add(b, a), b, a);
    if (result) result = same_bits("subtract", float_sub(a, minus_b), plain_sub(a, minus_b), a, minus_b);
    if (result) result = same_bits("subtract", float_sub(b, minus_a), plain_sub(b, minus_a), b, minus_a);
    return result;
}

// The product of a and b with either as the factor.
::testing::AssertionResult multiplies_as_floats(float a, float b) {
    auto result = same_bits("multiply", float_mul(float_factor(a), b), plain_mul(a, b), a, b);
    if (result) result = same_bits("multiply", float_mul(float_factor(b), a), plain_mul(b, a), b, a);
    return result;
}

// A float of random sign and fraction with its biased exponent in [low, high].
float float_between(Words& words, int low, int high) {
    const std::uint32_t w = words.next();
    const std::uint32_t exponent = static_cast<std::uint32_t>(low) + (words.next() % static_cast<std::uint32_t>(high - low + 1));
    return float_from_bits((w & 0x807fffffu) | (exponent << 23));
}

struct WorkedFloats {
    std::uint32_t a, b, result;
    const char* what;
};

TEST(FloatSteps, AddsTheWorkedValuesAsTheFloatAdd) {
    const WorkedFloats cases[] = {
        {0x3f800000u, 0x3f800000u, 0x40000000u, "equal exponents carry to the next binade"},
        {0x3f800000u, 0x33800000u, 0x3f800000u, "a tie stays on the even 1"},
        {0x3f800001u, 0x33800000u, 0x3f800002u, "a tie rounds the odd 1 + ulp up"},
        {0x3f800000u, 0x33800001u, 0x3f800001u, "just above a tie rounds up"},
        {0x3f800000u, 0xb3000000u, 0x3f800000u, "a tie below 1 rounds back to the even 1"},
        {0x3f800000u, 0xb3000001u, 0x3f7fffffu, "just beyond that tie rounds down into the binade below"},
        {0x3fffffffu, 0x33800000u, 0x40000000u, "a tie rounds up into the next binade"},
        {0x3fffffffu, 0x337fffffu, 0x3fffffffu, "just below that tie stays"},
        {0x3f800000u, 0x33c00000u, 0x3f800001u, "24 exponents apart, above a tie"},
        {0x3f800000u, 0x33000001u, 0x3f800000u, "25 apart"},
        {0x3f800000u, 0x31000001u, 0x3f800000u, "29 apart: shifted by 31"},
        {0x3f800000u, 0xb1000001u, 0x3f800000u, "29 apart, a difference"},
        {0x3f800000u, 0x30800000u, 0x3f800000u, "30 apart: shifted by 32"},
        {0x3f800000u, 0xb0800000u, 0x3f800000u, "30 apart, a difference"},
        {0x3f800000u, 0x30000000u, 0x3f800000u, "31 apart: beyond the shift"},
        {0x3f800000u, 0x2f000001u, 0x3f800000u, "33 apart"},
        {0x3f800000u, 0x3c800001u, 0x3f820000u, "6 apart: no bit shifted out"},
        {0x3f800000u, 0xbc800001u, 0x3f7c0000u, "6 apart, a difference"},
        {0x3f800000u, 0x3c000001u, 0x3f810000u, "7 apart: the first bit shifted out"},
        {0x3f800000u, 0xbc000001u, 0x3f7e0000u, "7 apart, a difference into the binade below"},
        {0x3f800000u, 0x3b800001u, 0x3f808000u, "8 apart"},
        {0x3f800000u, 0xbc800000u, 0x3f7c0000u, "a difference one binade down"},
        {0x3fc00000u, 0xbfa00000u, 0x3e800000u, "a cancellation of 2 bits"},
        {0x3f800000u, 0xbf780000u, 0x3d000000u, "a cancellation of 5 bits"},
        {0x3f780000u, 0xbf800000u, 0xbd000000u, "the same, negative"},
        {0x3f800000u, 0xbf7c0000u, 0x3c800000u, "a cancellation of 6 bits"},
        {0x3f800000u, 0xbf7fffffu, 0x33800000u, "a cancellation of 24 bits"},
        {0x43a00000u, 0xc39fffffu, 0x38000000u, "positions one ulp apart"},
        {0x43200000u, 0xc31ffff0u, 0x39800000u, "positions 16 ulps apart"},
        {0x41200000u, 0xc1100000u, 0x3f800000u, "10 - 9"},
        {0xbf800000u, 0x40200000u, 0x3fc00000u, "the larger second"},
        {0x3e000000u, 0xbf800000u, 0xbf600000u, "the larger second and negative"},
        {0x4b000000u, 0x3f000000u, 0x4b000000u, "2^23 + 1/2 stays even"},
        {0x4b000001u, 0x3f000000u, 0x4b000002u, "2^23 + 1 + 1/2 rounds up to even"},
        {0x4b7fffffu, 0x3f800000u, 0x4b800000u, "2^24 - 1 + 1 carries"},
        {0x42c80000u, 0xbd4ccccdu, 0x42c7e666u, "a position less a velocity"},
        {0x47c35000u, 0x3a83126fu, 0x47c35000u, "the pull at zero plus a tiny pull"},
        {0x3f800000u, 0xbf800000u, 0x00000000u, "1 - 1 is +0"},
        {0xbf800000u, 0x3f800000u, 0x00000000u, "-1 + 1 is +0"},
        {0x00000000u, 0x80000000u, 0x00000000u, "+0 + -0"},
        {0x80000000u, 0x80000000u, 0x80000000u, "-0 + -0"},
        {0x40490fdbu, 0x00000000u, 0x40490fdbu, "x + 0"},
        {0x00000001u, 0x00000001u, 0x00000002u, "subnormals"},
        {0x00800000u, 0x00000001u, 0x00800001u, "the smallest normal and a subnormal"},
        {0x00800000u, 0x80000001u, 0x007fffffu, "down to a subnormal"},
        {0x00800001u, 0x80800000u, 0x00000001u, "the smallest normals, a subnormal difference"},
        {0x01000000u, 0x80800001u, 0x007fffffu, "a subnormal difference one binade up"},
        {0x00800000u, 0x00800000u, 0x01000000u, "twice the smallest normal"},
        {0x7f000000u, 0x7f000000u, 0x7f800000u, "2^127 + 2^127 overflows"},
        {0x7f7fffffu, 0x7f7fffffu, 0x7f800000u, "the largest normals overflow"},
        {0xff7fffffu, 0xff7fffffu, 0xff800000u, "negative, to -infinity"},
        {0x7f7fffffu, 0x73000000u, 0x7f800000u, "a tie at the largest normal overflows"},
        {0x7f7fffffu, 0x72ffffffu, 0x7f7fffffu, "below that tie stays"},
        {0x7f800000u, 0x3f800000u, 0x7f800000u, "infinity + 1"},
        {0x42800000u, 0x7f800000u, 0x7f800000u, "64 + infinity"},
        {0x7f800000u, 0xff800000u, 0x7fc00000u, "infinity - infinity is a NaN"},
        {0x7fc00001u, 0x3f800000u, 0x7fc00001u, "a NaN + 1 is a NaN"},
    };
    for (const WorkedFloats& c : cases) {
        SCOPED_TRACE(c.what);
        const float a = float_from_bits(c.a), b = float_from_bits(c.b);
        if (is_nan(c.result)) {
            EXPECT_TRUE(is_nan(float_bits(float_add(a, b))));
        } else {
            EXPECT_EQ(float_bits(float_add(a, b)), c.result);
            EXPECT_EQ(float_bits(float_sub(a, float_from_bits(c.b ^ 0x80000000u))), c.result);
        }
        EXPECT_TRUE(adds_as_floats(a, b));
    }
}

TEST(FloatSteps, MultipliesTheWorkedValuesAsTheFloatMultiply) {
    const WorkedFloats cases[] = {
        {0x3fc00000u, 0x3fc00000u, 0x40100000u, "1.5 x 1.5, a product of 2 or more"},
        {0x3f800000u, 0x3fc00000u, 0x3fc00000u, "1 x 1.5, a product below 2"},
        {0x3f800001u, 0x3fc00000u, 0x3fc00002u, "a tie rounds up to even"},
        {0x3f800003u, 0x3fc00000u, 0x3fc00004u, "a tie stays on even"},
        {0x3f800001u, 0x3fc00001u, 0x3fc00003u, "above a tie only by bits of the low word"},
        {0x3fffffffu, 0x3f800001u, 0x40000000u, "rounds up into the next binade"},
        {0x3fb504f3u, 0x3fb504f3u, 0x3fffffffu, "the square root of 2, squared"},
        {0xbfc00000u, 0x3fc00000u, 0xc0100000u, "a negative product"},
        {0xbfc00000u, 0xbfc00000u, 0x40100000u, "two negatives"},
        {0x3f7fbe77u, 0x40a00000u, 0x409fd70au, "the damping"},
        {0x3f4ccccdu, 0x47c35000u, 0x479c4000u, "the inertia"},
        {0x4b7fffffu, 0x4b7fffffu, 0x577ffffeu, "the largest significands"},
        {0x5f7fffffu, 0x5f7fffffu, 0x7f7ffffeu, "just below overflow"},
        {0x5f800000u, 0x5f800000u, 0x7f800000u, "2^64 squared overflows"},
        {0x5f000000u, 0x60000000u, 0x7f800000u, "2^127 x 2 overflows"},
        {0x7f7fffffu, 0x40000000u, 0x7f800000u, "the largest normal x 2 overflows"},
        {0x20000000u, 0x1f000000u, 0x00200000u, "2^-63 x 2^-65 is subnormal"},
        {0x1f800000u, 0x1f800000u, 0x00200000u, "2^-64 squared is subnormal"},
        {0x1fffffffu, 0x1fffffffu, 0x007fffffu, "a square just below the smallest normal"},
        {0x3f800000u, 0x00800000u, 0x00800000u, "1 x the smallest normal"},
        {0x3f7fffffu, 0x00800000u, 0x00800000u, "a tie rounds up to the smallest normal"},
        {0x3f7fffffu, 0x00800001u, 0x00800000u, "rounds down to the smallest normal"},
        {0x3f3504f3u, 0x80800000u, 0x805a827au, "a negative subnormal product"},
        {0x00800000u, 0x3f000000u, 0x00400000u, "half the smallest normal"},
        {0x00ffffffu, 0x3f000000u, 0x00800000u, "a halving that rounds up to normal"},
        {0x00000001u, 0x4b000000u, 0x00800000u, "a subnormal operand"},
        {0x00000000u, 0xbf800000u, 0x80000000u, "+0 x -1"},
        {0x80000000u, 0x80000000u, 0x00000000u, "-0 x -0"},
        {0x7f800000u, 0xbf800000u, 0xff800000u, "infinity x -1"},
        {0x7f800000u, 0x00000000u, 0x7fc00000u, "infinity x 0 is a NaN"},
    };
    for (const WorkedFloats& c : cases) {
        SCOPED_TRACE(c.what);
        const float a = float_from_bits(c.a), b = float_from_bits(c.b);
        if (is_nan(c.result)) {
            EXPECT_TRUE(is_nan(float_bits(float_mul(float_factor(a), b))));
        } else {
            EXPECT_EQ(float_bits(float_mul(float_factor(a), b)), c.result);
            EXPECT_EQ(float_bits(float_mul(float_factor(b), a)), c.result);
            if (c.a == c.b) {
                EXPECT_EQ(float_bits(float_square(a)), c.result);
            }
        }
        EXPECT_TRUE(multiplies_as_floats(a, b));
        EXPECT_TRUE(same_bits("square", float_square(a), plain_mul(a, a), a, a));
        EXPECT_TRUE(same_bits("square", float_square(b), plain_mul(b, b), b, b));
    }
}

TEST(FloatSteps, AddAndMultiplyMatchTheFloatOperationsOnRandomBits) {
    Words words;
    for (int i = 0; i < 600000; ++i) {
        const float a = float_from_bits(words.next()), b = float_from_bits(words.next());
        ASSERT_TRUE(adds_as_floats(a, b));
        ASSERT_TRUE(multiplies_as_floats(a, b));
        ASSERT_TRUE(same_bits("square", float_square(a), plain_mul(a, a), a, a));
    }
}

TEST(FloatSteps, AddMatchesTheFloatAddAtNearbyExponents) {
    // Exponents 0 to 40 apart around every binade: the alignment shifts, the
    // cancellations and the rounding carries, at the ends of the range too.
    Words words;
    for (int i = 0; i < 1000000; ++i) {
        const float a = float_from_bits(words.next());
        const int apart = static_cast<int>(words.next() % 41) - 20;
        const int exponent = static_cast<int>((float_bits(a) >> 23) & 0xff) + apart;
        if (exponent < 0 || exponent > 255) continue;
        std::uint32_t b_bits = (words.next() & 0x807fffffu) | (static_cast<std::uint32_t>(exponent) << 23);
        // Often a fraction close to a's, for long cancellations and ties.
        if (i % 4 == 0) b_bits = (b_bits & 0xff800000u) | ((float_bits(a) + (words.next() & 0xff)) & 0x007fffffu);
        ASSERT_TRUE(adds_as_floats(a, float_from_bits(b_bits)));
    }
}

TEST(FloatSteps, BallUpdateStepsMatchTheFloatOperationsInTheSwarmsRanges) {
    // Biased exponents: positions and distances up to 512 (127 + 9), down to
    // 1/16; velocities from 2^-12 to 8; pulls from 2^-24 to 2^-4; squared
    // distances up to 2^18; the damping and the inertia as in the show.
    Words words;
    const FloatFactor damping = float_factor(0.999f);
    const FloatFactor inertia = float_factor(0.8f);
    for (int i = 0; i < 400000; ++i) {
        const float position = float_between(words, 123, 135);
        const float other = float_between(words, 123, 135);
        const float velocity = float_between(words, 115, 130);
        const float pull = float_between(words, 103, 123);
        const float square = float_between(words, 119, 145);
        ASSERT_TRUE(adds_as_floats(position, other));
        ASSERT_TRUE(adds_as_floats(position, velocity));
        ASSERT_TRUE(adds_as_floats(velocity, float_between(words, 105, 130)));
        ASSERT_TRUE(adds_as_floats(square, float_between(words, 100, 145)));
        ASSERT_TRUE(same_bits("square", float_square(other), plain_mul(other, other), other, other));
        ASSERT_TRUE(multiplies_as_floats(pull, other));
        ASSERT_TRUE(same_bits("damping", float_mul(damping, velocity), plain_mul(0.999f, velocity), 0.999f, velocity));
        ASSERT_TRUE(same_bits("inertia", float_mul(inertia, square), plain_mul(0.8f, square), 0.8f, square));
    }
}

}  // namespace
