// The ARM assembly rows against their plain C++ twins, word for word, on
// pixels that reach every byte value (beyond the six bits too, where the
// formulas let bytes spill) and at widths that leave each possible tail;
// and the swarm's inline float add, subtract and multiply against the float
// operations, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/display.h"
#include "effects/background_zoom.h"
#include "effects/combine.h"
#include "effects/crossfade.h"
#include "effects/fades.h"
#include "effects/filters.h"
#include "effects/fire.h"
#include "effects/pixel.h"
#include "effects/soft_float_arm.h"
#include "effects/swarm.h"
#include "effects/tilefx.h"

#if !defined(TARGET_ARM_ROWS)
#error "the ARM rows' test is built for ARM only"
#endif

namespace {

// A fixed pseudo-random sequence (xorshift), so a failure repeats.
struct Words {
    // The seed must not be zero: each step only shifts and XORs, so a zero state would stay zero
    // and every word would be zero.
    std::uint32_t state = 0x9e3779b9u;
    // Each call advances the one shared state, so the data a test sees depends on how many calls
    // came before it. Reordering draws in a test changes its inputs.
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// Pixels whose components stay at most 63 (as the show's pictures do) for
// the clamped add, whose steps assume a sum below 128 per byte.
std::uint32_t six_bit(std::uint32_t w) { return w & COMPONENT_MASK; }

// Round 0 fills the source with all-ones pixels, so every byte sits at 255. The 63 later rounds
// use random words. The plain row and the ARM row must then agree word for word.
TEST(ArmRows, ScreenRowEqualsTheFourPixelStep) {
    Words words;
    for (int round = 0; round < 64; ++round) {
        std::vector<std::uint32_t> source(PICTURE_WIDTH);
        for (auto& p : source) p = round == 0 ? 0xffffffffu : words.next();
        // Both destinations start with the same value in every word, including the four words past
        // the 2 * PICTURE_WIDTH the row covers. A word that one row writes and the other does not,
        // even past the end, then shows up as a difference.
        std::vector<std::uint32_t> want(2 * PICTURE_WIDTH + 4, 0xeeeeeeeeu);
        std::vector<std::uint32_t> got(want);
        screen_row_by_fours(want.data(), source.data());
        screen_row_arm(got.data(), source.data());
        ASSERT_EQ(got, want) << "round " << round;
    }
}

// The plain row takes the two column arrays apart, while the ARM row takes them interleaved in
// pairs. The widths cover every remainder modulo 4 and 8, at small sizes and beyond 160.
TEST(ArmRows, BackgroundRowEqualsThePlainRowAtEveryTail) {
    Words words;
    // Each source row has 128 bytes, and the column indices below are masked to 0–127, so every
    // index stays inside them.
    std::vector<std::uint8_t> row1(128), row2(128);
    std::vector<std::uint32_t> fade_out(256), fade_in(256);
    for (auto& b : row1) b = static_cast<std::uint8_t>(words.next());
    for (auto& b : row2) b = static_cast<std::uint8_t>(words.next());
    for (auto& w : fade_out) w = words.next();
    for (auto& w : fade_in) w = words.next();
    for (int width : {1, 2, 3, 4, 5, 7, 8, 159, 160, 161, 300}) {
        SCOPED_TRACE(width);
        // pairs holds the two columns interleaved per pixel. For x = 3, column1[3] goes to
        // pairs[6] and column2[3] to pairs[7].
        std::vector<std::int32_t> column1(width), column2(width), pairs(2 * width);
        for (int x = 0; x < width; ++x) {
            column1[x] = static_cast<std::int32_t>(words.next() & 127);
            column2[x] = static_cast<std::int32_t>(words.next() & 127);
            pairs[2 * x] = column1[x];
            pairs[2 * x + 1] = column2[x];
        }
        // The four extra words past width start equal in both buffers, so a store past the row's
        // end is caught.
        std::vector<std::uint32_t> want(width + 4, 0xeeeeeeeeu);
        std::vector<std::uint32_t> got(want);
        background_row_by_pixels(want.data(), width, row1.data(), column1.data(), fade_out.data(), row2.data(),
                                 column2.data(), fade_in.data());
        background_row_arm(got.data(), width, row1.data(), row2.data(), pairs.data(), fade_out.data(),
                           fade_in.data());
        ASSERT_EQ(got, want);
    }
}

// The ARM add is run three ways: into a separate output, in place over the first operand, and in
// place over the second. Each result must equal pixel_add_clamped per word.
TEST(ArmRows, ClampedAddEqualsThePixelFormulaInEveryForm) {
    Words words;
    // Counts 1 to 7 leave each tail after groups of four words. 160 * 128 is a long run.
    for (int count : {1, 2, 3, 4, 5, 6, 7, 160, 161, 160 * 128}) {
        SCOPED_TRACE(count);
        std::vector<std::uint32_t> a(count + 4), b(count + 4), want(count + 4);
        for (int i = 0; i < count + 4; ++i) {
            // Six-bit components keep each byte sum at most 63 + 63 = 126, below the 128 the
            // clamped add's steps assume.
            a[i] = six_bit(words.next());
            b[i] = six_bit(words.next());
        }
        // Word 0 forces the clamp in all four bytes at once. It is set before want is computed, so
        // the expected value covers it too.
        a[0] = 0x3f3f3f3fu;  // every component at the clamp
        b[0] = 0x3f3f3f3fu;
        // Past count the expected words keep the initial value, so in the separate case any write
        // beyond count fails the comparison.
        for (int i = 0; i < count + 4; ++i) want[i] = i < count ? pixel_add_clamped(a[i], b[i]) : 0xeeeeeeeeu;

        std::vector<std::uint32_t> apart(count + 4, 0xeeeeeeeeu);
        add_clamped_words_arm(a.data(), b.data(), apart.data(), count);
        ASSERT_EQ(apart, want) << "separate";

        std::vector<std::uint32_t> into_a(a);
        add_clamped_words_arm(into_a.data(), b.data(), into_a.data(), count);
        // In the in-place cases the words past count still hold input data, not output. They are
        // overwritten before comparing, so these two cases check only the first count words.
        for (int i = count; i < count + 4; ++i) into_a[i] = 0xeeeeeeeeu;
        ASSERT_EQ(into_a, want) << "into the first";

        std::vector<std::uint32_t> into_b(b);
        add_clamped_words_arm(a.data(), into_b.data(), into_b.data(), count);
        for (int i = count; i < count + 4; ++i) into_b[i] = 0xeeeeeeeeu;
        ASSERT_EQ(into_b, want) << "into the second";
    }
}

// The plain and ARM blur rows are compared into a separate buffer with four guard words, then in
// place over the first input.
TEST(ArmRows, BlurRowEqualsThePlainRowApartAndInPlace) {
    Words words;
    for (int width : {1, 2, 3, 4, 5, 8, 159, 160, 161}) {
        SCOPED_TRACE(width);
        std::vector<std::uint32_t> a(width), b(width);
        for (auto& w : a) w = six_bit(words.next());
        for (auto& w : b) w = six_bit(words.next());
        std::vector<std::uint32_t> want(width + 4, 0xeeeeeeeeu), got(want);
        blur_row_words(a.data(), b.data(), want.data(), width);
        blur_row_arm(a.data(), b.data(), got.data(), width);
        ASSERT_EQ(got, want);
        // The in-place buffer has exactly width words, so want is cut to width before the second
        // comparison.
        std::vector<std::uint32_t> in_place(a);
        blur_row_arm(in_place.data(), b.data(), in_place.data(), width);
        want.resize(width);
        ASSERT_EQ(in_place, want) << "in place";
    }
}

// The destination starts as six-bit pixels and both rows update it from the two byte rows through
// the weighted tables. Both begin from identical contents, including four words past width.
TEST(ArmRows, MixRowEqualsThePlainRowAtEveryTail) {
    Words words;
    std::vector<std::uint32_t> weighted1(256), weighted2(256);
    // Table words whose sum with a 6-bit pixel stays below 128 per byte.
    for (auto& w : weighted1) w = words.next() & 0x1f1f1f1fu;
    // The 0x1f mask keeps each table byte at most 31, so 63 + 31 = 94 stays below 128 per byte.
    for (auto& w : weighted2) w = words.next() & 0x1f1f1f1fu;
    for (int width : {1, 2, 3, 4, 5, 7, 128, 160, 161}) {
        SCOPED_TRACE(width);
        std::vector<std::uint8_t> s1(width), s2(width);
        // Byte rows take any value 0–255, so every one of the 256 table entries can be used.
        for (auto& v : s1) v = static_cast<std::uint8_t>(words.next());
        for (auto& v : s2) v = static_cast<std::uint8_t>(words.next());
        std::vector<std::uint32_t> want(width + 4);
        for (auto& w : want) w = six_bit(words.next());
        std::vector<std::uint32_t> got(want);
        mix_row_by_pixels(s1.data(), s2.data(), want.data(), width, weighted1.data(), weighted2.data());
        mix_row_arm(s1.data(), s2.data(), got.data(), width, weighted1.data(), weighted2.data());
        ASSERT_EQ(got, want);
    }
}

// The pointer is offset by one into a 28-word buffer with a stride of 7. Words the glow should
// leave alone, including the one before it, are compared too. round % 4 cycles through four
// GLOW_TABLE rows over the 200 rounds.
TEST(ArmRows, GlowEqualsThePlainGlowForEveryColour) {
    Words words;
    constexpr int STRIDE = 7;
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint32_t> want(STRIDE * 4);
        for (auto& w : want) w = six_bit(words.next());
        std::vector<std::uint32_t> got(want);
        const std::uint32_t* additions = GLOW_TABLE[round % 4];
        draw_glow(want.data() + 1, STRIDE, additions);
        draw_glow_arm(got.data() + 1, STRIDE, additions);
        ASSERT_EQ(got, want) << "round " << round;
    }
}

// The word-at-a-time rise blur must match the vector version over each byte, both into a separate
// plane and in place.
TEST(ArmRows, RisingBlurInWordsEqualsTheVectorShapeApartAndInPlace) {
    Words words;
    // Widths of 1 to 5 words and the plane's 64, so the assembly's pairs
    // leave no word, one word or two for the loop after them.
    for (int width : {4, 8, 12, 16, 20, 256}) {
        SCOPED_TRACE(width);
        // Small widths use 9 rows. The full 256-byte width uses a square 256 by 256 plane.
        const int height = width == 256 ? 256 : 9;
        std::vector<std::uint8_t> source(static_cast<std::size_t>(width) * height);
        for (auto& b : source) b = static_cast<std::uint8_t>(words.next());
        std::vector<std::uint8_t> want(source.size()), got(source.size());
        // The vector form's output is the reference. The in-place run below must reproduce that
        // same output from the original source.
        rise_blur_vectors(source.data(), want.data(), width, height);
        rise_blur_words(source.data(), got.data(), width, height);
        ASSERT_EQ(got, want);
        std::vector<std::uint8_t> in_place(source);
        rise_blur_words(in_place.data(), in_place.data(), width, height);
        ASSERT_EQ(in_place, want) << "in place";
    }
}

// The map covers all 65536 byte positions and the palette all 256 bytes, so any wrapped coordinate
// indexes inside them. 2000 rounds compare the ARM row with the plain row.
TEST(ArmRows, TileRowEqualsThePlainRowAcrossWrappingSteps) {
    Words words;
    std::vector<std::uint8_t> map(256 * 256);
    std::vector<std::uint32_t> palette(256);
    for (auto& b : map) b = static_cast<std::uint8_t>(words.next());
    for (auto& w : palette) w = words.next();
    for (int round = 0; round < 2000; ++round) {
        // Any 32-bit coordinates and steps: they wrap, and only bits 8-15 count.
        std::uint32_t u = words.next(), v = words.next(), du = words.next(), dv = words.next();
        // Every fourth round keeps only the top 12 bits of each step. A step is then at most 4095,
        // which moves the counted bits 8–15 by at most 15 per pixel.
        if (round % 4 == 0) {
            du >>= 20;  // small steps, as the warps make them
            dv >>= 20;
        }
        // Nine words are compared, with the ninth starting equal in both, so a store into it by
        // either row shows up.
        std::uint32_t want[9], got[9];
        want[8] = got[8] = 0xeeeeeeeeu;
        tile_row_by_pixels(want, map.data(), palette.data(), u, v, du, dv);
        tile_row_arm(got, map.data(), palette.data(), u, v, du, dv);
        for (int x = 0; x < 9; ++x) ASSERT_EQ(got[x], want[x]) << "round " << round << " pixel " << x;
    }
}

// fade_table_build runs once before either row. Widths 0 to 259 include the empty row and a length
// that is not a multiple of four.
TEST(ArmRows, FademClutRowEqualsThePlainRow) {
    fade_table_build();
    Words words;
    std::vector<std::uint32_t> palette(256);
    for (auto& w : palette) w = words.next();
    for (int width : {0, 1, 2, 3, 160, 259}) {
        SCOPED_TRACE(width);
        for (int round = 0; round < 20; ++round) {
            std::vector<std::uint8_t> over(width);
            // out has one word more than width, filled with the same random words for both rows,
            // so a write past the row is caught.
            std::vector<std::uint32_t> under(width), out(width + 1);
            for (auto& b : over) b = static_cast<std::uint8_t>(words.next());
            for (auto& w : under) w = words.next();
            for (auto& w : out) w = words.next();
            // Weights rising or falling (the step may wrap below zero).
            std::uint32_t weight = words.next() & 0xffffu;
            // Odd rounds use a rising step of 0–1023. Even rounds negate it as an unsigned number:
            // for example, 5 becomes 0xfffffffb, so adding it lowers the weight by 5 modulo 2^32.
            std::uint32_t step = round % 2 ? words.next() & 0x3ffu : 0u - (words.next() & 0x3ffu);
            std::vector<std::uint32_t> want(out), got(out);
            fadem_row_clut(want.data(), under.data(), over.data(), palette.data(), weight, step, width);
            fadem_row_clut_arm(got.data(), under.data(), over.data(), palette.data(), weight, step, width);
            ASSERT_EQ(got, want) << "round " << round;
            // out may be under: the row is read before it is written.
            std::vector<std::uint32_t> in_place(under), in_place_arm(under);
            fadem_row_clut(in_place.data(), in_place.data(), over.data(), palette.data(), weight, step, width);
            fadem_row_clut_arm(in_place_arm.data(), in_place_arm.data(), over.data(), palette.data(), weight, step,
                               width);
            ASSERT_EQ(in_place_arm, in_place) << "in place, round " << round;
        }
    }
}

// The float operations, out of line with their arguments unknown to the
// optimiser: the soft-float library's calls the fast paths must match.
TARGET_KEEP_ARGUMENTS float plain_add(float a, float b) { return a + b; }
// Like plain_add, kept out of line so its result comes from the compiler's float subtraction.
TARGET_KEEP_ARGUMENTS float plain_sub(float a, float b) { return a - b; }
TARGET_KEEP_ARGUMENTS float plain_mul(float a, float b) { return a * b; }

// With the sign cleared, any pattern above the infinity bits has an all-ones exponent and a
// non-zero fraction. 0x7fc00000 counts; 0x7f800000, infinity, does not.
bool is_nan(std::uint32_t bits) { return (bits & 0x7fffffffu) > 0x7f800000u; }

// The 16-byte buffer holds "0x", eight hex digits and the terminator, 11 bytes in all.
std::string hex(float f) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(float_bits(f)));
    return text;
}

