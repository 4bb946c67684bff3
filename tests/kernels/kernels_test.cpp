// Worked values of the row kernels, each on its reference and on the
// target's shape: the words the show's formulas give, by hand, at widths
// around the shapes' steps, with a guard word after the row. (The checker
// beside this file holds the shapes to the references on random inputs.)
#include "kernels/kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kernels/pixel.h"

namespace {

constexpr std::uint32_t GUARD = 0xeeeeeeeeu;
constexpr std::int32_t PICTURE_WIDTH = 160;

// A packed truecolor pixel: red, green and blue in bytes 1, 2 and 3.
constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return (red << 8) | (green << 16) | (blue << 24);
}
std::uint32_t clamp63(std::uint32_t v) { return v > 63 ? 63 : v; }

// The reference and the target's shape of one kernel, for a table of cases.
template <class Kernel>
struct Shapes {
    const char* name;
    Kernel* kernel;
};
template <class Kernel>
std::vector<Shapes<Kernel>> both(Kernel* reference, Kernel* target) {
    return {{"reference", reference}, {"target's", target}};
}

TEST(Kernels, ScreenRowGivesTheWorkedWords) {
    struct Case {
        std::uint32_t pixel, word;
    } cases[] = {
        {0x00000000u, 0x00000000u},  // black
        {0x3f3f3f00u, 0x00fcfcfcu},  // white: 63 -> 252 per component
        {0x0000003fu, 0x00000000u},  // byte 0 carries no colour
        {0x03020100u, 0x0004080cu},  // components 1, 2, 3 in bytes 1, 2, 3
        {0xffffffffu, 0x03fffffcu},  // bytes beyond 6 bits spill upwards, as the formula says
    };
    std::vector<std::uint32_t> source(PICTURE_WIDTH);
    for (int x = 0; x < PICTURE_WIDTH; ++x) source[x] = cases[x % 5].pixel;
    for (const auto& shape : both(screen_row_c, screen_row)) {
        SCOPED_TRACE(shape.name);
        std::vector<std::uint32_t> row(2 * PICTURE_WIDTH + 1, GUARD);
        shape.kernel(row.data(), source.data());
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            EXPECT_EQ(row[2 * x], cases[x % 5].word) << x;
            EXPECT_EQ(row[2 * x + 1], cases[x % 5].word) << x;
        }
        EXPECT_EQ(row[2 * PICTURE_WIDTH], GUARD);
    }
}

// A 16-bit framebuffer's word holds the pixel twice in RGB565: the top five
// bits of the screen's 8-bit red and blue, the top six of its green.
TEST(Kernels, ScreenRow565GivesTheWorkedWords) {
    struct Case {
        std::uint32_t pixel, word;
    } cases[] = {
        {0x00000000u, 0x00000000u},  // black
        {0x3f3f3f00u, 0xffffffffu},  // white: 252 keeps all of each field
        {0x00003f00u, 0xf800f800u},  // red 63
        {0x003f0000u, 0x07e007e0u},  // green 63
        {0x3f000000u, 0x001f001fu},  // blue 63
        {0x0000003fu, 0x00000000u},  // byte 0 carries no colour
        {0x02010200u, 0x08210821u},  // red 2 (8), green 1 (4), blue 2 (8): the lowest bits kept
        {0x03020100u, 0x00410041u},  // red 1 and blue 3 (4, 12) fall below five bits
        {0xffffffffu, 0xffffffffu},  // bytes beyond 6 bits: the 32-bit word's fields
    };
    constexpr int CASES = sizeof cases / sizeof cases[0];
    std::vector<std::uint32_t> source(PICTURE_WIDTH);
    for (int x = 0; x < PICTURE_WIDTH; ++x) source[x] = cases[x % CASES].pixel;
    for (const auto& shape : both(screen_row_565_c, screen_row_565)) {
        SCOPED_TRACE(shape.name);
        std::vector<std::uint32_t> row(PICTURE_WIDTH + 1, GUARD);
        shape.kernel(row.data(), source.data());
        for (int x = 0; x < PICTURE_WIDTH; ++x) EXPECT_EQ(row[x], cases[x % CASES].word) << x;
        EXPECT_EQ(row[PICTURE_WIDTH], GUARD);
    }
}

