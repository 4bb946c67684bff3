// The ARM assembly rows against their plain C++ twins, word for word, on
// pixels that reach every byte value (beyond the six bits too, where the
// formulas let bytes spill) and at widths that leave each possible tail.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/display.h"
#include "effects/background_zoom.h"
#include "effects/combine.h"
#include "effects/crossfade.h"
#include "effects/fades.h"
#include "effects/filters.h"
#include "effects/fire.h"
#include "effects/pixel.h"
#include "effects/swarm.h"
#include "effects/tilefx.h"

#if !defined(TARGET_ARM_ROWS)
#error "the ARM rows' test is built for ARM only"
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

// Pixels whose components stay at most 63 (as the show's pictures do) for
// the clamped add, whose steps assume a sum below 128 per byte.
std::uint32_t six_bit(std::uint32_t w) { return w & COMPONENT_MASK; }

TEST(ArmRows, ScreenRowEqualsTheFourPixelStep) {
    Words words;
    for (int round = 0; round < 64; ++round) {
        std::vector<std::uint32_t> source(PICTURE_WIDTH);
        for (auto& p : source) p = round == 0 ? 0xffffffffu : words.next();
        std::vector<std::uint32_t> want(2 * PICTURE_WIDTH + 4, 0xeeeeeeeeu);
        std::vector<std::uint32_t> got(want);
        screen_row_by_fours(want.data(), source.data());
        screen_row_arm(got.data(), source.data());
        ASSERT_EQ(got, want) << "round " << round;
    }
}

TEST(ArmRows, BackgroundRowEqualsThePlainRowAtEveryTail) {
    Words words;
    std::vector<std::uint8_t> row1(128), row2(128);
    std::vector<std::uint32_t> fade_out(256), fade_in(256);
    for (auto& b : row1) b = static_cast<std::uint8_t>(words.next());
    for (auto& b : row2) b = static_cast<std::uint8_t>(words.next());
    for (auto& w : fade_out) w = words.next();
    for (auto& w : fade_in) w = words.next();
    for (int width : {1, 2, 3, 4, 5, 7, 8, 159, 160, 161, 300}) {
        SCOPED_TRACE(width);
        std::vector<std::int32_t> column1(width), column2(width), pairs(2 * width);
        for (int x = 0; x < width; ++x) {
            column1[x] = static_cast<std::int32_t>(words.next() & 127);
            column2[x] = static_cast<std::int32_t>(words.next() & 127);
            pairs[2 * x] = column1[x];
            pairs[2 * x + 1] = column2[x];
        }
        std::vector<std::uint32_t> want(width + 4, 0xeeeeeeeeu);
        std::vector<std::uint32_t> got(want);
        background_row_by_pixels(want.data(), width, row1.data(), column1.data(), fade_out.data(), row2.data(),
                                 column2.data(), fade_in.data());
        background_row_arm(got.data(), width, row1.data(), row2.data(), pairs.data(), fade_out.data(),
                           fade_in.data());
        ASSERT_EQ(got, want);
    }
}

TEST(ArmRows, ClampedAddEqualsThePixelFormulaInEveryForm) {
    Words words;
    for (int count : {1, 2, 3, 4, 5, 6, 7, 160, 161, 160 * 128}) {
        SCOPED_TRACE(count);
        std::vector<std::uint32_t> a(count + 4), b(count + 4), want(count + 4);
        for (int i = 0; i < count + 4; ++i) {
            a[i] = six_bit(words.next());
            b[i] = six_bit(words.next());
        }
        a[0] = 0x3f3f3f3fu;  // every component at the clamp
        b[0] = 0x3f3f3f3fu;
        for (int i = 0; i < count + 4; ++i) want[i] = i < count ? pixel_add_clamped(a[i], b[i]) : 0xeeeeeeeeu;

        std::vector<std::uint32_t> apart(count + 4, 0xeeeeeeeeu);
        add_clamped_words_arm(a.data(), b.data(), apart.data(), count);
        ASSERT_EQ(apart, want) << "separate";

        std::vector<std::uint32_t> into_a(a);
        add_clamped_words_arm(into_a.data(), b.data(), into_a.data(), count);
        for (int i = count; i < count + 4; ++i) into_a[i] = 0xeeeeeeeeu;
        ASSERT_EQ(into_a, want) << "into the first";

        std::vector<std::uint32_t> into_b(b);
        add_clamped_words_arm(a.data(), into_b.data(), into_b.data(), count);
        for (int i = count; i < count + 4; ++i) into_b[i] = 0xeeeeeeeeu;
        ASSERT_EQ(into_b, want) << "into the second";
    }
}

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
        std::vector<std::uint32_t> in_place(a);
        blur_row_arm(in_place.data(), b.data(), in_place.data(), width);
        want.resize(width);
        ASSERT_EQ(in_place, want) << "in place";
    }
}

