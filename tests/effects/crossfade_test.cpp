// Crossfade scrollers: the mix of the two scaled palettes added onto the
// destination, the flashing weight, the window and the checks.
#include "effects/crossfade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kernels/pixel.h"
#include "support/test_support.h"

namespace {

constexpr int W = 160;
constexpr int H = 128;

// X1 and X2 of the credits (a 128x128 picture centred in the screen) and X3,
// the flashing end scroller.
WeightedCopyParams credits(float weight_start, float weight_change) {
    return WeightedCopyParams{0, 0, 127, 127, 16, 0, 159, 127, 0, 0, 0, 0, weight_start, weight_change, 0, 0, 0, 0};
}
WeightedCopyParams X3 = {0, 0, 159, 1728, 0, 0, 159, 127, 0, 864, 0, 0, -1, 0, 2, 0.25f, 0, 0};

EffectState state_of(WeightedCopyParams* params) { return CopyXfade_init(params, nullptr, nullptr, 1000); }

// Two 128x128 CLUT pictures of one index each, with their own colours.
struct CreditPictures {
    TestPicture first{128, 128, DEPTH_CLUT};
    TestPicture second{128, 128, DEPTH_CLUT};
    TestPicture screen{W, H, DEPTH_TRUECOLOR};
    CreditPictures(std::uint32_t first_colour, std::uint32_t second_colour, std::uint32_t background) {
        first.fill(1);
        first->palette[1] = first_colour;
        second.fill(2);
        second->palette[2] = second_colour;
        screen.fill(background);
    }
};

TEST(CrossfadeTest, MixesBothPalettesOntoTheDestination) {
    struct Case {
        const char* what;
        float weight_start, weight_change;
        std::int32_t elapsed;
        std::uint32_t first, second, background, expected;
    };
    const Case cases[] = {
        {"t = 0 shows src2 alone", 0, 1, 0, rgb18(63, 63, 63), rgb18(20, 0, 5), rgb18(1, 2, 3), rgb18(21, 2, 8)},
        {"near the end mostly src1", 0, 1, 999, rgb18(40, 0, 63), rgb18(0, 63, 0), rgb18(0, 0, 0),
         rgb18(39, 0, 62)},
        {"all weights 0 adds src2, clamped", 0, 0, 500, rgb18(63, 63, 63), rgb18(60, 3, 0), rgb18(10, 2, 0),
         rgb18(63, 5, 0)},
        {"at weight 0.01 src1 scales to 0 and src2 by 0.99", 0.01f, 0, 0, rgb18(63, 63, 63), rgb18(20, 0, 5),
         rgb18(1, 2, 3), rgb18(20, 2, 7)},
        {"63 and 63 at weight 0.5 give 31 + 31", 0.5f, 0, 0, rgb18(63, 63, 63), rgb18(63, 63, 63),
         rgb18(10, 0, 1), rgb18(63, 62, 63)},
    };
    for (const Case& c : cases) {
        CreditPictures p(c.first, c.second, c.background);
        WeightedCopyParams params = credits(c.weight_start, c.weight_change);
        CopyXfade_render(state_of(&params), p.first, p.second, p.screen, c.elapsed, 1000);
        EXPECT_EQ(p.screen.word(16, 0), c.expected) << c.what;
        EXPECT_EQ(p.screen.word(143, 127), c.expected) << c.what;
        // 128 source columns into a 160-column rectangle: the rest stays.
        EXPECT_EQ(p.screen.word(15, 64), c.background) << c.what;
        EXPECT_EQ(p.screen.word(144, 64), c.background) << c.what;
    }
}

TEST(CrossfadeTest, MixesExactlyTheBlockOfAnyWidth) {
    // Widths below, at and between the groups of 16 the mixing loop works in.
    for (std::int32_t width : {1, 15, 16, 37}) {
        TestPicture first(W, H, DEPTH_CLUT), second(W, H, DEPTH_CLUT), screen(W, H, DEPTH_TRUECOLOR);
        for (std::uint32_t i = 0; i < 256; ++i) second->palette[i] = rgb18(i % 62, (i / 4) % 62, 61);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) second.index(x, y) = static_cast<std::uint8_t>(x * 13 + y * 7);
        }
        const std::uint32_t under = rgb18(1, 1, 1);
        screen.fill(under);
        // Weight 0: src2 alone, rows 2..9 from column 3 onto the screen from (5, 4).
        WeightedCopyParams params = {3, 2, 2 + width, 9, 5, 4, 159, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        CopyXfade_render(state_of(&params), first, second, screen, 0, 1000);
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                bool inside = x >= 5 && x < 5 + width && y >= 4 && y < 12;
                std::uint32_t expected = inside ? second->palette[second.index(x - 2, y - 2)] + under : under;
                wrong += screen.word(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << width;
    }
}

TEST(CrossfadeTest, FlashingWeightIsZeroAtTheStartAndOneAfterOneSecond) {
    const float t = copy_time(0, 20000000);
    EXPECT_EQ(copy_weight(X3, t, 0), 0.0f);
    EXPECT_EQ(copy_weight(X3, copy_time(1000000, 20000000), 1000000), 1.0f);
    EXPECT_EQ(copy_weight(X3, copy_time(3000000, 20000000), 3000000), 0.0f);
}

TEST(CrossfadeTest, EndScrollerFlashesSrc1InAtOneSecond) {
    TestPicture endb(W, 1729, DEPTH_CLUT), end(W, 1729, DEPTH_CLUT), screen(W, H, DEPTH_TRUECOLOR);
    for (int y = 0; y < 1729; ++y) {
        for (int x = 0; x < W; ++x) endb.index(x, y) = end.index(x, y) = static_cast<std::uint8_t>(y);
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        endb->palette[i] = rgb18(i & 63, 0, 0);
        end->palette[i] = rgb18(0, i & 63, 0);
    }
    // At 1 s of 20: src1 (endb) alone, moved down trunc(0.05 x 864) = 43 rows.
    CopyXfade_render(state_of(&X3), endb, end, screen, 1000000, 20000000);
    EXPECT_EQ(screen.word(0, 0), rgb18(43 & 63, 0, 0));
    EXPECT_EQ(screen.word(159, 127), rgb18((43 + 127) & 63, 0, 0));
}

TEST(CrossfadeDeathTest, SizeAndDepthChecks) {
    WeightedCopyParams params = credits(0, 1);
    WeightedCopyParams nothing_to_draw = credits(0, 1);
    nothing_to_draw.rectangle.dst_x0 = 200;
    TestPicture clut(128, 128, DEPTH_CLUT), tall_clut(128, 256, DEPTH_CLUT), wide_clut(160, 128, DEPTH_CLUT);
    TestPicture screen(W, H, DEPTH_TRUECOLOR), true_square(128, 128, DEPTH_TRUECOLOR);
    TestPicture clut_screen(W, H, DEPTH_CLUT);
    const char* size_message = "CopyXfade - both sources have to be of the same size";
    // Sources of different sizes stop the program before any clipping.
    EXPECT_FATAL(CopyXfade_render(state_of(&params), clut, tall_clut, screen, 0, 1000), size_message);
    EXPECT_FATAL(CopyXfade_render(state_of(&nothing_to_draw), wide_clut, clut, screen, 0, 1000), size_message);
    EXPECT_FATAL(CopyXfade_render(state_of(&params), true_square, true_square, screen, 0, 1000),
                 "Copytrans:TRUE to TRUE not possible");
    EXPECT_FATAL(CopyXfade_render(state_of(&params), true_square, true_square, clut_screen, 0, 1000),
                 "Copytrans: Truecolor to 8bit CLUT not possible");
    EXPECT_FATAL(CopyXfade_render(state_of(&params), clut, clut, clut_screen, 0, 1000),
                 "Copytrans: 8bit to 8bit not possible");
    // A truecolor second source has no palette to scale.
    EXPECT_FATAL(CopyXfade_render(state_of(&params), clut, true_square, screen, 0, 1000),
                 "CopyXfade - both sources have to be 8bit CLUT pics");
    // A block that clips to a negative size returns before the depth checks.
    CopyXfade_render(state_of(&nothing_to_draw), true_square, true_square, screen, 0, 1000);
}

}  // namespace
