// Copy operators: the clipping of the moving rectangles, what each depth
// combination copies, the scaled palette of Copytrans and the refusals.
#include "effects/copy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "kernels/pixel.h"
#include "support/test_support.h"

namespace {

// Screen size; the corners 159 and 127 in full_screen are its last column and row.
constexpr int W = 160;
constexpr int H = 128;

// Copies the whole 160x128 rectangle onto the same place with no movement. The fields are four
// source corners, four destination corners, then four movements, all 0.
CopyParams full_screen() { return CopyParams{0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 0, 0}; }

WeightedCopyParams weighted_full_screen(float weight_start, float weight_change) {
    // Holds the same rectangle followed by a starting weight and its change; the four fields after
    // those stay 0.
    return WeightedCopyParams{0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 0, 0, weight_start, weight_change, 0, 0, 0, 0};
}

// Hands the record itself over as the state, so a render can run without its init.
EffectState state_of(const void* params) { return reinterpret_cast<EffectState>(params); }

// A CLUT picture whose working palette differs from its loaded one, so a copy
// through the wrong palette shows.
void give_palette(const TestPicture& picture) {
    // Working entry i is (i & 63, (i >> 2) & 63, 63 − (i & 63)); for example, entry 5 gives (5, 1,
    // 58). Every loaded entry is (1, 1, 1).
    for (std::uint32_t i = 0; i < 256; ++i) {
        picture->palette[i] = rgb18(i & 63, (i >> 2) & 63, 63 - (i & 63));
        picture->base_palette[i] = rgb18(1, 1, 1);
    }
}

TEST(CopyRectangleTest, MovesAndClipsAsWorkedOut) {
    struct Case {
        const char* what;
        CopyParams params;
        std::int32_t elapsed, duration, src_width, src_height;
        bool go_on;
        CopyBlock block;
    };
    // Worked: the scroller's source top is 950 + t·777.6. At t = 0.5 that is 1338.8, giving row
    // 1338. At t = 1 it is 1727.6, giving row 1727, where only rows 1727 and 1728 of 1729 remain,
    // hence height 2. A source corner at x = −5 skips 5 destination columns and leaves 155. A
    // destination at (−10, −3) skips 10 source columns and 3 rows, leaving 150 by 125.
    const Case cases[] = {
        {"whole screen", full_screen(), 0, 1000, W, H, true, {0, 0, 0, 0, 160, 128}},
        {"scroller at t = 0.5 starts at row 1338",
         {0, 950, 159, 1728, 0, 0, 159, 127, 0, 777.6f, 0, 0}, 9000000, 18000000, W, 1729, true,
         {0, 1338, 0, 0, 160, 128}},
        {"scroller at its end is cut by the last source row",
         {0, 950, 159, 1728, 0, 0, 159, 127, 0, 777.6f, 0, 0}, 18000000, 18000000, W, 1729, true,
         {0, 1727, 0, 0, 160, 2}},
        {"negative source corner shifts the destination",
         {-5, 0, 154, 127, 0, 0, 159, 127, 0, 0, 0, 0}, 0, 1000, W, H, true, {0, 0, 5, 0, 155, 128}},
        {"source moved left past column 0",
         {0, 0, 159, 127, 0, 0, 159, 127, -10.5f, 0, 0, 0}, 1000, 1000, W, H, true, {0, 0, 10, 0, 150, 128}},
        {"negative destination corner shifts the source",
         {0, 0, 159, 127, -10, -3, 149, 124, 0, 0, 0, 0}, 0, 1000, W, H, true, {10, 3, 0, 0, 150, 125}},
        {"128 source columns into 160", {0, 0, 127, 127, 16, 0, 159, 127, 0, 0, 0, 0}, 0, 1000, 128, 128, true,
         {0, 0, 16, 0, 128, 128}},
        {"destination moved to the right edge gives width 0",
         {0, 0, 159, 127, 0, 0, 159, 127, 0, 0, 160, 0}, 1000, 1000, W, H, true, {0, 0, 160, 0, 0, 128}},
        {"destination beyond the right edge gives a negative width",
         {0, 0, 159, 127, 161, 0, 300, 127, 0, 0, 0, 0}, 0, 1000, W, H, false, {}},
        {"source moved below its picture", {0, 0, 159, 127, 0, 0, 159, 127, 0, 500, 0, 0}, 1000, 1000, W, H,
         false, {}},
    };
    // The refused cases: a destination starting at 161 leaves 160 − 161 = −1 columns, and a source
    // moved down by 500 starts below row 127. A width of 0 at column 160 is still accepted.
    for (const Case& c : cases) {
        // Every field starts at −1, so any field that copy_rectangle leaves unset fails the
        // comparison.
        CopyBlock block{-1, -1, -1, -1, -1, -1};
        bool go_on = copy_rectangle(c.params, copy_time(c.elapsed, c.duration), c.src_width, c.src_height, W, H,
                                    &block);
        EXPECT_EQ(go_on, c.go_on) << c.what;
        // Fields are compared only when both the call and the case say there is a block.
        if (!go_on || !c.go_on) continue;
        EXPECT_EQ(block.sx, c.block.sx) << c.what;
        EXPECT_EQ(block.sy, c.block.sy) << c.what;
        EXPECT_EQ(block.dx, c.block.dx) << c.what;
        EXPECT_EQ(block.dy, c.block.dy) << c.what;
        EXPECT_EQ(block.w, c.block.w) << c.what;
        EXPECT_EQ(block.h, c.block.h) << c.what;
    }
}

// Feeds extreme corners, infinite, NaN and huge movements, and times up to 7 into copy_rectangle
// for a 200x100 source. Whenever it returns a non-empty block, that block must lie inside both
// pictures.
TEST(CopyRectangleTest, AnyRecordGivesABlockInsideBothPictures) {
    const float inf = std::numeric_limits<float>::infinity();
    const float moves[] = {0, 3e9f, -3e9f, 1e30f, -1e30f, inf, -inf, std::nanf(""), 200.5f, -200.5f};
    const std::int32_t corners[] = {std::numeric_limits<std::int32_t>::min(), -1000, 0, 100, 2000,
                                    std::numeric_limits<std::int32_t>::max()};
    int blocks = 0;
    for (float move : moves) {
        for (std::int32_t a : corners) {
            for (std::int32_t b : corners) {
                const CopyParams params[] = {
                    {a, a, b, b, 0, 0, 159, 127, move, move, 0, 0},
                    {0, 0, 159, 127, a, b, b, a, 0, 0, move, -move},
                    {a, 0, b, 127, b, 0, a, 127, move, 0, -move, move},
                };
                for (const CopyParams& p : params) {
                    for (float t : {0.0f, 0.5f, 1.0f, 7.0f}) {
                        CopyBlock k;
                        // Refused and zero-sized blocks are skipped; only blocks that would copy
                        // pixels must be in range.
                        if (!copy_rectangle(p, t, 200, 100, W, H, &k) || k.w == 0 || k.h == 0) continue;
                        ++blocks;
                        ASSERT_TRUE(k.sx >= 0 && k.sy >= 0 && k.w > 0 && k.h > 0 && k.sx + k.w <= 200 &&
                                    k.sy + k.h <= 100 && k.dx >= 0 && k.dy >= 0 && k.dx + k.w <= W &&
                                    k.dy + k.h <= H)
                            << a << " " << b << " " << move << " " << t;
                    }
                }
            }
        }
    }
    // Fails if every record was refused, because then the loop would have checked nothing.
    EXPECT_GT(blocks, 0);
}

TEST(CopyTest, CopyConConvertsThroughTheWorkingPalette) {
    TestPicture src(W, H, DEPTH_CLUT), dst(W, H, DEPTH_TRUECOLOR);
    give_palette(src);
    for (int y = 0; y < H; ++y) {
        // The uint8 cast wraps x·7 + y into 0..255, so every palette entry gets used.
        for (int x = 0; x < W; ++x) src.index(x, y) = static_cast<std::uint8_t>(x * 7 + y);
    }
    CopyParams params = full_screen();
    // Here the state comes from CopyCon_init on the record, unlike the state_of calls elsewhere.
    CopyCon_render(CopyCon_init(&params, src, nullptr, 1000), src, nullptr, dst, 0, 1000);
    int wrong = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) wrong += dst.word(x, y) != src->palette[src.index(x, y)];
    }
    EXPECT_EQ(wrong, 0);
}

