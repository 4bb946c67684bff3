// Zoomrotator: the frame's view, the offset tables as seen in the pixels,
// the three depth combinations and the checks.
#include "effects/zoomrotator.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/test_support.h"

namespace {

constexpr std::int32_t SECOND = 1000000;

// A fixed zoom radius and angle: no swing.
ZoomrotatorParams fixed_view(float zoom, float angle) { return {zoom, 0.0f, 5.0f, angle, 0.0f, 1.0f}; }

// Every palette entry distinct.
void fill_palette(Bitmap* b) {
    for (std::uint32_t i = 0; i < 256; ++i) b->palette[i] = rgb18(i & 63, (i >> 2) & 63, (i * 5) & 63);
}

// A 128x128 truecolor source whose pixel k holds k, so every destination
// pixel tells which source offset it read.
void fill_offsets(const TestPicture& source) {
    for (int k = 0; k < 128 * 128; ++k) pixels32(source)[k] = static_cast<std::uint32_t>(k);
}

void render(ZoomrotatorParams params, Bitmap* src1, Bitmap* dst, std::int32_t elapsed = 0) {
    EffectState state = zoomrotator_init(&params, src1, nullptr, SECOND);
    zoomrotator_render(state, src1, nullptr, dst, elapsed, SECOND);
    zoomrotator_done(state);
}

// For the check that a rejected render wrote nothing: at exit (fatal_error
// exits) report whether the watched picture still holds its fill.
const Bitmap* watched = nullptr;
void report_untouched() {
    bool untouched = true;
    for (int i = 0; i < watched->width * watched->height; ++i) untouched &= pixels32(watched)[i] == 0x01020300u;
    std::fprintf(stderr, untouched ? "destination untouched\n" : "destination written\n");
}

}  // namespace

TEST(ZoomrotatorView, AngleZeroZoom32OnTheScreenSize) {
    ZoomrotatorView view = zoomrotator_view(fixed_view(32.0f, 0.0f), 0, SECOND, 160, 128);
    EXPECT_EQ(view.corner_u, 64.0f);
    EXPECT_EQ(view.corner_v, 32.0f);
    // 3.14 for pi leaves the steps just short of -0.4 and -0.5.
    EXPECT_GT(view.dux, -0.4f);
    EXPECT_LT(view.dux, -0.399f);
    EXPECT_NEAR(view.dvx, 0.4f, 1e-6f);
    EXPECT_GT(view.duy, -0.5f);
    EXPECT_LT(view.duy, -0.499f);
    EXPECT_NEAR(view.dvy, -0.5f, 1e-6f);
}

TEST(Zoomrotator, TablesAddAsPlainIntegersSoTheColumnCarriesIntoTheRow) {
    TestPicture source(128, 128, DEPTH_TRUECOLOR), screen(160, 128, DEPTH_TRUECOLOR);
    fill_offsets(source);
    render(fixed_view(32.0f, 0.0f), source, screen);
    // Both tables start at (64, 32): the column parts sum to 128 and carry,
    // so the top-left pixel reads (0, 65), not (0, 64).
    EXPECT_EQ(screen.word(0, 0), 65u * 128u + 0u);
    // Next column: u = 63.6 truncates to 63, v = 32.4 to 32.
    EXPECT_EQ(screen.word(1, 0), 64u * 128u + 127u);
}

TEST(Zoomrotator, ZoomZeroShowsSourcePixel64_64EverywhereInEachDepthCombination) {
    struct Case {
        int source_depth, dst_depth;
    } cases[] = {{DEPTH_CLUT, DEPTH_TRUECOLOR}, {DEPTH_TRUECOLOR, DEPTH_TRUECOLOR}, {DEPTH_CLUT, DEPTH_CLUT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source_depth * 100 + c.dst_depth);
        TestPicture source(128, 128, c.source_depth), dst(160, 128, c.dst_depth);
        if (c.source_depth == DEPTH_CLUT) {
            fill_palette(source);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) source.index(x, y) = static_cast<std::uint8_t>(x + 3 * y);
            source.index(64, 64) = 200;
        } else {
            fill_offsets(source);
        }
        render(fixed_view(0.0f, 37.0f), source, dst, 123456);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 160; ++x) {
                if (c.dst_depth == DEPTH_CLUT) {
                    ASSERT_EQ(dst.index(x, y), 200);
                } else if (c.source_depth == DEPTH_CLUT) {
                    ASSERT_EQ(dst.word(x, y), source->palette[200]);
                } else {
                    ASSERT_EQ(dst.word(x, y), 64u * 128u + 64u);  // the word itself, no palette
                }
            }
        }
        if (c.dst_depth == DEPTH_CLUT) {
            for (int i = 0; i < 256; ++i) ASSERT_EQ(dst->palette[i], source->palette[i]);
        }
    }
}