// Pixel x adds red x and blue 50 onto red 5, green x, blue 20, so red clamps
// at 63 from x = 59 on and blue always does.
TEST(Kernels, AddColourRowClampsLikeWorkedPixels) {
    std::uint32_t table[256];
    for (std::uint32_t i = 0; i < 256; ++i) table[i] = rgb(i & 63, 0, 50);
    for (const auto& shape : both(add_colour_row_c, add_colour_row)) {
        for (std::int32_t width : {1, 15, 16, 37, 64}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", width " << width);
            std::uint8_t s[64];
            std::uint32_t d[65];
            for (std::uint32_t x = 0; x < 64; ++x) {
                s[x] = static_cast<std::uint8_t>(x);
                d[x] = rgb(5, x, 20);
            }
            d[64] = GUARD;
            shape.kernel(s, d, width, table);
            for (std::uint32_t x = 0; x < 64; ++x) {
                const std::uint32_t expected =
                    static_cast<std::int32_t>(x) < width ? rgb(clamp63(x + 5), x, 63) : rgb(5, x, 20);
                ASSERT_EQ(d[x], expected) << x;
            }
            EXPECT_EQ(d[64], GUARD);
        }
    }
}

// Sixteen blank indices where the blank adds nothing still clamp the
// destination: bytes beyond six bits become 63 or keep their low six bits.
TEST(Kernels, AddColourRowClampsUnderABlankRun) {
    std::uint32_t table[256] = {};
    table[1] = rgb(1, 1, 1);
    for (const auto& shape : both(add_colour_row_c, add_colour_row)) {
        SCOPED_TRACE(shape.name);
        std::uint8_t s[32] = {};
        s[20] = 1;
        std::uint32_t d[33];
        for (auto& w : d) w = 0x7f80413fu;
        d[32] = GUARD;
        shape.kernel(s, d, 32, table);
        // Bytes 0x3f, 0x41, 0x80, 0x7f (X, red, green, blue) keep 63, become 63
        // (bit 6), 0 and 63; where 1 is added, 0x42, 0x81 and 0x80 become 63,
        // 1 and 0.
        for (int x = 0; x < 32; ++x) EXPECT_EQ(d[x], x == 20 ? 0x00013f3fu : 0x3f003f3fu) << x;
        EXPECT_EQ(d[32], GUARD);
    }
}

// Pixel x mixes red x from the first table with green 2x (63 from 32 on)
// from the second onto red 5, green x, blue 10, so red and green clamp at 63
// from x = 59 and x = 21 on, and blue (20 + 40 + 10) always does.
TEST(Kernels, MixRowMixesAndClampsLikeWorkedPixels) {
    std::uint32_t table1[256], table2[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        table1[i] = rgb(i & 63, 0, 20);
        table2[i] = rgb(0, i < 32 ? 2 * i : 63, 40);
    }
    for (const auto& shape : both(mix_row_c, mix_row)) {
        for (std::int32_t width : {1, 15, 16, 37, 64}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", width " << width);
            std::uint8_t s1[64], s2[64];
            std::uint32_t d[65];
            for (std::uint32_t x = 0; x < 64; ++x) {
                s1[x] = static_cast<std::uint8_t>(x);
                s2[x] = static_cast<std::uint8_t>(x);
                d[x] = rgb(5, x, 10);
            }
            d[64] = GUARD;
            shape.kernel(s1, s2, d, width, table1, table2);
            for (std::uint32_t x = 0; x < 64; ++x) {
                const std::uint32_t expected =
                    static_cast<std::int32_t>(x) < width ? rgb(clamp63(x + 5), clamp63(3 * x), 63) : rgb(5, x, 10);
                ASSERT_EQ(d[x], expected) << x;
            }
            EXPECT_EQ(d[64], GUARD);
        }
    }
}

// A run blank in the first picture only still adds the second picture's
// colours: only where both are blank (and both tables' entry 0 is zero) is
// there nothing to add.
TEST(Kernels, MixRowAddsTheOtherPictureUnderARunBlankInOne) {
    std::uint32_t table1[256] = {}, table2[256] = {};
    table1[7] = rgb(10, 0, 0);
    table2[9] = rgb(0, 20, 0);
    for (const auto& shape : both(mix_row_c, mix_row)) {
        SCOPED_TRACE(shape.name);
        std::uint8_t s1[48] = {}, s2[48] = {};
        for (int x = 16; x < 32; ++x) s2[x] = 9;   // blank in the first picture only
        for (int x = 32; x < 48; ++x) s1[x] = 7;   // blank in the second only
        std::uint32_t d[49];
        for (auto& w : d) w = rgb(1, 2, 3);
        d[48] = GUARD;
        shape.kernel(s1, s2, d, 48, table1, table2);
        for (int x = 0; x < 48; ++x) {
            const std::uint32_t expected = x < 16 ? rgb(1, 2, 3) : x < 32 ? rgb(1, 22, 3) : rgb(11, 2, 3);
            ASSERT_EQ(d[x], expected) << x;
        }
        EXPECT_EQ(d[48], GUARD);
    }
}

