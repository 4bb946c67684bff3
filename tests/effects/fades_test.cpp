// Fades: the fade table, xfade on both depths, the mask of shadem and the
// blend of fadem, and every check.
#include "effects/fades.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 128;

// Mask rates that, with t = 0.5 (elapsed 1 of 2), put every corner at a
// known weight: the swing A = 127 sin(1.57) is just below 127, and
// sinf(0.5 * rate) is 0, 1 or -1.
constexpr float RATE_ZERO = 0.0f;              // weight trunc(254 - A) = 127
constexpr float RATE_UP = 3.14159274f;         // sinf(pi / 2) = 1: weight 254
constexpr float RATE_DOWN = 9.42477798f;       // sinf(3 pi / 2) = -1: weight 0

int fade_entry(int w, int j) { return fade_table[w * 256 + j]; }

class FadesTest : public ::testing::Test {
protected:
    void SetUp() override { fade_table_build(); }
};

TEST_F(FadesTest, FadeTableHoldsTruncatedProducts) {
    struct Case {
        int w, j, value;
    } cases[] = {
        {128, 191, 31},  {128, 65, -31}, {254, 191, 62}, {254, 65, -62}, {255, 65, -62},
        {255, 191, 62},  {64, 138, 2},   {64, 118, -2},  {0, 191, 0},    {200, 128, 0},
        {128, 255, 63},  {255, 0, -127},
    };
    for (const Case& c : cases) EXPECT_EQ(fade_entry(c.w, c.j), c.value) << c.w << "," << c.j;
    // Built once: a second call keeps the same table.
    std::int8_t* table = fade_table;
    fade_table_build();
    EXPECT_EQ(fade_table, table);
}

// fadem over truecolor pictures with every weight the same; a and b are red
// channels of src1 and src2, the other channels are fixed.
struct BlendCase {
    const char* weight_name;
    MaskParams mask;
    int elapsed, duration;
    int a, b, expected;
};

TEST_F(FadesTest, FademBlendsEachChannelByTheMaskWeight) {
    const MaskParams all_zero = {RATE_ZERO, RATE_ZERO, RATE_ZERO, RATE_ZERO};
    const MaskParams all_down = {RATE_DOWN, RATE_DOWN, RATE_DOWN, RATE_DOWN};
    // t = 0.45: A = 127 sin(1.413) = 125.44, weight trunc(254 - 125.44) = 128.
    const BlendCase cases[] = {
        {"128", all_zero, 45, 100, 40, 10, 25},  {"128", all_zero, 45, 100, 10, 40, 25},
        {"254", all_zero, 0, 100, 0, 63, 62},    {"254", all_zero, 0, 100, 63, 0, 1},
        {"254", all_zero, 0, 100, 33, 33, 33},   {"0", all_down, 1, 2, 40, 10, 40},
        {"0", all_down, 1, 2, 0, 63, 0},
        // Bytes above 63 wrap mod 256: column (128 + 10 - 200) mod 256 = 194,
        // 200 + trunc(128 x 66 / 256) = 233; column 128 + 255 - 0 - 256 = 127,
        // 0 + trunc(128 x -1 / 256) = 0; column 128 + 250 - 5 - 256 = 117,
        // 5 + trunc(254 x -11 / 256) = 5 - 10.
        {"128", all_zero, 45, 100, 200, 10, 233}, {"128", all_zero, 45, 100, 0, 255, 0},
        {"254", all_zero, 0, 100, 5, 250, 251},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight_name << ", a " << c.a << ", b " << c.b);
        TestPicture over(WIDTH, HEIGHT, DEPTH_TRUECOLOR), under(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
        over.fill(rgb18(c.a, 5, 63));
        under.fill(rgb18(c.b, 5, 63));
        MaskParams mask = c.mask;
        EffectState state = fadem_init(&mask, over, under, c.duration);
        fadem_render(state, over, under, under, c.elapsed, c.duration);
        for (int y = 0; y < HEIGHT; y += 9) {
            for (int x = 0; x < WIDTH; x += 7) ASSERT_EQ(red_of(under.word(x, y)), std::uint32_t(c.expected));
        }
        EXPECT_EQ(under.word(WIDTH - 1, HEIGHT - 1), rgb18(c.expected, 5, 63));
    }
}