// Compares bits; the message shows the operands.
::testing::AssertionResult same_bits(const char* what, float got, float want, float a, float b) {
    // Equality is on bits, not on float ==. +0 and −0 differ here, and NaN results must match the
    // float operation's NaN bit for bit.
    if (float_bits(got) == float_bits(want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " of " << hex(a) << " and " << hex(b) << ": " << hex(got)
                                         << ", the float operation " << hex(want);
}

// Every form of the add of a and b: both orders, and as subtractions of -b.
::testing::AssertionResult adds_as_floats(float a, float b) {
    // The reference is computed once. The other three forms must all give the same operation's
    // result for their own operand order.
    const float sum = plain_add(a, b);
    // Flipping only the sign bit negates b exactly, including zeros, infinities and NaNs. The
    // float_sub of a and −b must then match plain_sub of the same pair.
    const float minus_b = float_from_bits(float_bits(b) ^ 0x80000000u);
    const float minus_a = float_from_bits(float_bits(a) ^ 0x80000000u);
    auto result = same_bits("add", float_add(a, b), sum, a, b);
    if (result) result = same_bits("add", float_add(b, a), plain_add(b, a), b, a);
    // Each step runs only while every earlier form has matched, so the first mismatch is the one
    // reported.
    if (result) result = same_bits("subtract", float_sub(a, minus_b), plain_sub(a, minus_b), a, minus_b);
    if (result) result = same_bits("subtract", float_sub(b, minus_a), plain_sub(b, minus_a), b, minus_a);
    return result;
}

// The product of a and b with either as the factor.
::testing::AssertionResult multiplies_as_floats(float a, float b) {
    // float_factor prepares one operand for float_mul. Both a and b are tried in that role against
    // the compiler's product.
    auto result = same_bits("multiply", float_mul(float_factor(a), b), plain_mul(a, b), a, b);
    if (result) result = same_bits("multiply", float_mul(float_factor(b), a), plain_mul(b, a), b, a);
    return result;
}

// A float of random sign and fraction with its biased exponent in [low, high].
float float_between(Words& words, int low, int high) {
    const std::uint32_t w = words.next();
    // The modulo gives high − low + 1 choices, so both ends are included. With low 123 and high
    // 135 there are 13 exponents, 123 to 135.
    const std::uint32_t exponent = static_cast<std::uint32_t>(low) + (words.next() % static_cast<std::uint32_t>(high - low + 1));
    // 0x807fffff keeps the random sign and the 23 fraction bits. The chosen exponent fills bits
    // 23–30.
    return float_from_bits((w & 0x807fffffu) | (exponent << 23));
}

// One worked case: the operand bits, the expected result bits, and the description shown in a
// failure's trace.
struct WorkedFloats {
    std::uint32_t a, b, result;
    const char* what;
};

// Each case fixes the expected bits, then adds_as_floats also compares every order and subtraction
// form with the compiler's operations.
TEST(ArmFloats, AddsTheWorkedValuesAsTheFloatAdd) {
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
        // A NaN expectation checks only that the result is some NaN. The bit-for-bit NaN
        // comparison is left to adds_as_floats below.
        if (is_nan(c.result)) {
            EXPECT_TRUE(is_nan(float_bits(float_add(a, b))));
        } else {
            EXPECT_EQ(float_bits(float_add(a, b)), c.result);
            // a minus (−b) must give the same bits as a + b.
            EXPECT_EQ(float_bits(float_sub(a, float_from_bits(c.b ^ 0x80000000u))), c.result);
        }
        EXPECT_TRUE(adds_as_floats(a, b));
    }
}

// Each product is checked with either operand as the factor. Cases with equal operands also check
// float_square.
TEST(ArmFloats, MultipliesTheWorkedValuesAsTheFloatMultiply) {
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
            // float_square takes one operand, so it can be checked against the table only when the
            // two are equal.
            if (c.a == c.b) {
                EXPECT_EQ(float_bits(float_square(a)), c.result);
            }
        }
        EXPECT_TRUE(multiplies_as_floats(a, b));
        // Both operands are squared in every case and compared with the compiler's product,
        // whatever the table's expected value is.
        EXPECT_TRUE(same_bits("square", float_square(a), plain_mul(a, a), a, a));
        EXPECT_TRUE(same_bits("square", float_square(b), plain_mul(b, b), b, b));
    }
}

