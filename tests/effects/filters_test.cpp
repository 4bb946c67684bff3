// Blur and edge filters: worked rows, a per-component check of the box blur,
// filtering in place against a separate destination, and the messages.
#include "effects/filters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/test_support.h"

namespace {

// The screen size; the death test sets it against pictures 128 wide or 64 rows high to reach the
// size checks.
constexpr int W = 160;
constexpr int H = 128;

// The filters take a single source, so the second source is null; the state and times are fixed
// values, the same for every call here.
void render(EffectRender effect, Bitmap* src, Bitmap* dst) { effect(1, src, nullptr, dst, 0, 1); }

// The same component value in red, green and blue.
std::uint32_t grey(std::uint32_t c) { return rgb18(c, c, c); }

// The seed makes the picture the same on every run, and % 64 keeps each component below 64, like
// the colours of the worked tests.
void fill_random(const TestPicture& picture, unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < picture->width * picture->height; ++i) {
        pixels32(picture)[i] = rgb18(random() % 64, random() % 64, random() % 64);
    }
}

TEST(FiltersTest, SimpleblurOfOneColour) {
    const std::uint32_t colour = rgb18(63, 33, 1);
    const std::uint32_t first_column = rgb18(31, 16, 0);  // floor(2c / 4)
    for (bool in_place : {false, true}) {
        TestPicture src(W, H, DEPTH_TRUECOLOR), separate(W, H, DEPTH_TRUECOLOR);
        src.fill(colour);
        // grey(9) marks pixels the blur never wrote, so on a separate destination it shows that
        // the first and last rows really are written as 0.
        separate.fill(grey(9));
        const TestPicture& dst = in_place ? src : separate;
        render(Simpleblur_render, src, dst);
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Rows 0 and H - 1 must be the whole word 0; column 0 sums only the pixel and the
                // one below, since its left neighbours count as 0: 2 x 63 / 4 = 31, 2 x 33 / 4 =
                // 16, 2 x 1 / 4 = 0.
                std::uint32_t expected = (y == 0 || y == H - 1) ? 0 : x == 0 ? first_column : colour;
                wrong += dst.word(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << (in_place ? "in place" : "separate");
    }
}

TEST(FiltersTest, SimpleblurAveragesTwoByTwoPerComponentAndInPlaceEqualsSeparate) {
    // The screen width and an odd one.
    for (int width : {W, 37}) {
        // Nine rows keep y + 1 inside the picture for the checked rows 1 to 7, and the odd width
        // 37 is checked as well as 160.
        TestPicture src(width, 9, DEPTH_TRUECOLOR), dst(width, 9, DEPTH_TRUECOLOR);
        fill_random(src, 11);
        render(Simpleblur_render, src, dst);
        int wrong = 0;
        for (int y = 1; y < 8; ++y) {
            for (int x = 0; x < width; ++x) {
                // Shifts 8, 16 and 24 take the three colour bytes; the low byte is not checked.
                for (int shift = 8; shift < 32; shift += 8) {
                    auto c = [&](int cx, int cy) { return cx < 0 ? 0u : (src.word(cx, cy) >> shift) & 0xff; };
                    std::uint32_t sum = c(x - 1, y) + c(x, y) + c(x - 1, y + 1) + c(x, y + 1);
                    // The division truncates: 63 + 62 + 0 + 1 = 126 gives 31.
                    wrong += ((dst.word(x, y) >> shift) & 0xff) != sum / 4;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << width;
        // The in-place run must give the same bytes as the separate one over the whole picture,
        // rows 0 and 8 included.
        render(Simpleblur_render, src, src);
        EXPECT_EQ(0, std::memcmp(src->pixels, dst->pixels, static_cast<std::size_t>(width) * 9 * 4)) << width;
    }
}

TEST(FiltersTest, StripeblurSmearsBothWaysAndLeavesTheLastRow) {
    const std::uint32_t row[8] = {0, 0, 63, 0, 0, 0, 0, 0};
    // The peak of 63 at column 2 spreads to both sides, falling off to 0 by column 7.
    const std::uint32_t expected[8] = {3, 5, 7, 5, 3, 2, 1, 0};
    for (bool in_place : {false, true}) {
        TestPicture src(8, 3, DEPTH_TRUECOLOR), separate(8, 3, DEPTH_TRUECOLOR);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 8; ++x) src.word(x, y) = grey(row[x]);
        }
        // grey(9) shows that a separate destination's last row is never written.
        separate.fill(grey(9));
        const TestPicture& dst = in_place ? src : separate;
        render(Stripeblur_render, src, dst);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.word(x, y), grey(expected[x])) << x << "," << y;
        }
        // The last row keeps what was there: the source row in place, grey(9) otherwise.
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.word(x, 2), in_place ? grey(row[x]) : grey(9)) << x;
    }
}