// Every byte pair in every channel (the palette case: every palette entry
// over varied bytes), under weights that change along and down the rows (the
// weights are shadem's with the same mask): each channel must be
// a + table[w][128 + b - a], mod 256, and the X byte dst's own.
TEST_F(FadesTest, FademMatchesTheFadeTableForEveryBytePair) {
    constexpr int SIDE = 256;
    MaskParams mask = {13, 223, 45, 24};
    TestPicture weights(SIDE, SIDE, DEPTH_CLUT);
    shadem_render(shadem_init(&mask, nullptr, nullptr, 1000), nullptr, nullptr, weights, 377, 1000);
    for (int depth : {DEPTH_TRUECOLOR, DEPTH_CLUT}) {
        SCOPED_TRACE(testing::Message() << "src1 depth " << depth);
        TestPicture over(SIDE, SIDE, depth), under(SIDE, SIDE, DEPTH_TRUECOLOR), out(SIDE, SIDE, DEPTH_TRUECOLOR);
        if (depth == DEPTH_CLUT) {
            for (int k = 0; k < 256; ++k) over->palette[k] = rgb18(k, (k * 37) & 255, 255 - k) | 0x5a;
        }
        auto over_word = [&](int x, int y) {
            return depth == DEPTH_CLUT ? over->palette[over.index(x, y)] : over.word(x, y);
        };
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                under.word(x, y) = rgb18(y, x ^ 0x55, 255 - x) | 0xa5;
                if (depth == DEPTH_TRUECOLOR) {
                    over.word(x, y) = rgb18(x, y, (x + y) & 255) | 0x5a;
                } else {
                    over.index(x, y) = static_cast<std::uint8_t>(x + 3 * y);
                }
            }
        }
        out.fill(0x3c);
        fadem_render(fadem_init(&mask, over, under, 1000), over, under, out, 377, 1000);
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                std::uint32_t a = over_word(x, y), b = under.word(x, y), expected = 0x3c;
                for (int shift = 8; shift < 32; shift += 8) {
                    std::uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
                    int column = static_cast<int>((128 + cb - ca) & 255);
                    std::uint32_t blended = ca + static_cast<std::uint32_t>(fade_entry(weights.index(x, y), column));
                    expected |= (blended & 255) << shift;
                }
                ASSERT_EQ(out.word(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_F(FadesTest, FademReadsAClutSourceThroughItsPaletteAndKeepsTheXByte) {
    TestPicture over(WIDTH, HEIGHT, DEPTH_CLUT);
    TestPicture under(WIDTH, HEIGHT, DEPTH_TRUECOLOR), out(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
    over->palette[3] = rgb18(63, 0, 20);
    over.fill(3);
    under.fill(rgb18(0, 63, 20));
    out.fill(0x2a);
    MaskParams mask = {RATE_ZERO, RATE_ZERO, RATE_ZERO, RATE_ZERO};
    EffectState state = fadem_init(&mask, over, under, 100);
    fadem_render(state, over, under, out, 45, 100);  // weight 128 everywhere
    // 63 + trunc(128 * -63 / 256) = 32; 0 + trunc(128 * 63 / 256) = 31.
    EXPECT_EQ(out.word(10, 10), rgb18(32, 31, 20) | 0x2a);
}

TEST_F(FadesTest, ShademAtTheStartFillsWith254) {
    TestPicture mask_picture(WIDTH, HEIGHT, DEPTH_CLUT);
    MaskParams mask = {13, 223, 45, 24};
    EffectState state = shadem_init(&mask, nullptr, nullptr, 1000000);
    EXPECT_EQ(state, reinterpret_cast<EffectState>(&mask));
    shadem_render(state, nullptr, nullptr, mask_picture, 0, 1000000);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) ASSERT_EQ(mask_picture.index(x, y), 254) << x << "," << y;
}

TEST_F(FadesTest, ShademSteps88WeightsAlongRowsAndEdgesDownTheRows) {
    // t = 0.5, width 127: top-left 127, top-right 0, bottom-left 254. The top
    // row starts at 127 x 256 and steps by trunc(-127 / 128 x 256) = -254;
    // the left weight grows by 127 / 126 per row (the width is the divisor).
    TestPicture mask_picture(127, 4, DEPTH_CLUT);
    MaskParams mask = {RATE_ZERO, RATE_UP, RATE_DOWN, RATE_DOWN};
    shadem_render(shadem_init(&mask, nullptr, nullptr, 2), nullptr, nullptr, mask_picture, 1, 2);
    struct Case {
        int x, y, weight;
    } cases[] = {{0, 0, 127}, {1, 0, 126}, {64, 0, 63}, {126, 0, 1}, {0, 1, 128}, {0, 2, 129}};
    for (const Case& c : cases) EXPECT_EQ(mask_picture.index(c.x, c.y), c.weight) << c.x << "," << c.y;
}

TEST_F(FadesTest, XfadeStartsAtSrc1AndMovesTowardSrc2) {
    struct Case {
        int depth;
        int elapsed;
        int a, b, expected;
    } cases[] = {
        {DEPTH_CLUT, 0, 63, 0, 63},       {DEPTH_CLUT, 0, 17, 40, 17},      {DEPTH_CLUT, 500, 63, 0, 32},
        {DEPTH_CLUT, 500, 0, 63, 31},     {DEPTH_TRUECOLOR, 0, 63, 0, 63},  {DEPTH_TRUECOLOR, 0, 17, 40, 17},
        {DEPTH_TRUECOLOR, 500, 63, 0, 32}, {DEPTH_TRUECOLOR, 500, 0, 63, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", elapsed " << c.elapsed << ", " << c.a << " to "
                                        << c.b);
        TestPicture from(8, 4, c.depth), to(8, 4, c.depth), out(8, 4, DEPTH_TRUECOLOR);
        if (c.depth == DEPTH_CLUT) {
            from->palette[9] = rgb18(c.a, c.b, 21);
            to->palette[4] = rgb18(c.b, c.a, 21);
            from.fill(9);
            to.fill(4);
        } else {
            from.fill(rgb18(c.a, c.b, 21));
            to.fill(rgb18(c.b, c.a, 21));
        }
        out.fill(0x15);
        EffectState state = xfade_init(nullptr, from, to, 1000);
        EXPECT_EQ(state, 1000);
        xfade_render(state, from, to, out, c.elapsed, 1000);
        // The palette path writes whole words (X from the palettes, here 0);
        // the truecolor path keeps the destination's X byte.
        std::uint32_t x_byte = c.depth == DEPTH_CLUT ? 0 : 0x15;
        int other = c.a + c.b - c.expected;  // the mirrored channel moves the other way
        EXPECT_EQ(out.word(7, 3), rgb18(c.expected, other, 21) | x_byte);
    }
}

TEST_F(FadesTest, ChecksStopWithTheirMessages) {
    TestPicture clut(WIDTH, HEIGHT, DEPTH_CLUT), clut2(WIDTH, HEIGHT, DEPTH_CLUT);
    TestPicture tc(WIDTH, HEIGHT, DEPTH_TRUECOLOR), tc2(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
    TestPicture small_tc(WIDTH, HEIGHT / 2, DEPTH_TRUECOLOR);
    TestPicture odd(WIDTH, HEIGHT, 16), odd2(WIDTH, HEIGHT, 16);
    MaskParams mask = {13, 223, 45, 24};
    EffectState m = reinterpret_cast<EffectState>(&mask);

    EXPECT_FATAL(xfade_render(1000, tc, tc2, small_tc, 0, 1000), "xfade all pic must have the same size");
    EXPECT_FATAL(xfade_render(1000, tc, nullptr, tc2, 0, 1000), "xfade all pic must have the same size");
    EXPECT_FATAL(xfade_render(1000, clut, tc, tc2, 0, 1000), "xfade source pics must have the same bpp");
    EXPECT_FATAL(xfade_render(1000, clut, clut2, clut, 0, 1000), "xfade dest pic must habe 18Bit");
    EXPECT_FATAL(xfade_render(1000, odd, odd2, tc, 0, 1000), "xfade check bitmaps");

    EXPECT_FATAL(shadem_render(m, nullptr, nullptr, tc, 0, 1000), "shadem dest pic1 must be 8bit!!");

    EXPECT_FATAL(fadem_render(m, clut, clut2, tc, 0, 1000), "fadem all sourcepic1 and destpic must be 18bit");
    EXPECT_FATAL(fadem_render(m, clut, tc, clut2, 0, 1000), "fadem all sourcepic1 and destpic must be 18bit");
    EXPECT_FATAL(fadem_render(m, clut, tc, small_tc, 0, 1000), "fadem all pics must have the same size");
    EXPECT_FATAL(fadem_render(m, nullptr, tc, tc2, 0, 1000), "fadem all pics must have the same size");
}

}  // namespace
