// Background zoom and Zoom: the cross-fade arithmetic on flat pictures (and
// on palettes that change during an entry), the folding of zoom factors, the
// wrap of source coordinates and the checks (the column tables' two shapes
// are in tests/kernels/numbers/columns_test.cpp).
#include "effects/background_zoom.h"

#include <cstring>
#include <vector>

#include "support/test_support.h"

namespace {

constexpr std::int32_t SECOND = 1000000;

// Every palette entry distinct.
void fill_palette(Bitmap* b) {
    for (std::uint32_t i = 0; i < 256; ++i) b->palette[i] = rgb18(i & 63, (i >> 2) & 63, (i * 5) & 63);
}

// A 128-wide CLUT picture with a busy, non-repeating pattern.
void fill_pattern(const TestPicture& p) {
    fill_palette(p);
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) p.index(x, y) = static_cast<std::uint8_t>(x * 7 + y * 13 + (x * y >> 3));
}

void render(BackgroundZoomParams params, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
            std::int32_t duration = SECOND) {
    EffectState state = background_zoom_init(&params, src1, src2, duration);
    background_zoom_render(state, src1, src2, dst, elapsed, duration);
    background_zoom_done(state);
}

std::vector<std::uint32_t> frame_of(const TestPicture& p) {
    return {pixels32(p), pixels32(p) + p->width * p->height};
}

}  // namespace

TEST(BackgroundZoom, CrossFadeAndBrightnessOnFlatPictures) {
    // src1 is one colour (40, 21, 63), src2 another (20, 63, 1).
    TestPicture src1(128, 128, DEPTH_CLUT), src2(128, 128, DEPTH_CLUT), screen(160, 128, DEPTH_TRUECOLOR);
    src1.fill(1);
    src2.fill(2);
    src1->palette[1] = rgb18(40, 21, 63);
    src2->palette[2] = rgb18(20, 63, 1);
    struct Case {
        std::int32_t elapsed;  // of one second
        float bright_from, bright_to;
        std::uint32_t expected;
    } cases[] = {
        {0, 1.0f, 1.0f, rgb18(40, 21, 63)},         // src1 alone
        {0, 0.5f, 0.5f, rgb18(20, 10, 31)},         // src1 alone, scaled by bright_from
        {500000, 1.0f, 1.0f, rgb18(30, 42, 32)},    // (a - trunc(a / 2)) + trunc(c / 2)
        {500000, 1.0f, 0.0f, rgb18(15, 20, 16)},    // brightness halfway to 0
        {SECOND, 1.0f, 1.0f, rgb18(20, 63, 1)},     // src2 at full weight
        {1500000, 1.0f, 1.0f, rgb18(30, 94, 1)},    // late frame: fade-out 0, fade-in trunc(1.5 c) past 63
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        screen.fill(0xdeadbeefu);
        render({4.0f, -1.8f, 9.8f, 4.0f, 20.0f, c.bright_from, c.bright_to}, src1, src2, screen, c.elapsed);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 160; ++x) ASSERT_EQ(screen.word(x, y), c.expected) << x << "," << y;
    }
}

TEST(BackgroundZoom, PaletteChangesBetweenFramesOfOneEntryShow) {
    // The entry keeps which values each palette holds; a palette that starts
    // all zero, and one that changes to values it did not hold, must show
    // as worked out afresh. At t = 0.5: (a - trunc(a / 2)) + trunc(c / 2).
    TestPicture src1(128, 128, DEPTH_CLUT), src2(128, 128, DEPTH_CLUT), screen(160, 128, DEPTH_TRUECOLOR);
    src1.fill(1);
    src2.fill(2);
    src2->palette[2] = rgb18(20, 63, 1);
    BackgroundZoomParams params = {4.0f, -1.8f, 9.8f, 4.0f, 20.0f, 1.0f, 1.0f};
    EffectState state = background_zoom_init(&params, src1, src2, SECOND);
    struct Step {
        std::uint32_t src1_colour, expected;
    } steps[] = {
        {0, rgb18(10, 31, 0)},
        {rgb18(17, 5, 33), rgb18(19, 34, 17)},
        {rgb18(17, 5, 33), rgb18(19, 34, 17)},
        {rgb18(40, 21, 63), rgb18(30, 42, 32)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.src1_colour);
        src1->palette[1] = step.src1_colour;
        screen.fill(0xdeadbeefu);
        background_zoom_render(state, src1, src2, screen, 500000, SECOND);
        EXPECT_EQ(screen.word(0, 0), step.expected);
        EXPECT_EQ(screen.word(159, 127), step.expected);
    }
    background_zoom_done(state);
}