TEST(CopyTest, EachDepthCombinationCopiesOrAdds) {
    const CopyParams params = full_screen();
    const EffectState state = state_of(&params);
    const std::uint32_t under = rgb18(60, 1, 0);
    const std::uint32_t over = rgb18(10, 2, 3);
    {
        TestPicture src(W, H, DEPTH_TRUECOLOR), dst(W, H, DEPTH_TRUECOLOR);
        src.fill(over);
        dst.fill(under);
        CopyCon_render(state, src, nullptr, dst, 0, 1000);
        EXPECT_EQ(dst.word(159, 127), over);
        dst.fill(under);
        // Per component 60+10, 1+2 and 0+3 give (63, 3, 3) once red clamps.
        Copyadd_render(state, src, nullptr, dst, 0, 1000);
        EXPECT_EQ(dst.word(159, 127), rgb18(63, 3, 3));
    }
    {
        TestPicture src(W, H, DEPTH_CLUT), dst(W, H, DEPTH_TRUECOLOR);
        give_palette(src);
        src.fill(5);
        dst.fill(under);
        Copyadd_render(state, src, nullptr, dst, 0, 1000);
        EXPECT_EQ(dst.word(0, 0), rgb18(63, 2, 58));  // under + palette entry 5 (5, 1, 58)
    }
    for (EffectRender render : {CopyCon_render, Copyadd_render}) {
        // Between CLUT pictures both copy the indices; nothing is added and
        // the destination's palettes stay as they were.
        TestPicture src(W, H, DEPTH_CLUT), dst(W, H, DEPTH_CLUT);
        give_palette(src);
        src.fill(200);
        dst.fill(50);
        dst->palette[7] = rgb18(7, 7, 7);
        render(state, src, nullptr, dst, 0, 1000);
        EXPECT_EQ(dst.index(80, 64), 200);
        EXPECT_EQ(dst->palette[7], rgb18(7, 7, 7));
    }
}

