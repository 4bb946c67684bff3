// The time overlay's shape: the box, the letters in their cells, the scale,
// the cut at the output's edge.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/overlay/overlay_mask.h"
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

}  // namespace