TEST(BackgroundZoom, SamePictureAtTheSameZoomIsReproducedAtAnyMoment) {
    // Without drift the view does not move, so the t = 0 frame (src1 alone at
    // brightness 1) is the source itself; fade-out and fade-in shares of the
    // same picture must add back up to it later on.
    TestPicture picture(128, 128, DEPTH_CLUT), first(160, 128, DEPTH_TRUECOLOR), later(160, 128, DEPTH_TRUECOLOR);
    fill_pattern(picture);
    const BackgroundZoomParams params = {3.0f, 3.0f, 3.0f, 3.0f, 0.0f, 1.0f, 1.0f};
    render(params, picture, picture, first, 0);
    for (std::int32_t elapsed : {370000, 500000, 990000}) {
        render(params, picture, picture, later, elapsed);
        EXPECT_EQ(frame_of(later), frame_of(first)) << elapsed;
    }
    EXPECT_NE(first.word(0, 0), first.word(1, 0));  // the pattern shows
}

TEST(BackgroundZoom, FactorsBelowOneAreFoldedBackAboveOne) {
    TestPicture pattern(128, 128, DEPTH_CLUT), flat(128, 128, DEPTH_CLUT);
    TestPicture folded(160, 128, DEPTH_TRUECOLOR), direct(160, 128, DEPTH_TRUECOLOR);
    fill_pattern(pattern);
    fill_palette(flat);
    struct Case {
        float zoom, acts_as;
    } cases[] = {{0.5f, 1.5f}, {-1.8f, 3.8f}, {1.0f, 1.0f}, {0.9f, 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        // src1 alone shows at t = 0 ...
        render({c.zoom, c.zoom, 2.0f, 2.0f, 20.0f, 1.0f, 1.0f}, pattern, flat, folded, 0);
        render({c.acts_as, c.acts_as, 2.0f, 2.0f, 20.0f, 1.0f, 1.0f}, pattern, flat, direct, 0);
        EXPECT_EQ(frame_of(folded), frame_of(direct));
        // ... and src2 alone at t = 1.
        render({2.0f, 2.0f, c.zoom, c.zoom, 20.0f, 1.0f, 1.0f}, flat, pattern, folded, SECOND);
        render({2.0f, 2.0f, c.acts_as, c.acts_as, 20.0f, 1.0f, 1.0f}, flat, pattern, direct, SECOND);
        EXPECT_EQ(frame_of(folded), frame_of(direct));
    }
}

TEST(BackgroundZoom, SourceCoordinatesTruncateTowardZeroThenWrap) {
    // At factor 1 every destination pixel reads one source pixel: column
    // drift - 128 (the drift is all horizontal at t = 0) and row 64.
    TestPicture columns(128, 128, DEPTH_CLUT), other(128, 128, DEPTH_CLUT), screen(160, 128, DEPTH_TRUECOLOR);
    fill_palette(columns);
    fill_palette(other);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) columns.index(x, y) = static_cast<std::uint8_t>(y == 64 ? x : 200);
    struct Case {
        float drift;
        int column;
    } cases[] = {{127.5f, 0}, {126.5f, 127}, {127.0f, 127}, {128.0f, 0}, {128.5f, 0}, {0.0f, 0}, {-1.5f, 127}, {-2.0f, 126}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drift);
        render({1.0f, 1.0f, 1.0f, 1.0f, c.drift, 1.0f, 1.0f}, columns, other, screen, 0);
        EXPECT_EQ(screen.word(0, 0), columns->palette[c.column]);
        EXPECT_EQ(screen.word(159, 127), columns->palette[c.column]);
    }
}

TEST(BackgroundZoom, RowsBelowThe128thAreNeverShown) {
    TestPicture tall(128, 200, DEPTH_CLUT), other(128, 128, DEPTH_CLUT), screen(160, 128, DEPTH_TRUECOLOR);
    fill_pattern(tall);
    fill_palette(other);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) tall.index(x, y) &= 127;
    for (int y = 128; y < 200; ++y)
        for (int x = 0; x < 128; ++x) tall.index(x, y) = 255;
    render({9.8f, 9.8f, 4.0f, 4.0f, 20.0f, 1.0f, 1.0f}, tall, other, screen, 0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_NE(screen.word(x, y), tall->palette[255]);
}

TEST(BackgroundZoom, RowsGoOnAcrossTheRowTables) {
    // At factor 5 a destination 513 rows high steps exactly one source row a
    // row from -320 (the drift is all horizontal at t = 0): source row
    // (y + 64) & 127, on past the first row table's 300 rows.
    TestPicture rows(128, 128, DEPTH_CLUT), other(128, 128, DEPTH_CLUT), screen(160, 513, DEPTH_TRUECOLOR);
    fill_palette(rows);
    fill_palette(other);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) rows.index(x, y) = static_cast<std::uint8_t>(y);
    render({5.0f, 5.0f, 2.0f, 2.0f, 20.0f, 1.0f, 1.0f}, rows, other, screen, 0);
    for (int y = 0; y < 513; ++y) ASSERT_EQ(screen.word(7, y), rows->palette[(y + 64) & 127]) << y;
}

