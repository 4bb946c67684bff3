// The dummy copy: the three depth combinations and the checks.
#include "effects/dummy_copy.h"

#include "support/test_support.h"

namespace {

// Runs one whole pass, init then render then done, using the state init returned, at elapsed 0 of
// a duration of 1000000.
void render(Bitmap* src1, Bitmap* dst) {
    EffectState state = dummy_copy_init(nullptr, src1, nullptr, 1000000);
    dummy_copy_render(state, src1, nullptr, dst, 0, 1000000);
    dummy_copy_done(state);
}

}  // namespace

// With null pictures and duration 0, init returns −1.
TEST(DummyCopy, InitReturnsAllBitsSet) { EXPECT_EQ(dummy_copy_init(nullptr, nullptr, nullptr, 0), -1); }

TEST(DummyCopy, CopiesInEachDepthCombination) {
    struct Case {
        int source_height, source_depth, dst_depth;
    } cases[] = {{128, DEPTH_CLUT, DEPTH_TRUECOLOR}, {128, DEPTH_TRUECOLOR, DEPTH_TRUECOLOR},
                 {128, DEPTH_CLUT, DEPTH_CLUT}, {200, DEPTH_CLUT, DEPTH_TRUECOLOR}};
    // The 200-row case checks that only the 128 rows the destination has are copied.
    for (const Case& c : cases) {
        // The trace identifies the case as source depth times 100 plus destination depth.
        SCOPED_TRACE(c.source_depth * 100 + c.dst_depth);
        TestPicture source(160, c.source_height, c.source_depth), dst(160, 128, c.dst_depth);
        if (c.source_depth == DEPTH_CLUT) {
            for (std::uint32_t i = 0; i < 256; ++i) source->palette[i] = rgb18(i & 63, i >> 2, 63 - (i & 63));
        }
        for (int y = 0; y < c.source_height; ++y) {
            for (int x = 0; x < 160; ++x) {
                if (c.source_depth == DEPTH_CLUT) {
                    source.index(x, y) = static_cast<std::uint8_t>(x + y);
                } else {
                    // Gives each pixel a distinct word, shifted left by 8 so its low byte is 0.
                    source.word(x, y) = static_cast<std::uint32_t>(y * 160 + x) << 8;
                }
            }
        }
        render(source, dst);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 160; ++x) {
                // CLUT to CLUT copies indices, CLUT to truecolor converts through the source
                // palette, and truecolor to truecolor copies words.
                if (c.dst_depth == DEPTH_CLUT) {
                    ASSERT_EQ(dst.index(x, y), source.index(x, y));
                } else if (c.source_depth == DEPTH_CLUT) {
                    ASSERT_EQ(dst.word(x, y), source->palette[source.index(x, y)]);
                } else {
                    ASSERT_EQ(dst.word(x, y), source.word(x, y));
                }
            }
        }
        // A CLUT destination also takes over all 256 palette entries of the source.
        if (c.dst_depth == DEPTH_CLUT) {
            for (int i = 0; i < 256; ++i) ASSERT_EQ(dst->palette[i], source->palette[i]);
        }
    }
}

// The cases fix the order of the checks. A 128-wide source fails on width whatever the depths. A
// truecolor source into CLUT fails on depth even when its 100 rows are also too few. Only a CLUT
// source 127 rows high reaches the height check.
TEST(DummyCopyDeath, ChecksInOrderWithTheirMessages) {
    struct Case {
        int source_width, source_height, source_depth, dst_depth;
        const char* message;
    } cases[] = {
        {128, 128, DEPTH_CLUT, DEPTH_TRUECOLOR, "dummy xsize is not the same"},
        {128, 128, DEPTH_TRUECOLOR, DEPTH_CLUT, "dummy xsize is not the same"},
        {160, 128, DEPTH_TRUECOLOR, DEPTH_CLUT, "dummy don" "\xB4" "t support true to pal"},
        {160, 100, DEPTH_TRUECOLOR, DEPTH_CLUT, "dummy don" "\xB4" "t support true to pal"},
        {160, 127, DEPTH_CLUT, DEPTH_TRUECOLOR, "dummy ysize is too small"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestPicture source(c.source_width, c.source_height, c.source_depth), dst(160, 128, c.dst_depth);
        EXPECT_FATAL(render(source, dst), c.message);
    }
}