TEST(Kernels, DrawGlowAddsNineClampedWords) {
    const std::uint32_t additions[9] = {rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0), rgb(0, 4, 0), rgb(63, 63, 63),
                                        rgb(0, 6, 0), rgb(0, 0, 7), rgb(0, 0, 8), rgb(0, 0, 9)};
    for (const auto& shape : both(draw_glow_c, draw_glow)) {
        SCOPED_TRACE(shape.name);
        // Rows of 5 words: the glow at column 1 of rows 0 to 2.
        std::uint32_t picture[16];
        for (auto& w : picture) w = rgb(10, 10, 10);
        picture[15] = GUARD;
        shape.kernel(picture + 1, 5, additions);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(picture[row * 5], rgb(10, 10, 10));
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = additions[row * 3 + k];
                const std::uint32_t expected = rgb(clamp63(10 + ((a >> 8) & 255)), clamp63(10 + ((a >> 16) & 255)),
                                                   clamp63(10 + (a >> 24)));
                EXPECT_EQ(picture[row * 5 + 1 + k], expected) << row << "," << k;
            }
            EXPECT_EQ(picture[row * 5 + 4], rgb(10, 10, 10));
        }
        EXPECT_EQ(picture[15], GUARD);
    }
}

// Pair sums (8, 8, 126), (4, 16, 126), (126, 0, 3), (2, 3, 4): column 0 is a
// quarter of the first, column 1 (12, 24, 252) / 4, column 2 (130, 16, 129)
// / 4, column 3 (128, 3, 7) / 4.
TEST(Kernels, BlurRowAveragesTwoByTwoWithBlackOnTheLeft) {
    const std::uint32_t a[4] = {rgb(4, 8, 63), rgb(0, 8, 63), rgb(63, 0, 1), rgb(1, 1, 1)};
    const std::uint32_t b[4] = {rgb(4, 0, 63), rgb(4, 8, 63), rgb(63, 0, 2), rgb(1, 2, 3)};
    for (const auto& shape : both(blur_row_c, blur_row)) {
        SCOPED_TRACE(shape.name);
        std::uint32_t d[5];
        d[4] = GUARD;
        shape.kernel(a, b, d, 4);
        EXPECT_EQ(d[0], rgb(2, 2, 31));
        EXPECT_EQ(d[1], rgb(3, 6, 63));
        EXPECT_EQ(d[2], rgb(32, 4, 32));
        EXPECT_EQ(d[3], rgb(32, 0, 1));
        EXPECT_EQ(d[4], GUARD);
    }
}

// Rows 1 and 2 of a 4x4 picture, worked out by hand. The first pixel of a
// row averages only two pixels, so the left column is darker; the last pixel
// of row 2 reads 0 for the pixel after the end of the picture.
TEST(Kernels, RiseBlurAveragesHalfARowBelowAndClearsFirstAndLastRows) {
    const std::uint8_t source[16] = {200, 200, 200, 200,  //
                                     8,   16,  24,  32,   //
                                     40,  48,  56,  64,   //
                                     72,  80,  88,  96};
    const std::uint8_t expected[16] = {0,  0,  0,  0,   //
                                       14, 32, 40, 48,  //
                                       30, 64, 72, 54,  //
                                       0,  0,  0,  0};
    for (const auto& shape : both(rise_blur_c, rise_blur)) {
        SCOPED_TRACE(shape.name);
        std::uint8_t separate[16];
        shape.kernel(source, separate, 4, 4);
        EXPECT_EQ(std::memcmp(separate, expected, 16), 0);
        std::uint8_t in_place[16];
        std::memcpy(in_place, source, 16);
        shape.kernel(in_place, in_place, 4, 4);
        EXPECT_EQ(std::memcmp(in_place, expected, 16), 0);
    }
}

