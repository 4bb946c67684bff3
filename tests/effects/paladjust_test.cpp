// Palette fade: the factor at worked levels and times, the clamp of t,
// fades that always start from the loaded palette, and the depth check.
#include "effects/paladjust.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/test_support.h"

namespace {

// Each pair is a start and an end level, L1 fading in from 0 to 1 and L2 out from 1 to 0; the
// worked cases scale each component by trunc(level x 256) / 256, with the level at start + (end -
// start) x t.
PaladjustParams L1 = {0, 1};
PaladjustParams L2 = {1, 0};
PaladjustParams L3 = {0, 0.8f};
PaladjustParams L4 = {0.8f, 0};

// Each call runs a fresh init and one render, with the picture as the only source and no
// destination, since the palette changes on the picture itself.
void fade(PaladjustParams* params, Bitmap* picture, std::int32_t elapsed, std::int32_t duration) {
    paladjust_render(paladjust_init(params, picture, nullptr, duration), picture, nullptr, nullptr, elapsed,
                     duration);
}

TEST(PaladjustTest, FadesEveryComponentFromTheLoadedPalette) {
    struct Case {
        const char* what;
        PaladjustParams* params;
        std::int32_t elapsed, duration;
        std::uint32_t expected;  // entry loaded as (63, 1, 32)
    };
    const Case cases[] = {
        {"half way in: factor 128", &L1, 500000, 1000000, rgb18(31, 0, 16)},
        {"0.8 at the start: factor 204", &L4, 0, 4000000, rgb18(50, 0, 25)},
        {"partial fade-in at its end", &L3, 2000000, 2000000, rgb18(50, 0, 25)},
        {"fade-in at its end: as loaded", &L1, 1000000, 1000000, rgb18(63, 1, 32)},
        {"t clamped to 1 past the end: black", &L2, 3000000, 1000000, 0},
        {"fade-out at the start: as loaded", &L2, 0, 1000000, rgb18(63, 1, 32)},
    };
    for (const Case& c : cases) {
        TestPicture picture(160, 128, DEPTH_CLUT);
        // Every base entry holds the loaded colour, and entry 0 of the live palette is set apart,
        // so a fade that started from the live palette would fail.
        for (int i = 0; i < 256; ++i) picture->base_palette[i] = rgb18(63, 1, 32);
        picture->palette[0] = rgb18(9, 9, 9);
        picture.fill(4);
        fade(c.params, picture, c.elapsed, c.duration);
        // Worked for factor 128: 63 x 128 / 256 = 31, 1 gives 0, 32 gives 16; factor 204 gives 50,
        // 0 and 25.
        for (int i : {0, 255}) EXPECT_EQ(picture->palette[i], c.expected) << c.what;
        EXPECT_EQ(picture->base_palette[0], rgb18(63, 1, 32)) << c.what;
        EXPECT_EQ(picture.index(80, 64), 4) << c.what;
    }
}

TEST(PaladjustTest, EachEntryStartsFromTheLoadedColours) {
    TestPicture picture(128, 128, DEPTH_CLUT);
    picture->base_palette[7] = rgb18(40, 20, 60);
    // Factor 64: 40, 20 and 60 become 10, 5 and 15.
    fade(&L1, picture, 250000, 1000000);  // a fade-in left at a quarter
    EXPECT_EQ(picture->palette[7], rgb18(10, 5, 15));
    fade(&L2, picture, 0, 1000000);  // the next entry fades out from full colour
    // Full colour again shows the fade read base_palette, not the palette the last fade left.
    EXPECT_EQ(picture->palette[7], rgb18(40, 20, 60));
}

TEST(PaladjustDeathTest, OnlyClutPictures) {
    TestPicture picture(160, 128, DEPTH_TRUECOLOR);
    EXPECT_FATAL(fade(&L1, picture, 0, 1000000), "paladjust: you may only use this with clut pics");
}

}  // namespace
