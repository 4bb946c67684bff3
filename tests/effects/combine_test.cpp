// Combine operators: the worked values of each formula, a per-component
// check on random pictures, in-place merging, the checks and their messages,
// and the picture clear.
#include "effects/combine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "kernels/pixel.h"
#include "support/test_support.h"

namespace {

// Width and height of every picture here except the 7x3 walk and the narrow or short pictures that
// the size checks refuse.
constexpr int W = 160;
constexpr int H = 128;

// One row per combine operator: its render function and the fatal messages its size and depth
// checks must print. The arrangement test and the death test both walk these rows.
struct Operator {
    const char* name;
    EffectRender render;
    const char* size_message;
    const char* depth_message;
};

// EXPECT_FATAL matches these strings exactly, so they are kept character for character as the
// operators print them.
const Operator OPERATORS[] = {
    {"AddCombine", AddCombine_render, "Add combine, wrong bitmapsize!", "Add combinde, wrong depth!"},
    {"SubCombine", SubCombine_render, "Add combine, wrong bitmapsize!", "Add combinde, wrong depth!"},
    {"SubWrapCombine", SubWrapCombine_render, "Add combine, wrong bitmapsize!", "Add combinde, wrong depth!"},
    {"AddWrapCombine", AddWrapCombine_render, "Add combine, wrong bitmapsize!", "Add combinde, wrong depth!"},
    {"Combine50p", Combine50p_render, "50p combine, wrong bitmapsize!", "50p combinde, wrong depth!"},
    {"Combine25p", Combine25p_render, "25p combine, wrong bitmapsize!", "25p combinde, wrong depth!"},
};

// Runs an operator with state 1, elapsed 0 and duration 1. TestPicture arguments convert to
// Bitmap* at the call. None of the expected values below take time into account.
void render(EffectRender effect, Bitmap* src1, Bitmap* src2, Bitmap* dst) { effect(1, src1, src2, dst, 0, 1); }

// Each case fills both sources with one colour and expects every target pixel to hold the result,
// once in a separate picture and once in src1 itself.
TEST(CombineTest, WorkedValuesInEveryPixelWithSeparateAndSharedDestination) {
    struct Case {
        EffectRender render;
        std::uint32_t a, b, expected;
    };
    // Worked: 40+40 = 80 clamps to 63 for AddCombine but wraps to 80 % 64 = 16 for AddWrapCombine.
    // Combine50p gives (63+62)/2 = 62 and (1+0)/2 = 0. Combine25p gives (3·63+0)/4 = 47 and
    // (3·0+63)/4 = 15.
    const Case cases[] = {
        {AddCombine_render, rgb18(40, 40, 40), rgb18(40, 40, 40), rgb18(63, 63, 63)},
        {AddCombine_render, rgb18(63, 0, 17), rgb18(63, 9, 0), rgb18(63, 9, 17)},
        {AddWrapCombine_render, rgb18(40, 40, 40), rgb18(40, 40, 40), rgb18(16, 16, 16)},
        {Combine50p_render, rgb18(63, 1, 0), rgb18(62, 0, 0), rgb18(62, 0, 0)},
        {Combine25p_render, rgb18(63, 0, 63), rgb18(0, 63, 0), rgb18(47, 15, 47)},
        // Whole-word subtraction: red's borrow lowers green by one.
        {SubCombine_render, rgb18(10, 20, 30), rgb18(20, 5, 30), rgb18(0, 14, 0)},
        {SubWrapCombine_render, rgb18(10, 20, 30), rgb18(20, 5, 30), rgb18(54, 14, 0)},
        // A green borrow reaches blue.
        {SubWrapCombine_render, rgb18(0, 0, 5), rgb18(0, 1, 0), rgb18(0, 63, 4)},
    };
    for (const Case& c : cases) {
        for (bool in_place : {false, true}) {
            TestPicture src1(W, H, DEPTH_TRUECOLOR), src2(W, H, DEPTH_TRUECOLOR), dst(W, H, DEPTH_TRUECOLOR);
            src1.fill(c.a);
            src2.fill(c.b);
            // In place, src1 is read and overwritten by the same call, so the expected value holds
            // only if each pixel is read before it is written.
            Bitmap* target = in_place ? src1.bitmap : dst.bitmap;
            render(c.render, src1, src2, target);
            int wrong = 0;
            // Counting mismatches gives one failure per case instead of one per pixel.
            for (int i = 0; i < W * H; ++i) wrong += pixels32(target)[i] != c.expected;
            EXPECT_EQ(wrong, 0) << std::hex << c.a << " " << c.b << (in_place ? " in place" : "");
        }
    }
}

// Per-component meaning of each operator, the subtractions with the borrow
// running from red to green to blue.
std::uint32_t reference(EffectRender effect, std::uint32_t a, std::uint32_t b) {
    // Walks the three 8-bit fields at shifts 8, 16 and 24, lowest first, each holding a 0..63
    // component. Bits 0..7 of the result stay 0.
    std::uint32_t result = 0;
    int borrow = 0;
    for (int shift = 8; shift < 32; shift += 8) {
        int ca = static_cast<int>((a >> shift) & 0xff), cb = static_cast<int>((b >> shift) & 0xff);
        int v = 0;
        if (effect == AddCombine_render) v = std::min(ca + cb, 63);
        if (effect == AddWrapCombine_render) v = (ca + cb) % 64;
        if (effect == Combine50p_render) v = (ca + cb) / 2;
        if (effect == Combine25p_render) v = (3 * ca + cb) / 4;
        if (effect == SubCombine_render || effect == SubWrapCombine_render) {
            // Worked SubCombine of (10,20,30) minus (20,5,30): 10−20 = −10 gives 0 and borrow 1,
            // then 20−5−1 = 14, then 30−30 = 0. The borrow is kept even when the value clamps.
            int d = ca - cb - borrow;
            borrow = d < 0;
            // d is at least 0−63−1 = −64, so adding 128 keeps the % operand non-negative. −10
            // wraps to 118 % 64 = 54, and −1 wraps to 63.
            v = effect == SubCombine_render ? std::max(d, 0) : (d + 128) % 64;
        }
        result |= static_cast<std::uint32_t>(v) << shift;
    }
    return result;
}

// Every operator in every arrangement a script can give it: dst separate,
// dst = src1 (as the show runs them), dst = src2, and all three the same.
TEST(CombineTest, RandomPicturesMatchThePerComponentFormulasInEveryArrangement) {
    // A fixed seed makes the pictures, and any failure, repeat from run to run.
    std::mt19937 random(7);
    std::vector<std::uint32_t> first(W * H), second(W * H);
    for (int i = 0; i < W * H; ++i) {
        // Components stay within 0..63, the range the formulas work in.
        first[i] = rgb18(random() % 64, random() % 64, random() % 64);
        second[i] = rgb18(random() % 64, random() % 64, random() % 64);
    }
    enum Arrangement { SEPARATE, INTO_SRC1, INTO_SRC2, ALL_SAME };
    for (const Operator& op : OPERATORS) {
        for (Arrangement arrangement : {SEPARATE, INTO_SRC1, INTO_SRC2, ALL_SAME}) {
            TestPicture src1(W, H, DEPTH_TRUECOLOR), src2(W, H, DEPTH_TRUECOLOR), dst(W, H, DEPTH_TRUECOLOR);
            std::copy(first.begin(), first.end(), pixels32(src1));
            std::copy(second.begin(), second.end(), pixels32(src2));
            // ALL_SAME passes src1 as both sources; every other arrangement keeps src2 as the
            // second source.
            Bitmap* b = arrangement == ALL_SAME ? src1.bitmap : src2.bitmap;
            // The destination is dst for SEPARATE, src2 for INTO_SRC2, and src1 for both INTO_SRC1
            // and ALL_SAME.
            Bitmap* d = arrangement == SEPARATE ? dst.bitmap : arrangement == INTO_SRC2 ? src2.bitmap : src1.bitmap;
            render(op.render, src1, b, d);
            int wrong = 0;
            for (int i = 0; i < W * H; ++i) {
                // Expected values come from the saved vectors, because the render may have
                // overwritten src1 or src2.
                std::uint32_t expected = reference(op.render, first[i], arrangement == ALL_SAME ? first[i] : second[i]);
                wrong += pixels32(d)[i] != expected;
            }
            EXPECT_EQ(wrong, 0) << op.name << " arrangement " << arrangement;
        }
    }
}

// Checks that all 21 pixels of a small, odd-sized picture are covered. Worked: red (3·63+0)/4 =
// 47, green (0+63)/4 = 15, blue (3·4+8)/4 = 5.
TEST(CombineTest, Combine25pWalksPicturesOfAnyEqualSize) {
    TestPicture src1(7, 3, DEPTH_TRUECOLOR), src2(7, 3, DEPTH_TRUECOLOR), dst(7, 3, DEPTH_TRUECOLOR);
    src1.fill(rgb18(63, 0, 4));
    src2.fill(rgb18(0, 63, 8));
    render(Combine25p_render, src1, src2, dst);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(pixels32(dst)[i], rgb18(47, 15, 5)) << i;
}

// Each operator gets one bad picture at a time, in each of the three roles. The narrow CLUT
// destination is wrong in both size and depth yet must give the size message, so size is checked
// first.
TEST(CombineDeathTest, SizeIsCheckedBeforeDepthInEveryRole) {
    for (const Operator& op : OPERATORS) {
        SCOPED_TRACE(op.name);
        TestPicture good(W, H, DEPTH_TRUECOLOR), narrow(128, H, DEPTH_TRUECOLOR);
        TestPicture clut(W, H, DEPTH_CLUT), narrow_clut(128, H, DEPTH_CLUT);
        // Combine25p compares src2 with src1 and dst with src2, so a narrow
        // src1 alone is a size error for it as well.
        EXPECT_FATAL(render(op.render, narrow, good, good), op.size_message);
        EXPECT_FATAL(render(op.render, good, narrow, good), op.size_message);
        EXPECT_FATAL(render(op.render, good, good, narrow), op.size_message);
        EXPECT_FATAL(render(op.render, good, good, narrow_clut), op.size_message);
        EXPECT_FATAL(render(op.render, clut, good, good), op.depth_message);
        EXPECT_FATAL(render(op.render, good, clut, good), op.depth_message);
        EXPECT_FATAL(render(op.render, good, good, clut), op.depth_message);
    }
}

// A picture 160 wide but only 64 high must also fail the size check, so heights are compared as
// well as widths.
TEST(CombineDeathTest, PicturesWithTooFewRowsAreRefusedAsWrongSize) {
    TestPicture good(W, H, DEPTH_TRUECOLOR), short_picture(W, 64, DEPTH_TRUECOLOR);
    EXPECT_FATAL(render(AddCombine_render, good, short_picture, good), "Add combine, wrong bitmapsize!");
    EXPECT_FATAL(render(Combine50p_render, good, good, short_picture), "50p combine, wrong bitmapsize!");
    EXPECT_FATAL(render(Combine25p_render, good, good, short_picture), "25p combine, wrong bitmapsize!");
}

TEST(CombineTest, EveryInitReturnsOneAndNullEffectTouchesNothing) {
    const EffectInit inits[] = {AddCombine_init, SubCombine_init, SubWrapCombine_init, AddWrapCombine_init,
                                Combine50p_init, Combine25p_init, NullEffect_init};
    // Every init, given null pictures and a duration of 1000, must return 1.
    for (EffectInit init : inits) EXPECT_EQ(init(nullptr, nullptr, nullptr, 1000), 1);
    TestPicture picture(W, H, DEPTH_TRUECOLOR);
    picture.fill(rgb18(1, 2, 3));
    // All three roles get the same picture; afterwards its middle pixel must still hold the fill
    // colour.
    NullEffect_render(1, picture, picture, picture, 0, 1);
    NullEffect_done(1);
    EXPECT_EQ(picture.word(80, 64), rgb18(1, 2, 3));
}

TEST(CombineTest, ClearPictureClearsSrc1InInitAndLeavesPalettesAndDstAlone) {
    TestPicture screen(W, H, DEPTH_TRUECOLOR), other(W, H, DEPTH_TRUECOLOR);
    screen.fill(rgb18(5, 6, 7));
    other.fill(rgb18(5, 6, 7));
    // ClearPicture does its work in init: besides returning 1, it zeroes every pixel of the first
    // picture while the second picture's corner keeps its colour.
    EXPECT_EQ(ClearPicture_init(nullptr, screen, other, 1000000), 1);
    int left = 0;
    for (int i = 0; i < W * H; ++i) left += pixels32(screen)[i] != 0;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(other.word(159, 127), rgb18(5, 6, 7));

    // On a CLUT picture the clear sets every index to 0 but leaves entry 9 of both palettes as it
    // was. The second picture is null here.
    TestPicture clut(128, 128, DEPTH_CLUT);
    clut.fill(9);
    clut->palette[9] = rgb18(1, 2, 3);
    clut->base_palette[9] = rgb18(4, 5, 6);
    ClearPicture_init(nullptr, clut, nullptr, 1000000);
    EXPECT_EQ(clut.index(0, 0), 0);
    EXPECT_EQ(clut.index(127, 127), 0);
    EXPECT_EQ(clut->palette[9], rgb18(1, 2, 3));
    EXPECT_EQ(clut->base_palette[9], rgb18(4, 5, 6));
}

}  // namespace