TEST(ArmRows, MixRowEqualsThePlainRowAtEveryTail) {
    Words words;
    std::vector<std::uint32_t> weighted1(256), weighted2(256);
    // Table words whose sum with a 6-bit pixel stays below 128 per byte.
    for (auto& w : weighted1) w = words.next() & 0x1f1f1f1fu;
    for (auto& w : weighted2) w = words.next() & 0x1f1f1f1fu;
    for (int width : {1, 2, 3, 4, 5, 7, 128, 160, 161}) {
        SCOPED_TRACE(width);
        std::vector<std::uint8_t> s1(width), s2(width);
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

TEST(ArmRows, RisingBlurInWordsEqualsTheVectorShapeApartAndInPlace) {
    Words words;
    // Widths of 1 to 5 words and the plane's 64, so the assembly's pairs
    // leave no word, one word or two for the loop after them.
    for (int width : {4, 8, 12, 16, 20, 256}) {
        SCOPED_TRACE(width);
        const int height = width == 256 ? 256 : 9;
        std::vector<std::uint8_t> source(static_cast<std::size_t>(width) * height);
        for (auto& b : source) b = static_cast<std::uint8_t>(words.next());
        std::vector<std::uint8_t> want(source.size()), got(source.size());
        rise_blur_vectors(source.data(), want.data(), width, height);
        rise_blur_words(source.data(), got.data(), width, height);
        ASSERT_EQ(got, want);
        std::vector<std::uint8_t> in_place(source);
        rise_blur_words(in_place.data(), in_place.data(), width, height);
        ASSERT_EQ(in_place, want) << "in place";
    }
}

TEST(ArmRows, TileRowEqualsThePlainRowAcrossWrappingSteps) {
    Words words;
    std::vector<std::uint8_t> map(256 * 256);
    std::vector<std::uint32_t> palette(256);
    for (auto& b : map) b = static_cast<std::uint8_t>(words.next());
    for (auto& w : palette) w = words.next();
    for (int round = 0; round < 2000; ++round) {
        // Any 32-bit coordinates and steps: they wrap, and only bits 8-15 count.
        std::uint32_t u = words.next(), v = words.next(), du = words.next(), dv = words.next();
        if (round % 4 == 0) {
            du >>= 20;  // small steps, as the warps make them
            dv >>= 20;
        }
        std::uint32_t want[9], got[9];
        want[8] = got[8] = 0xeeeeeeeeu;
        tile_row_by_pixels(want, map.data(), palette.data(), u, v, du, dv);
        tile_row_arm(got, map.data(), palette.data(), u, v, du, dv);
        for (int x = 0; x < 9; ++x) ASSERT_EQ(got[x], want[x]) << "round " << round << " pixel " << x;
    }
}

TEST(ArmRows, FademClutRowEqualsThePlainRow) {
    fade_table_build();
    Words words;
    std::vector<std::uint32_t> palette(256);
    for (auto& w : palette) w = words.next();
    for (int width : {0, 1, 2, 3, 160, 259}) {
        SCOPED_TRACE(width);
        for (int round = 0; round < 20; ++round) {
            std::vector<std::uint8_t> over(width);
            std::vector<std::uint32_t> under(width), out(width + 1);
            for (auto& b : over) b = static_cast<std::uint8_t>(words.next());
            for (auto& w : under) w = words.next();
            for (auto& w : out) w = words.next();
            // Weights rising or falling (the step may wrap below zero).
            std::uint32_t weight = words.next() & 0xffffu;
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

}  // namespace