// The blur written straight from its formula, pixel by pixel, against both
// shapes on sizes that take the word rows (multiples of 4) and sizes that do
// not, with runs of white, where every sum is 1020.
TEST(Kernels, RiseBlurMatchesTheFormulaAtManySizes) {
    auto formula = [](const std::vector<std::uint8_t>& src, int w, int h) {
        std::vector<std::uint8_t> dst(src.size(), 0);
        auto at = [&](int k, int j) -> int {
            const std::size_t i = static_cast<std::size_t>(k * w + j);
            return i < src.size() ? src[i] : 0;
        };
        for (int k = 1; k <= h - 2; ++k) {
            for (int j = 0; j < w; ++j) {
                const int sum = at(k, j) + at(k + 1, j + 1) + (j > 0 ? at(k, j - 1) + at(k + 1, j) : 0);
                dst[static_cast<std::size_t>(k * w + j)] = static_cast<std::uint8_t>(sum >> 2);
            }
        }
        return dst;
    };
    const std::pair<int, int> sizes[] = {{256, 256}, {160, 128}, {300, 6}, {4, 3},  {8, 4}, {513, 4},
                                         {9, 3},     {7, 2},     {1, 5},   {16, 3}, {17, 4}, {33, 3}};
    for (auto [w, h] : sizes) {
        std::vector<std::uint8_t> source(static_cast<std::size_t>(w * h));
        std::uint32_t s = 1234;
        for (auto& p : source) p = static_cast<std::uint8_t>((s = s * 1664525u + 1013904223u) >> 24);
        for (std::size_t i = 0; i < source.size(); i += 7) source[i] = 255;
        const std::vector<std::uint8_t> expected = formula(source, w, h);
        for (const auto& shape : both(rise_blur_c, rise_blur)) {
            SCOPED_TRACE(testing::Message() << shape.name << " " << w << "x" << h);
            std::vector<std::uint8_t> separate(source.size(), 0x55), in_place = source;
            shape.kernel(source.data(), separate.data(), w, h);
            shape.kernel(in_place.data(), in_place.data(), w, h);
            EXPECT_EQ(separate, expected);
            EXPECT_EQ(in_place, expected);
        }
    }
}

// Pixel x reads column 2x of the first row and 127 - x of the second, each
// through its fade table; the two words add.
TEST(Kernels, BackgroundRowAddsTwoFadedColumns) {
    std::uint8_t rows[256];
    for (int i = 0; i < 256; ++i) rows[i] = static_cast<std::uint8_t>(i * 3);
    std::uint32_t fade_out[256], fade_in[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        fade_out[i] = rgb(i & 31, 0, 1);
        fade_in[i] = rgb(0, i & 31, 2);
    }
    for (const auto& shape : both(background_row_c, background_row)) {
        for (std::int32_t width : {1, 3, 4, 7, 37}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", width " << width);
            std::vector<std::int32_t> columns;
            for (std::int32_t x = 0; x < width; ++x) {
                columns.push_back(2 * x);
                columns.push_back(127 - x);
            }
            std::vector<std::uint32_t> out(static_cast<std::size_t>(width) + 1, GUARD);
            shape.kernel(out.data(), width, rows, rows + 128, columns.data(), fade_out, fade_in);
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint32_t first = rows[2 * x], second = rows[128 + 127 - x];
                EXPECT_EQ(out[x], rgb(first & 31, second & 31, 3)) << x;
            }
            EXPECT_EQ(out[width], GUARD);
        }
    }
}