TEST(BackgroundZoom, WidestDestinationIsFilled) {
    TestPicture pattern(128, 128, DEPTH_CLUT), screen(BACKGROUND_ZOOM_MAX_WIDTH, 2, DEPTH_TRUECOLOR);
    fill_pattern(pattern);
    screen.fill(0xdeadbeefu);
    render({4.0f, -1.8f, 9.8f, 4.0f, 20.0f, 1.0f, 1.0f}, pattern, pattern, screen, 250000);
    for (int x = 0; x < BACKGROUND_ZOOM_MAX_WIDTH; ++x) ASSERT_NE(screen.word(x, 1), 0xdeadbeefu);
}

TEST(BackgroundZoomDeath, ChecksInOrderWithTheirMessages) {
    struct Side {
        int width, height, depth;
    };
    struct Case {
        Side src1, src2, dst;
        const char* message;
    } cases[] = {
        {{256, 128, 8}, {128, 128, 8}, {160, 128, 8}, "background source pic must be 128x128"},
        {{128, 128, 8}, {127, 128, 8}, {160, 128, 18}, "background source pic must be 128x128"},
        {{128, 128, 8}, {128, 127, 18}, {160, 128, 18}, "background source pic must be 128x128"},
        {{128, 128, 8}, {128, 128, 8}, {160, 128, 8}, "back check cbitmaps"},
        {{128, 128, 18}, {128, 128, 8}, {160, 128, 18}, "back check cbitmaps"},
        {{128, 128, 8}, {128, 128, 18}, {400, 128, 18}, "back check cbitmaps"},
        {{128, 128, 8}, {128, 128, 8}, {301, 128, 18}, "background dest pic must not exceed 300 pixels width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestPicture src1(c.src1.width, c.src1.height, c.src1.depth);
        TestPicture src2(c.src2.width, c.src2.height, c.src2.depth);
        TestPicture dst(c.dst.width, c.dst.height, c.dst.depth);
        EXPECT_FATAL(render({4.0f, -1.8f, 9.8f, 4.0f, 20.0f, 1.0f, 1.0f}, src1, src2, dst, 0), c.message);
    }
}

namespace {

void render_zoom(ZoomParams params, Bitmap* src1, Bitmap* dst, std::int32_t elapsed) {
    EffectState state = zoom_init(&params, src1, nullptr, SECOND);
    zoom_render(state, src1, nullptr, dst, elapsed, SECOND);
    zoom_done(state);
}

}  // namespace

TEST(Zoom, FactorOneShowsColumnZeroOfRow64) {
    TestPicture pattern(128, 128, DEPTH_CLUT), screen(160, 128, DEPTH_TRUECOLOR);
    fill_pattern(pattern);
    render_zoom({1.0f, 1.0f}, pattern, screen, 0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_EQ(screen.word(x, y), pattern->palette[pattern.index(0, 64)]);
}

TEST(Zoom, FactorBelowOneRunsUpwardThroughTheSourceAndCopiesIndicesAndPalette) {
    // Source index = row. At 0.5 the first row is at -32 (row 96) and each
    // destination row moves about half a source row up.
    TestPicture rows(128, 128, DEPTH_CLUT), work(160, 128, DEPTH_CLUT);
    fill_palette(rows);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) rows.index(x, y) = static_cast<std::uint8_t>(y);
    render_zoom({0.0f, 1.0f}, rows, work, 500000);
    EXPECT_EQ(work.index(0, 0), 96);
    EXPECT_EQ(work.index(159, 1), 96);
    EXPECT_EQ(work.index(0, 2), 95);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(work->palette[i], rows->palette[i]);
}

TEST(ZoomDeath, ChecksWithTheirMessages) {
    struct Case {
        int source_width, source_height, source_depth, dst_width, dst_depth;
        const char* message;
    } cases[] = {
        {256, 128, DEPTH_CLUT, 160, DEPTH_TRUECOLOR, "background source pic must be 128x128"},
        {128, 128, DEPTH_TRUECOLOR, 160, DEPTH_TRUECOLOR, "zoom check cbitmaps"},
        {128, 128, DEPTH_TRUECOLOR, 160, DEPTH_CLUT, "zoom check cbitmaps"},
        {128, 128, DEPTH_CLUT, 257, DEPTH_TRUECOLOR, "zoom dest pic must not exceed 256 pixels width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestPicture source(c.source_width, c.source_height, c.source_depth), dst(c.dst_width, 128, c.dst_depth);
        EXPECT_FATAL(render_zoom({2.0f, 3.0f}, source, dst, 0), c.message);
    }
}
