// The fire process shared by the 3D plane and the rain: the shift-register
// generator and the rising blur.
#include "effects/fire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_support.h"

namespace {

TEST(LfsrTest, GeneratorFrom47) {
    lfsr_reset();
    for (int expected : {94, 188, 376, 752, 1504, 3009}) EXPECT_EQ(lfsr_rand(), expected);
}

TEST(LfsrTest, FeedbackTapsAndPeriod) {
    // Feedback is bit 15 ^ bit 13 ^ bit 12 ^ bit 10, shifted in at bit 0.
    struct Case {
        std::uint32_t state, next;
    } cases[] = {{47, 94},         {0x8000, 0x0001}, {0x2000, 0x4001}, {0x1000, 0x2001},
                 {0x0400, 0x0801}, {0xa000, 0x4000}, {0xffff, 0xfffe}, {0x0000, 0x0000}};
    for (const Case& c : cases) EXPECT_EQ(lfsr_step(c.state), c.next) << c.state;

    std::uint32_t s = 1;
    int steps = 0;
    do {
        s = lfsr_step(s);
        ++steps;
    } while (s != 1 && steps <= 70000);
    EXPECT_EQ(steps, 65535);
}

// Rows 1 and 2 of a 4x4 picture, worked out by hand. The first pixel of a
// row averages only two pixels, so the left column is darker; the last pixel
// of row 2 reads 0 for the pixel after the end of the picture.
TEST(RiseBlurTest, AveragesHalfARowBelowAndClearsFirstAndLastRows) {
    const std::uint8_t source[16] = {200, 200, 200, 200,  //
                                     8,   16,  24,  32,   //
                                     40,  48,  56,  64,   //
                                     72,  80,  88,  96};
    const std::uint8_t expected[16] = {0,  0,  0,  0,   //
                                       14, 32, 40, 48,  //
                                       30, 64, 72, 54,  //
                                       0,  0,  0,  0};
    std::uint8_t separate[16];
    rise_blur(source, separate, 4, 4);
    EXPECT_EQ(std::memcmp(separate, expected, 16), 0);

    std::uint8_t in_place[16];
    std::memcpy(in_place, source, 16);
    rise_blur(in_place, in_place, 4, 4);
    EXPECT_EQ(std::memcmp(in_place, expected, 16), 0);
}

// The blur written straight from its formula, pixel by pixel.
std::vector<std::uint8_t> plain_rise_blur(const std::vector<std::uint8_t>& src, int w, int h) {
    std::vector<std::uint8_t> dst(src.size(), 0);
    auto at = [&](int k, int j) -> int {
        std::size_t i = static_cast<std::size_t>(k * w + j);
        return i < src.size() ? src[i] : 0;
    };
    for (int k = 1; k <= h - 2; ++k) {
        for (int j = 0; j < w; ++j) {
            int sum = at(k, j) + at(k + 1, j + 1) + (j > 0 ? at(k, j - 1) + at(k + 1, j) : 0);
            dst[static_cast<std::size_t>(k * w + j)] = static_cast<std::uint8_t>(sum >> 2);
        }
    }
    return dst;
}

// Both shapes of the blur, whichever the build picks, on sizes that take
// the word rows (multiples of 4) and sizes that do not; bytes up to 255 so
// that four-byte sums reach the top of their lanes.
TEST(RiseBlurTest, MatchesThePlainFormulaInPlaceAndSeparately) {
    const std::pair<int, int> sizes[] = {{256, 256}, {160, 128}, {300, 6}, {4, 3},  {8, 4}, {513, 4},
                                         {9, 3},     {7, 2},     {1, 5},   {16, 3}, {17, 4}, {33, 3}};
    const struct {
        const char* name;
        void (*blur)(const std::uint8_t*, std::uint8_t*, int, int);
    } shapes[] = {
        {"rise_blur", rise_blur}, {"vectors", rise_blur_vectors}, {"words", rise_blur_words},
#if defined(__SSE2__)
        {"sse2", rise_blur_sse2},
#endif
    };
    for (auto [w, h] : sizes) {
        std::vector<std::uint8_t> source(static_cast<std::size_t>(w * h));
        std::uint32_t s = 1234;
        for (auto& p : source) p = static_cast<std::uint8_t>((s = lfsr_step(s)) & 255);
        // Some runs of white, where every sum is 1020.
        for (std::size_t i = 0; i < source.size(); i += 7) source[i] = 255;
        std::vector<std::uint8_t> expected = plain_rise_blur(source, w, h);
        for (const auto& shape : shapes) {
            SCOPED_TRACE(testing::Message() << shape.name << " " << w << "x" << h);
            std::vector<std::uint8_t> separate(source.size(), 0x55), in_place = source;
            shape.blur(source.data(), separate.data(), w, h);
            shape.blur(in_place.data(), in_place.data(), w, h);
            EXPECT_EQ(separate, expected);
            EXPECT_EQ(in_place, expected);
        }
    }
}

}  // namespace