// A band of two blocks. The first: u from column 254 by 1.5 columns (its top
// right corner 12 columns on), v from row 3 by a quarter row (2 rows down);
// its first row reads columns 254, 255, 1 (wrapped), 2, 4, 5, 7, 8, the
// last four a row down; its second row starts a row and a column on (the
// left edge runs 8 rows and 8 columns) with a step a quarter column longer
// (the bottom edge is 16 columns longer than the top). The second block
// starts where the first one's top edge ends.
TEST(Kernels, TileBandReadsTheWorkedOffsets) {
    static std::uint8_t map[256 * 256];
    for (int i = 0; i < 256 * 256; ++i) map[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    std::uint32_t palette[256];
    for (std::uint32_t k = 0; k < 256; ++k) palette[k] = k * 0x01000101u;
    const int first_row[8] = {3 * 256 + 254, 3 * 256 + 255, 3 * 256 + 1, 3 * 256 + 2,
                              4 * 256 + 4,   4 * 256 + 5,   4 * 256 + 7, 4 * 256 + 8};
    // Row 1: u from column 255 by 1.75, v from row 4 by a quarter row:
    // columns 255, 0 (256.75), 2 (258.5), 4 (260.25), then 262, 263 (263.75),
    // 265 (265.5), 267 (267.25), all wrapped, rows 4 4 4 4 5 5 5 5.
    const int second_row[8] = {4 * 256 + 255, 4 * 256 + 0, 4 * 256 + 2, 4 * 256 + 4,
                               5 * 256 + 6,   5 * 256 + 7, 5 * 256 + 9, 5 * 256 + 11};
    const GridPoint top[3] = {{254 << 8, 3 << 8}, {(254 + 12) << 8, 5 << 8}, {(254 + 24) << 8, 7 << 8}};
    const GridPoint bottom[3] = {{(254 + 8) << 8, 11 << 8}, {(254 + 36) << 8, 13 << 8}, {(254 + 48) << 8, 15 << 8}};
    for (const auto& shape : both(tile_band_c, tile_band)) {
        SCOPED_TRACE(shape.name);
        constexpr int WIDTH = 17;
        std::uint32_t out[8 * WIDTH];
        for (auto& w : out) w = GUARD;
        shape.kernel(out, WIDTH, 2, map, palette, top, bottom);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(out[x], palette[map[first_row[x]]]) << x;
            EXPECT_EQ(out[WIDTH + x], palette[map[second_row[x]]]) << x;
        }
        // The second block's first row: from column 266 by 1.5, row 5 by a quarter.
        EXPECT_EQ(out[8], palette[map[5 * 256 + (266 & 255)]]);
        EXPECT_EQ(out[15], palette[map[6 * 256 + ((266 * 2 + 21) / 2 & 255)]]);
        for (int r = 0; r < 8; ++r) EXPECT_EQ(out[r * WIDTH + 16], GUARD) << r;  // nothing right of the band
    }
}

// Offsets whose sums pass 16383 wrap to the top of the source.
TEST(Kernels, RotozoomClutWrapsTheSummedOffsets) {
    static std::uint8_t source[128 * 128];
    for (int i = 0; i < 128 * 128; ++i) source[i] = static_cast<std::uint8_t>(i * 7 + (i >> 7));
    std::uint32_t palette[256];
    for (std::uint32_t k = 0; k < 256; ++k) palette[k] = k * 0x01000101u;
    const std::int32_t columns[9] = {0, 1, 127, 128, 16000, 16383, 8192, 300, 5};
    const std::int32_t rows[2] = {0, 16000};
    for (const auto& shape : both(rotozoom_clut_c, rotozoom_clut)) {
        SCOPED_TRACE(shape.name);
        std::uint32_t out[19];
        out[18] = GUARD;
        shape.kernel(out, 9, 2, source, palette, columns, rows);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 9; ++x) {
                EXPECT_EQ(out[y * 9 + x], palette[source[(columns[x] + rows[y]) % 16384]]) << x << "," << y;
            }
        }
        EXPECT_EQ(out[18], GUARD);
    }
}