// Random 32-bit patterns reach every exponent, including subnormals, infinities and NaNs. ASSERT
// stops at the first failing pair, which the message shows in hex.
TEST(ArmFloats, AddAndMultiplyMatchTheFloatOperationsOnRandomBits) {
    Words words;
    for (int i = 0; i < 600000; ++i) {
        const float a = float_from_bits(words.next()), b = float_from_bits(words.next());
        ASSERT_TRUE(adds_as_floats(a, b));
        ASSERT_TRUE(multiplies_as_floats(a, b));
        ASSERT_TRUE(same_bits("square", float_square(a), plain_mul(a, a), a, a));
    }
}

TEST(ArmFloats, AddMatchesTheFloatAddAtNearbyExponents) {
    // Exponents 0 to 40 apart around every binade: the alignment shifts, the
    // cancellations and the rounding carries, at the ends of the range too.
    Words words;
    for (int i = 0; i < 1000000; ++i) {
        const float a = float_from_bits(words.next());
        // apart lies in −20 to 20, 41 values, so b's exponent is within 20 of a's.
        const int apart = static_cast<int>(words.next() % 41) - 20;
        const int exponent = static_cast<int>((float_bits(a) >> 23) & 0xff) + apart;
        // An exponent outside 0–255 has no float. For example, a's exponent 10 with apart −15
        // gives −5, and the draw is skipped.
        if (exponent < 0 || exponent > 255) continue;
        std::uint32_t b_bits = (words.next() & 0x807fffffu) | (static_cast<std::uint32_t>(exponent) << 23);
        // Often a fraction close to a's, for long cancellations and ties.
        if (i % 4 == 0) b_bits = (b_bits & 0xff800000u) | ((float_bits(a) + (words.next() & 0xff)) & 0x007fffffu);
        ASSERT_TRUE(adds_as_floats(a, float_from_bits(b_bits)));
    }
}

TEST(ArmFloats, BallUpdateStepsMatchTheFloatOperationsInTheSwarmsRanges) {
    // Biased exponents: positions and distances up to 512 (127 + 9), down to
    // 1/16; velocities from 2^-12 to 8; pulls from 2^-24 to 2^-4; squared
    // distances up to 2^18; the damping and the inertia as in the show.
    Words words;
    // The two factors are built once and reused for all 400000 draws.
    const FloatFactor damping = float_factor(0.999f);
    const FloatFactor inertia = float_factor(0.8f);
    // Each draw checks the adds, squares and products that a ball update uses, with operands in
    // the ranges above.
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
        // The reference multiplies by the constant 0.999f from which damping was built, so the
        // prepared factor must reproduce the plain float product exactly.
        ASSERT_TRUE(same_bits("damping", float_mul(damping, velocity), plain_mul(0.999f, velocity), 0.999f, velocity));
        ASSERT_TRUE(same_bits("inertia", float_mul(inertia, square), plain_mul(0.8f, square), 0.8f, square));
    }
}

}  // namespace