TEST(Zoomrotator, NegativeZoomTurnsThePictureByHalfATurn) {
    TestPicture source(128, 128, DEPTH_TRUECOLOR), plus(160, 128, DEPTH_TRUECOLOR), minus(160, 128, DEPTH_TRUECOLOR);
    fill_offsets(source);
    render(fixed_view(20.0f, 30.0f), source, plus);
    render(fixed_view(-20.0f, 30.0f), source, minus);
    // Every read lands at the mirror of the positive read through (64, 64),
    // up to the truncation of the two table entries and the column carry.
    auto distance = [](int a, int b) {
        int d = (a - b) & 127;
        return d < 64 ? d : 128 - d;
    };
    int off_mirror = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 160; ++x) {
            int u = static_cast<int>(plus.word(x, y) & 127), v = static_cast<int>(plus.word(x, y) >> 7);
            int mu = static_cast<int>(minus.word(x, y) & 127), mv = static_cast<int>(minus.word(x, y) >> 7);
            ASSERT_LE(distance(mu, 128 - u), 2) << x << "," << y;
            ASSERT_LE(distance(mv, 128 - v), 3) << x << "," << y;
            off_mirror += distance(u, 128 - u) > 3;
        }
    }
    EXPECT_GT(off_mirror, 160 * 128 / 2);  // the positive view itself is far from its mirror
}

TEST(Zoomrotator, InitCopiesTheRecord) {
    ZoomrotatorParams params = fixed_view(0.0f, 0.0f);
    TestPicture source(128, 128, DEPTH_TRUECOLOR), screen(160, 128, DEPTH_TRUECOLOR);
    fill_offsets(source);
    EffectState state = zoomrotator_init(&params, source, nullptr, SECOND);
    ASSERT_NE(state, 0);
    params.zoom_base = 32.0f;
    zoomrotator_render(state, source, nullptr, screen, 0, SECOND);
    zoomrotator_done(state);
    EXPECT_EQ(screen.word(0, 0), 64u * 128u + 64u);  // still zoom 0
}

TEST(ZoomrotatorDeath, ChecksInOrderWithTheirMessages) {
    struct Case {
        int source_width, source_height, source_depth, dst_width, dst_height, dst_depth;
        const char* message;
    } cases[] = {
        {256, 128, DEPTH_CLUT, 160, 128, DEPTH_CLUT, "rotzoomer source pic must be 128x128"},
        {128, 127, DEPTH_CLUT, 160, 128, DEPTH_TRUECOLOR, "rotzoomer source pic must be 128x128"},
        {128, 128, DEPTH_TRUECOLOR, 160, 128, DEPTH_CLUT, "rotzoomer don\xB4t support true to pal"},
        {128, 128, DEPTH_CLUT, 160, 128, 16, "rotzoomer don\xB4t support true to pal"},
        {128, 128, DEPTH_CLUT, 161, 128, DEPTH_TRUECOLOR, "rotzoomer dest pic must not exceed 160x160"},
        {128, 128, DEPTH_CLUT, 160, 161, DEPTH_TRUECOLOR, "rotzoomer dest pic must not exceed 160x160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestPicture source(c.source_width, c.source_height, c.source_depth);
        TestPicture dst(c.dst_width, c.dst_height, c.dst_depth);
        EXPECT_FATAL(render(fixed_view(32.0f, 0.0f), source, dst), c.message);
    }
}

TEST(ZoomrotatorDeath, WideSourceStopsBeforeAnyPixelIsWritten) {
    TestPicture source(256, 128, DEPTH_CLUT), screen(160, 128, DEPTH_TRUECOLOR);
    screen.fill(0x01020300u);
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            watched = screen.bitmap;
            std::atexit(report_untouched);
            render(fixed_view(32.0f, 0.0f), source, screen);
        },
        ::testing::ExitedWithCode(FATAL_EXIT_STATUS), "Fatal Error: rotzoomer source pic must be 128x128 at :.*destination untouched");
}

TEST(Zoomrotator, LargestDestinationIsAccepted) {
    TestPicture source(128, 128, DEPTH_TRUECOLOR), dst(160, 160, DEPTH_TRUECOLOR);
    fill_offsets(source);
    render(fixed_view(0.0f, 0.0f), source, dst);
    EXPECT_EQ(dst.word(159, 159), 64u * 128u + 64u);
}
