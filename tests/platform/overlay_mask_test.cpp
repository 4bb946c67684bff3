// The time overlay's shape: the box, the letters in their cells, the scale,
// the cut at the output's edge.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/overlay/overlay_mask.h"
#include "platform/overlay/sign_mask.h"
#include "support/test_support.h"

namespace {

// A font of 2x2 cells: every character blank but 'A' (a diagonal) and 'B'
// (full).
std::vector<std::uint8_t> tiny_cells() {
    std::vector<std::uint8_t> cells(95 * 4, 0);
    const std::uint8_t a[4] = {1, 0, 0, 1};
    std::copy(a, a + 4, cells.begin() + ('A' - 32) * 4);
    std::fill(cells.begin() + ('B' - 32) * 4, cells.begin() + ('B' - 32) * 4 + 4, 1);
    return cells;
}

// The mask as rows of '.', 'o' (box) and '#' (ink).
std::vector<std::string> picture(const std::vector<std::uint8_t>& mask, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += ".o#"[mask[static_cast<std::size_t>(y) * width + x]];
        rows.push_back(row);
    }
    return rows;
}

TEST(OverlayMask, BoxAndLettersFromTheCornerAtEachScale) {
    std::vector<std::uint8_t> cells = tiny_cells();
    OverlayFont font = {2, 2, 32, 95, cells.data()};
    Overlay overlay = {&font, "AB\nB~"};
    OverlayCopy copy;
    keep_overlay(&copy, &overlay);
    cells.assign(cells.size(), 0);  // the platform keeps its own copy
    std::vector<std::uint8_t> mask;
    draw_overlay_mask(&mask, 11, 11, 1, copy);
    // Two pixels from the corner, a box two pixels wider than the text all
    // round, one cell per character; '~' has no ink.
    EXPECT_EQ(picture(mask, 11, 11), (std::vector<std::string>{
                                         "...........",
                                         "...........",
                                         "..oooooooo.",
                                         "..oooooooo.",
                                         "..oo#o##oo.",
                                         "..ooo###oo.",
                                         "..oo##oooo.",
                                         "..oo##oooo.",
                                         "..oooooooo.",
                                         "..oooooooo.",
                                         "...........",
                                     }));

    // Twice as large, cut at the edges of a small output.
    draw_overlay_mask(&mask, 12, 10, 2, copy);
    EXPECT_EQ(picture(mask, 12, 10), (std::vector<std::string>{
                                         "............",
                                         "............",
                                         "............",
                                         "............",
                                         "....oooooooo",
                                         "....oooooooo",
                                         "....oooooooo",
                                         "....oooooooo",
                                         "....oooo##oo",
                                         "....oooo##oo",
                                     }));

    // Hidden: nothing.
    keep_overlay(&copy, nullptr);
    draw_overlay_mask(&mask, 11, 11, 1, copy);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), OVERLAY_CLEAR), 121);
}

// The mask value at (x, y).
std::uint8_t at(const std::vector<std::uint8_t>& mask, int width, int x, int y) {
    return mask[static_cast<std::size_t>(y) * width + x];
}

TEST(SignMask, PauseSignIsACentredBoxWithTwoBarsAtEachScale) {
    SignCopy sign;
    Sign paused = {SIGN_PAUSED, 0, nullptr, nullptr};
    keep_sign(&sign, &paused, 0);
    std::vector<std::uint8_t> mask;
    draw_sign_mask(&mask, 40, 40, 1, sign);
    // A 36x36 box (the symbol's 24 and 6 all round) from (2, 2), its corners
    // cut; the bars 4 wide and 16 tall, from (14, 12) and (22, 12).
    const struct {
        int x, y;
        std::uint8_t value;
    } points[] = {
        {1, 20, OVERLAY_CLEAR}, {2, 2, OVERLAY_CLEAR},  {3, 2, OVERLAY_BOX},   {37, 37, OVERLAY_CLEAR},
        {37, 36, OVERLAY_BOX},  {38, 20, OVERLAY_CLEAR}, {13, 12, OVERLAY_BOX}, {14, 12, OVERLAY_INK},
        {17, 27, OVERLAY_INK},  {18, 20, OVERLAY_BOX},   {21, 20, OVERLAY_BOX}, {22, 20, OVERLAY_INK},
        {25, 12, OVERLAY_INK},  {26, 12, OVERLAY_BOX},   {14, 11, OVERLAY_BOX}, {14, 28, OVERLAY_BOX},
    };
    for (const auto& p : points) EXPECT_EQ(at(mask, 40, p.x, p.y), p.value) << p.x << "," << p.y;
    EXPECT_EQ(std::count(mask.begin(), mask.end(), OVERLAY_INK), 2 * 4 * 16);

    // Twice as large: every font pixel a 2x2 block, centred the same.
    std::vector<std::uint8_t> large;
    draw_sign_mask(&large, 80, 80, 2, sign);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(at(large, 80, x, y), at(mask, 40, x / 2, y / 2)) << x << "," << y;

    // Cut at the edges of an output smaller than the sign.
    draw_sign_mask(&mask, 20, 10, 1, sign);
    EXPECT_EQ(at(mask, 20, 0, 0), OVERLAY_BOX);
    keep_sign(&sign, nullptr, 0);
    draw_sign_mask(&mask, 40, 40, 1, sign);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), OVERLAY_CLEAR), 1600);
}