TEST(CopyTest, PaletteAddsCoverExactlyTheBlockOfAnyWidth) {
    // Widths below, at and between the groups of 16 the add loops work in.
    for (std::int32_t width : {1, 15, 16, 37}) {
        for (EffectRender render : {Copyadd_render, Copytrans_render}) {
            TestPicture src(W, H, DEPTH_CLUT), dst(W, H, DEPTH_TRUECOLOR);
            // Components stay at most 61 and the destination holds (1,1,1), so no sum passes 63
            // and the expected value can be formed by adding whole words.
            for (std::uint32_t i = 0; i < 256; ++i) src->palette[i] = rgb18(i % 62, (i / 4) % 62, 61);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) src.index(x, y) = static_cast<std::uint8_t>(x * 13 + y * 7);
            }
            const std::uint32_t under = rgb18(1, 1, 1);
            dst.fill(under);
            // Source rows 2..9 from column 3 onto the destination from (5, 4).
            CopyParams copy = {3, 2, 2 + width, 9, 5, 4, 159, 127, 0, 0, 0, 0};
            // Weight 1 with no change makes Copytrans add the palette colour unscaled, as Copyadd
            // does.
            WeightedCopyParams weighted = {3, 2, 2 + width, 9, 5, 4, 159, 127, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
            // Copyadd reads a CopyParams record and Copytrans a WeightedCopyParams one, so each is
            // given its own kind.
            render(render == Copyadd_render ? state_of(&copy) : state_of(&weighted), src, nullptr, dst, 0, 1000);
            int wrong = 0;
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    // Source columns 3..2+width and rows 2..9 land at columns from 5 and rows
                    // 4..11, so each destination pixel reads the source at its position minus (2,
                    // 2).
                    bool inside = x >= 5 && x < 5 + width && y >= 4 && y < 12;
                    std::uint32_t expected = inside ? src->palette[src.index(x - 2, y - 2)] + under : under;
                    wrong += dst.word(x, y) != expected;
                }
            }
            EXPECT_EQ(wrong, 0) << width << (render == Copyadd_render ? " Copyadd" : " Copytrans");
        }
    }
}

TEST(CopyTest, CopyaddScrollsThroughATallPicture) {
    // The end scroller's record at half way: screen row 0 shows source row 1338.
    TestPicture src(W, 1729, DEPTH_CLUT), dst(W, H, DEPTH_TRUECOLOR);
    give_palette(src);
    for (int y = 0; y < 1729; ++y) {
        // Each row holds its own number cut to 8 bits, so at half way screen row r shows
        // palette[(1338 + r) & 255].
        for (int x = 0; x < W; ++x) src.index(x, y) = static_cast<std::uint8_t>(y);
    }
    const CopyParams c2 = {0, 950, 159, 1728, 0, 0, 159, 127, 0, 777.6f, 0, 0};
    Copyadd_render(state_of(&c2), src, nullptr, dst, 9000000, 18000000);
    EXPECT_EQ(dst.word(0, 0), src->palette[1338 & 255]);
    EXPECT_EQ(dst.word(159, 127), src->palette[(1338 + 127) & 255]);
}

