// Rain: the write limit, the square brush, the halved palette, the colour
// addition and the checks.
#include "effects/fire.h"
#include "effects/rain.h"

#include <gtest/gtest.h>

#include "effects/plane3d.h"
#include "support/test_support.h"

namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 128;

class RainTest : public ::testing::Test {
protected:
    void SetUp() override {
        lfsr_reset();
        rain_reset();
        for (int i = 0; i < 256; ++i) source->palette[i] = rgb18(i >> 2, i >> 3, 1);
    }
    TestPicture source{WIDTH, HEIGHT, DEPTH_CLUT};
    TestPicture screen{WIDTH, HEIGHT, DEPTH_TRUECOLOR};
};

TEST_F(RainTest, SparklesAndBrushesStayAboveTheLastFourRows) {
    EffectState state = rain_init(nullptr, source, nullptr, 0);
    EXPECT_EQ(state, -1);
    // The drops start anywhere in rows 0..127 and wander off the bottom and
    // back, so over many frames some sit beyond the write limit.
    int lit = 0;
    for (int frame = 0; frame < 200; ++frame) {
        rain_render(state, source, nullptr, screen, 0, 0);
        for (int y = HEIGHT - 4; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) ASSERT_EQ(source.index(x, y), 0) << x << "," << y << " frame " << frame;
        }
    }
    for (int y = 1; y < HEIGHT - 4; ++y)
        for (int x = 0; x < WIDTH; ++x) lit += source.index(x, y) != 0;
    EXPECT_GT(lit, 1000);
    for (int x = 0; x < WIDTH; ++x) EXPECT_EQ(source.index(x, 0), 0);
}

TEST_F(RainTest, BrushIsAFourByFourSquare) {
    rain_init(nullptr, source, nullptr, 0);
    for (Drop& d : drops) d = {100, 20, 50 * WIDTH, 0, 0};  // row 50, column 20, standing still
    rain_render(-1, source, nullptr, screen, 0, 0);
    // Rows 50..53, columns 20..23 painted, then one blur pass, by hand.
    const int expected[7][8] = {
        // columns 18 .. 25
        {0, 0, 0, 0, 0, 0, 0, 0},            // row 48
        {0, 63, 127, 127, 127, 63, 0, 0},    // row 49
        {0, 63, 191, 255, 255, 191, 63, 0},  // row 50
        {0, 63, 191, 255, 255, 191, 63, 0},  // row 51
        {0, 63, 191, 255, 255, 191, 63, 0},  // row 52
        {0, 0, 63, 127, 127, 127, 63, 0},    // row 53
        {0, 0, 0, 0, 0, 0, 0, 0},            // row 54
    };
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 8; ++c) EXPECT_EQ(source.index(18 + c, 48 + r), expected[r][c]) << 18 + c << "," << 48 + r;
    }
}

TEST_F(RainTest, ColoursAreAddedWithSaturationAndIndexZeroShowsEntryOne) {
    source->palette[1] = rgb18(40, 20, 10);
    rain_init(nullptr, source, nullptr, 0);
    EXPECT_EQ(source->palette[1], rgb18(20, 10, 5));
    screen.fill(rgb18(50, 63, 0));
    rain_render(-1, source, nullptr, screen, 0, 0);
    // Row 0 is 0 after the blur: index 0, which now carries entry 1.
    EXPECT_EQ(source->palette[0], rgb18(20, 10, 5));
    EXPECT_EQ(screen.word(0, 0), rgb18(63, 63, 5));
    EXPECT_EQ(screen.word(WIDTH - 1, HEIGHT - 1), rgb18(63, 63, 5));
}

TEST_F(RainTest, EachInitHalvesThePaletteAgain) {
    source->palette[7] = rgb18(63, 40, 7);
    rain_init(nullptr, source, nullptr, 0);
    EXPECT_EQ(source->palette[7], rgb18(31, 20, 3));
    rain_init(nullptr, source, nullptr, 0);
    EXPECT_EQ(source->palette[7], rgb18(15, 10, 1));
}

TEST_F(RainTest, ChecksStopWithTheirMessages) {
    TestPicture wrong_size(WIDTH, HEIGHT - 1, DEPTH_TRUECOLOR);
    TestPicture clut_screen(WIDTH, HEIGHT, DEPTH_CLUT);
    TestPicture truecolor_source(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
    EXPECT_FATAL(rain_render(-1, source, nullptr, wrong_size, 0, 0), "rain all pics must have same size!!");
    EXPECT_FATAL(rain_render(-1, source, nullptr, nullptr, 0, 0), "rain all pics must have same size!!");
    EXPECT_FATAL(rain_render(-1, source, nullptr, clut_screen, 0, 0), "rain dest pic1 must be 18bit!!");
    EXPECT_FATAL(rain_render(-1, truecolor_source, nullptr, screen, 0, 0), "rain source1 must be 8bit!!");
    // A truecolor source has no palette to halve.
    EXPECT_FATAL(rain_init(nullptr, truecolor_source, nullptr, 0), "rain source1 must be 8bit!!");
}

}  // namespace