TEST(SignMask, VolumeBarAndCentredLinesOfText) {
    std::vector<std::uint8_t> cells = tiny_cells();
    OverlayFont font = {2, 2, 32, 95, cells.data()};
    SignCopy sign;
    std::vector<std::uint8_t> mask;
    for (int level : {99, 0}) {
        Sign volume = {SIGN_VOLUME, level, &font, "AB\nB"};
        keep_sign(&sign, &volume, 0);
        // 52 wide (the bar), 24 + 4 + 5 + 4 + 2 lines of 2 tall: a 64x53 box
        // that fills the output.
        draw_sign_mask(&mask, 64, 53, 1, sign);
        EXPECT_EQ(at(mask, 64, 0, 1), OVERLAY_BOX);
        EXPECT_EQ(at(mask, 64, 63, 51), OVERLAY_BOX);
        // The bar: rows 34 to 38 from x 6 to 57, a frame filled as far as
        // the level: all of it at 99, none at 0.
        for (int x = 6; x <= 57; ++x) {
            bool frame = x == 6 || x == 57;
            EXPECT_EQ(at(mask, 64, x, 34), OVERLAY_INK) << x;
            EXPECT_EQ(at(mask, 64, x, 36), frame || level == 99 ? OVERLAY_INK : OVERLAY_BOX) << level << " " << x;
        }
        EXPECT_EQ(at(mask, 64, 5, 36), OVERLAY_BOX);
        EXPECT_EQ(at(mask, 64, 58, 36), OVERLAY_BOX);
        // "AB" from (30, 43): A's diagonal, B full; "B" under it from 31.
        const char* rows[] = {"#o##", "o###", "o##o", "o##o"};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(".o#"[at(mask, 64, 30 + x, 43 + y)], rows[y][x]) << x << "," << y;
    }
    // Without a font the symbol stands alone.
    Sign muted = {SIGN_MUTED, 0, nullptr, "Muted"};
    keep_sign(&sign, &muted, 0);
    draw_sign_mask(&mask, 40, 40, 1, sign);
    EXPECT_EQ(at(mask, 40, 2, 3), OVERLAY_BOX);
    EXPECT_EQ(at(mask, 40, 2, 38), OVERLAY_CLEAR);
}

TEST(SignMask, HeldForItsTimeThenFadingOnAClockThatMayWrap) {
    SignCopy sign;
    EXPECT_EQ(sign_opacity(sign, 0), 0);
    Sign playing = {SIGN_PLAYING, 0, nullptr, nullptr};
    const std::uint32_t starts[] = {1000, 0xFFFFFF00u};
    for (std::uint32_t start : starts) {
        keep_sign(&sign, &playing, start);
        const struct {
            std::uint32_t age;
            int opacity;
        } cases[] = {{0, 256}, {799, 256}, {800, 256}, {1000, 128}, {1100, 64}, {1199, 1}, {1200, 0}, {5000, 0}};
        for (const auto& c : cases) EXPECT_EQ(sign_opacity(sign, start + c.age), c.opacity) << start << " " << c.age;
    }
}

TEST(SignMask, ShadingDarkensBoxesAndWhitensInkAtTheOpacity) {
    const struct {
        std::uint32_t pixel;
        std::uint8_t mask;
        int opacity;
        std::uint32_t wanted;
    } cases[] = {
        {0x00FF8040u, OVERLAY_BOX, 256, 0x007F4020u}, {0x00FF8040u, OVERLAY_INK, 256, 0x00FFFFFFu},
        {0x00000000u, OVERLAY_INK, 128, 0x007F7F7Fu}, {0x00FF8040u, OVERLAY_BOX, 128, 0x00BF6030u},
        {0x00FF8040u, OVERLAY_INK, 0, 0x00FF8040u},   {0x00FF8040u, OVERLAY_CLEAR, 256, 0x00FF8040u},
    };
    for (const auto& c : cases) EXPECT_EQ(shade_pixel(c.pixel, c.mask, c.opacity), c.wanted) << std::hex << c.pixel;
}

}  // namespace