TEST(CopyTest, CopytransAddsThePaletteScaledByTheClampedWeight) {
    struct Case {
        float weight_start;
        std::uint32_t expected;
    };
    const std::uint32_t under = rgb18(10, 62, 0);
    const Case cases[] = {
        {0.3f, rgb18(10 + 18, 63, 0)},  // trunc(0.3 x 63) = 18, trunc(0.3 x 10) = 3
        {1.7f, rgb18(63, 63, 0)},       // clamped to weight 1: the palette itself
        {1.0f, rgb18(63, 63, 0)},
        {-0.2f, under},                 // clamped to weight 0: nothing added
    };
    for (const Case& c : cases) {
        TestPicture src(W, H, DEPTH_CLUT), dst(W, H, DEPTH_TRUECOLOR);
        src->palette[3] = rgb18(63, 10, 0);
        src.fill(3);
        dst.fill(under);
        WeightedCopyParams params = weighted_full_screen(c.weight_start, 0);
        // Elapsed 500 of 1000 has no effect here because the weight change is 0.
        Copytrans_render(Copytrans_init(&params, src, nullptr, 1000), src, nullptr, dst, 500, 1000);
        EXPECT_EQ(dst.word(17, 33), c.expected) << c.weight_start;
    }
}

TEST(CopyTest, CopytransTextStripRisesWithTime) {
    // T1: rows 56 to 71 onto screen rows 111 to 126, weight 0 to 0.3 over 150 s.
    TestPicture src(W, H, DEPTH_CLUT), dst(W, H, DEPTH_TRUECOLOR);
    src->palette[1] = rgb18(63, 63, 63);
    for (int x = 0; x < W; ++x) src.index(x, 56) = 1;
    // At the end, t = 1, the weight is 0 + 0.3 = 0.3, and 0.3·63 = 18.9 truncates to 18 in each
    // component.
    const WeightedCopyParams t1 = {0, 56, 159, 71, 0, 111, 159, 127, 0, 0, 0, 0, 0, 0.3f, 0, 0, 0, 0};
    Copytrans_render(state_of(&t1), src, nullptr, dst, 150000000, 150000000);
    EXPECT_EQ(dst.word(0, 111), rgb18(18, 18, 18));
    // Row 110 lies above the destination rows 111..127 and keeps its value 0.
    EXPECT_EQ(dst.word(0, 110), 0u);
    EXPECT_EQ(dst.word(0, 127), 0u);  // the 17th destination row has no source row
}

TEST(CopyDeathTest, RefusedDepthCombinations) {
    struct Case {
        EffectRender render;
        int src_depth, dst_depth;
        const char* message;
    };
    const Case cases[] = {
        {CopyCon_render, DEPTH_TRUECOLOR, DEPTH_CLUT, "CopyCon: Truecolor to 8bit CLUT not possible"},
        {Copyadd_render, DEPTH_TRUECOLOR, DEPTH_CLUT, "Copyadd: Truecolor to 8bit CLUT not possible"},
        {Copytrans_render, DEPTH_TRUECOLOR, DEPTH_TRUECOLOR, "Copytrans:TRUE to TRUE not possible"},
        {Copytrans_render, DEPTH_TRUECOLOR, DEPTH_CLUT, "Copytrans: Truecolor to 8bit CLUT not possible"},
        {Copytrans_render, DEPTH_CLUT, DEPTH_CLUT, "Copytrans: 8bit to 8bit not possible"},
    };
    // The same three rectangles in both kinds of record.
    const CopyParams whole = full_screen();
    CopyParams empty = whole;
    empty.dst_move_x = 160;  // width 0 at the end: the checks still apply
    CopyParams negative = whole;
    negative.dst_x0 = 161;  // negative width: nothing happens at all
    const WeightedCopyParams weighted_whole = weighted_full_screen(1, 0);
    WeightedCopyParams weighted_empty = weighted_whole;
    weighted_empty.rectangle.dst_move_x = 160;
    WeightedCopyParams weighted_negative = weighted_whole;
    weighted_negative.rectangle.dst_x0 = 161;
    // For each refused combination, both the whole and the empty rectangle must stop with the
    // message, while the negative one must return without stopping.
    for (const Case& c : cases) {
        // Only Copytrans reads the weighted record.
        const bool weighted = c.render == Copytrans_render;
        EffectState whole_state = weighted ? state_of(&weighted_whole) : state_of(&whole);
        EffectState empty_state = weighted ? state_of(&weighted_empty) : state_of(&empty);
        EffectState negative_state = weighted ? state_of(&weighted_negative) : state_of(&negative);
        TestPicture src(W, H, c.src_depth), dst(W, H, c.dst_depth);
        EXPECT_FATAL(c.render(whole_state, src, nullptr, dst, 0, 1000), c.message);
        // Elapsed equals duration, so the destination has made its full move of 160 and the width
        // is 0.
        EXPECT_FATAL(c.render(empty_state, src, nullptr, dst, 1000, 1000), c.message);
        c.render(negative_state, src, nullptr, dst, 0, 1000);
    }
}

}  // namespace
