// The present's two shapes of a picture row: each pixel's 6-bit components
// become 8-bit ones (low two bits clear), byte 0 dropped, every pixel twice.
#include "core/display.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ScreenRow, BothShapesGiveTheWorkedWords) {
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
    const struct {
        const char* name;
        void (*row)(std::uint32_t*, const std::uint32_t*);
    } shapes[] = {{"pixels", screen_row_by_pixels}, {"pairs", screen_row_by_pairs}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<std::uint32_t> row(2 * PICTURE_WIDTH + 1, 0xeeeeeeeeu);
        shape.row(row.data(), source.data());
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            EXPECT_EQ(row[2 * x], cases[x % 5].word) << x;
            EXPECT_EQ(row[2 * x + 1], cases[x % 5].word) << x;
        }
        EXPECT_EQ(row[2 * PICTURE_WIDTH], 0xeeeeeeeeu);  // nothing past the row
    }
}

}  // namespace