// Column from bits 8-15 of u, row from bits 8-15 of v, both wrapping as
// 32-bit values: u from column 254.5 by 1.5 columns gives 254, 256 -> 0,
// 257 -> 1; v from row 3 down by a quarter row a pixel goes below 0 to 255.
TEST(Kernels, TextureSpanPicksTheTexelsOfBits8To15) {
    std::vector<std::uint8_t> texture(256 * 256);
    for (int i = 0; i < 256 * 256; ++i) texture[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    auto texel = [&](int column, int row) { return texture[static_cast<std::size_t>(row * 256 + column)]; };
    for (const auto& shape : both(texture_span_c, texture_span)) {
        SCOPED_TRACE(shape.name);
        std::uint8_t out[4] = {};
        shape.kernel(out, texture.data(), 3, (254u << 8) + 128u, 3u << 8, 384u, 0u - 64u);
        EXPECT_EQ(out[0], texel(254, 3));
        EXPECT_EQ(out[1], texel(0, 2));
        EXPECT_EQ(out[2], texel(1, 2));
        EXPECT_EQ(out[3], 0);  // nothing past the span
    }
}

// The fade table, as the show builds it.
std::vector<std::int8_t> fade_table() {
    std::vector<std::int8_t> table(FADE_TABLE_SIZE);
    fill_fade_table(table.data());
    return table;
}

// Rows of 259 pixels (not a whole number of vector steps) hold every byte
// pair in the red and green channels over the rows, with weights rising or
// falling (a step that wraps below zero) along each row; the X byte is the
// output's own.
TEST(Kernels, FadeRowsMatchTheFadeTable) {
    const std::vector<std::int8_t> table = fade_table();
    constexpr int LENGTH = 259;
    std::uint32_t palette[256];
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = rgb(i, 255 - i, (i * 7) & 255) | 0x5a;
    const auto plain_shapes = both(fade_row_c, fade_row);
    const auto clut_shapes = both(fade_row_clut_c, fade_row_clut);
    for (std::size_t k = 0; k < plain_shapes.size(); ++k) {
        for (std::uint32_t y = 0; y < 256; ++y) {
            std::uint8_t indices[LENGTH];
            std::uint32_t over[LENGTH], under[LENGTH], out[LENGTH + 1], out_clut[LENGTH + 1];
            for (std::uint32_t x = 0; x < LENGTH; ++x) {
                indices[x] = static_cast<std::uint8_t>(x * 5 + y);
                over[x] = rgb(x & 255, y, (x * 7 + y) & 255) | 0x5a;
                under[x] = rgb(y, (x ^ 0x55) & 255, 255 - (x & 255)) | 0xa5;
                out[x] = out_clut[x] = 0x3c + x;
            }
            out[LENGTH] = out_clut[LENGTH] = GUARD;
            const std::uint32_t weight = y * 0x10101u;
            const std::uint32_t step = y % 2 == 0 ? 0x123u + y * 0x40u : 0u - (0x99u + y * 0x31u);
            plain_shapes[k].kernel(out, under, over, weight, step, LENGTH, table.data());
            clut_shapes[k].kernel(out_clut, under, indices, palette, weight, step, LENGTH, table.data());
            for (std::uint32_t x = 0; x < LENGTH; ++x) {
                const int w = static_cast<int>(((weight + x * step) >> 8) & 255);
                auto blend = [&](std::uint32_t a, std::uint32_t b) {
                    std::uint32_t expected = (0x3c + x) & 255;
                    for (int shift = 8; shift < 32; shift += 8) {
                        const std::uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
                        const int column = static_cast<int>((128 + cb - ca) & 255);
                        expected |= ((ca + static_cast<std::uint32_t>(table[static_cast<std::size_t>(w * 256 + column)])) &
                                     255)
                                    << shift;
                    }
                    return expected;
                };
                ASSERT_EQ(out[x], blend(over[x], under[x])) << plain_shapes[k].name << ", row " << y << ", pixel " << x;
                ASSERT_EQ(out_clut[x], blend(palette[indices[x]], under[x]))
                    << clut_shapes[k].name << " CLUT, row " << y << ", pixel " << x;
            }
            ASSERT_EQ(out[LENGTH], GUARD);
            ASSERT_EQ(out_clut[LENGTH], GUARD);
        }
    }
}

// Entries of the fade table worked out by hand: w = 128 halves a difference,
// truncating toward zero both ways.
TEST(Kernels, FadeRowTakesHalfTheDifferenceAtWeight128) {
    const std::vector<std::int8_t> table = fade_table();
    for (const auto& shape : both(fade_row_c, fade_row)) {
        SCOPED_TRACE(shape.name);
        const std::uint32_t over[4] = {rgb(10, 20, 30), rgb(0, 63, 5), rgb(63, 0, 0), rgb(1, 1, 1)};
        const std::uint32_t under[4] = {rgb(20, 10, 31), rgb(63, 0, 5), rgb(0, 63, 0), rgb(2, 0, 3)};
        std::uint32_t out[5] = {0x11, 0x22, 0x33, 0x44, GUARD};
        shape.kernel(out, under, over, 128u << 8, 0, 4, table.data());
        EXPECT_EQ(out[0], rgb(15, 15, 30) | 0x11);   // +5, -5, +0 (half of 1)
        EXPECT_EQ(out[1], rgb(31, 32, 5) | 0x22);    // +31 (half of 63), -31
        EXPECT_EQ(out[2], rgb(32, 31, 0) | 0x33);    // -31, +31
        EXPECT_EQ(out[3], rgb(1, 1, 2) | 0x44);      // +0, -0 (half of -1), +1
        EXPECT_EQ(out[4], GUARD);
    }
}

}  // namespace