TEST(FiltersTest, EdgedetShowsDoubledDropsOnly) {
    struct Case {
        std::uint32_t row[4];
        std::uint32_t expected[4];
    };
    // Each output compares the pixel two columns to the left with this one: 2 x (63 - 55) = 16 at
    // column 2, 2 x (63 - 60) = 6 at column 3, and 2 x 40 = 80 clamps to 63.
    const Case cases[] = {
        {{50, 50, 10, 10}, {0, 0, 63, 63}},  // a drop of 40, doubled and clamped
        {{10, 10, 50, 50}, {0, 0, 0, 0}},    // a rise shows nothing
        {{63, 63, 55, 60}, {0, 0, 16, 6}},   // columns 0 and 1 are always black
    };
    for (const Case& c : cases) {
        for (bool in_place : {false, true}) {
            TestPicture src(4, 2, DEPTH_TRUECOLOR), separate(4, 2, DEPTH_TRUECOLOR);
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 4; ++x) src.word(x, y) = grey(c.row[x]);
            }
            const TestPicture& dst = in_place ? src : separate;
            render(edgedet_render, src, dst);
            // Both rows hold the same input, so both must give the same output.
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.word(x, y), grey(c.expected[x])) << x << "," << y;
            }
        }
    }
}

TEST(FiltersTest, EdgedetKeepsTheBorrowOfTheWholeWordSubtraction) {
    TestPicture src(3, 1, DEPTH_TRUECOLOR), dst(3, 1, DEPTH_TRUECOLOR);
    // Red rises by one, so green, which drops by 20, loses one to the borrow.
    src.word(0, 0) = rgb18(10, 30, 0);
    src.word(2, 0) = rgb18(11, 10, 0);
    render(edgedet_render, src, dst);
    // Green: 30 - 10 = 20, less the borrow is 19, doubled to 38; red, which rises, shows 0.
    EXPECT_EQ(dst.word(2, 0), rgb18(0, 38, 0));
}

TEST(FiltersTest, InPlaceEqualsSeparateOnRandomPictures) {
    // Simpleblur's in-place run is compared in its own test.
    for (EffectRender effect : {Stripeblur_render, edgedet_render}) {
        TestPicture src(W, H, DEPTH_TRUECOLOR), dst(W, H, DEPTH_TRUECOLOR);
        fill_random(src, 3);
        // Stripeblur leaves the last row: start the separate picture equal.
        std::memcpy(dst->pixels, src->pixels, W * H * 4);
        render(effect, src, dst);
        render(effect, src, src);
        EXPECT_EQ(0, std::memcmp(src->pixels, dst->pixels, W * H * 4));
    }
}

TEST(FiltersDeathTest, SizeThenDepthMessages) {
    struct Case {
        EffectRender render;
        const char* size_message;
        const char* depth_message;
    };
    const Case cases[] = {
        {Simpleblur_render, "Simpleblur wrong bitmapsize", "simpleblur, wrong depth!"},
        {Stripeblur_render, "Stripeblur wrong bitmapsize", "stripeblur, wrong depth!"},
        {edgedet_render, "edgedet wrong bitmapsize", "edgedet, wrong depth!"},
    };
    TestPicture screen(W, H, DEPTH_TRUECOLOR), square(128, 128, DEPTH_TRUECOLOR);
    TestPicture clut(W, H, DEPTH_CLUT), square_clut(128, 128, DEPTH_CLUT), short_screen(W, 64, DEPTH_TRUECOLOR);
    // Size is checked before depth: square against clut has both wrong and gives the size message,
    // while screen against clut, the same size, gives the depth message.
    for (const Case& c : cases) {
        EXPECT_FATAL(render(c.render, square, screen), c.size_message);
        EXPECT_FATAL(render(c.render, square, clut), c.size_message);
        // A destination with fewer rows than the source would be overrun.
        EXPECT_FATAL(render(c.render, screen, short_screen), c.size_message);
        EXPECT_FATAL(render(c.render, screen, clut), c.depth_message);
        // A clut source is refused as well as a clut destination.
        EXPECT_FATAL(render(c.render, square_clut, square), c.depth_message);
    }
}

}  // namespace
