// The tile mapper and the sine tables: table entries, block interpolation,
// wrap-around, grid layout and the checks.
#include "effects/tilefx.h"

#include "support/test_support.h"

namespace {

// Every palette entry distinct.
void fill_palette(Bitmap* b) {
    for (std::uint32_t i = 0; i < 256; ++i) b->palette[i] = rgb18(i & 63, (i >> 2) & 63, (i * 5) & 63);
}

std::uint8_t pattern_at(int x, int y) { return static_cast<std::uint8_t>(x * 7 + y * 13 + (x * y >> 4)); }

struct SourceMap : TestPicture {
    SourceMap() : TestPicture(256, 256, DEPTH_CLUT) {
        fill_palette(bitmap);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) index(x, y) = pattern_at(x, y);
    }
};

// Point (i, j) at (8i + shift_u, 8j + shift_v) source pixels, in 8-bit fixed point.
void lay_identity_grid(int stride, int rows, std::int32_t shift_u = 0, std::int32_t shift_v = 0) {
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < stride; ++i) TileGrid[j * stride + i] = {2048 * i + shift_u, 2048 * j + shift_v};
}

}  // namespace

TEST(SineTables, EntriesAndRange) {
    build_sine_tables();
    EXPECT_EQ(sine_tables_ready, 1);
    struct Case {
        int index, value;
    } cases[] = {{0, 0}, {64, 97}, {128, 181}, {255, 255}, {256, 256}, {519, -10}, {768, -256}};
    for (const Case& c : cases) EXPECT_EQ(sine_table_int[c.index], c.value) << c.index;
    EXPECT_EQ(sine_table[256], 1.0f);
    EXPECT_EQ(sine_table[768], -1.0f);
    // Ripple's ring scale, 0.8 + 0.2 sine in double, narrowed: 0.8 + 0.2 x
    // 0.70710677 = 0.94142135 is nearest to 0x1.e201fap-1 in single.
    struct ScaleCase {
        int index;
        float scale;
    } scales[] = {{0, 0.8f}, {128, 0x1.e201fap-1f}, {256, 1.0f}, {768, 0.6f}};
    for (const ScaleCase& c : scales) EXPECT_EQ(ring_scale_table[c.index], c.scale) << c.index;
    // 256 and -256 occur once each.
    for (int i = 0; i < SINE_TABLE_SIZE; ++i) {
        if (i != 256) {
            EXPECT_LT(sine_table_int[i], 256) << i;
        }
        if (i != 768) {
            EXPECT_GT(sine_table_int[i], -256) << i;
        }
    }
}

TEST(Tilefx, IdentityGridCopiesTheTopLeftOfTheMap) {
    SourceMap map;
    TestPicture screen(160, 128, DEPTH_TRUECOLOR);
    lay_identity_grid(21, 17);
    tilefx(map, screen);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_EQ(screen.word(x, y), map->palette[pattern_at(x, y)]) << x << "," << y;
}

TEST(Tilefx, DepthEightDestinationGetsIndicesAndKeepsItsPalette) {
    SourceMap map;
    TestPicture work(160, 128, DEPTH_CLUT);
    for (int i = 0; i < 256; ++i) work->palette[i] = 0x11223300u;
    lay_identity_grid(21, 17);
    tilefx(map, work);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_EQ(work.index(x, y), pattern_at(x, y));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(work->palette[i], 0x11223300u);
}

TEST(Tilefx, CoordinatesWrapEvery256SourcePixels) {
    SourceMap map;
    TestPicture screen(160, 128, DEPTH_TRUECOLOR);
    struct Case {
        std::int32_t shift_u, shift_v;
        int column_of_x0, row_of_y0;
    } cases[] = {
        {-256, 0, 255, 0}, {65536, 0, 0, 0}, {0, -256, 0, 255}, {0, 65536 + 512, 0, 2},
        {-(1 << 30), 3 << 24, 0, 0}, {(1 << 30) + 255, -256 * 300, 0, 212},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift_u);
        lay_identity_grid(21, 17, c.shift_u, c.shift_v);
        tilefx(map, screen);
        for (int y = 0; y < 128; y += 9)
            for (int x = 0; x < 160; x += 7)
                ASSERT_EQ(screen.word(x, y), map->palette[pattern_at((c.column_of_x0 + x) & 255, (c.row_of_y0 + y) & 255)]);
    }
}

TEST(Tilefx, CoordinatesCrossTheEndsOfTheIntegerRange) {
    SourceMap map;
    TestPicture block(8, 8, DEPTH_CLUT);
    // The top edge runs from just below 2^31 past it (wrapping to negative
    // values): still one source pixel per destination pixel, from column 255.
    TileGrid[0] = {0x7fffff00, 0};
    TileGrid[1] = {static_cast<std::int32_t>(0x80000700u), 0};
    TileGrid[2] = {0x7fffff00, 2048};
    TileGrid[3] = {static_cast<std::int32_t>(0x80000700u), 2048};
    tilefx(map, block);
    EXPECT_EQ(block.index(0, 0), pattern_at(255, 0));
    EXPECT_EQ(block.index(1, 0), pattern_at(0, 0));
    EXPECT_EQ(block.index(7, 7), pattern_at(6, 7));
}

TEST(Tilefx, BlockStepsUseArithmeticShifts) {
    SourceMap map;
    TestPicture block(8, 8, DEPTH_CLUT);
    // Top edge running left by 2049 units: the step is -2049 >> 3 = -257,
    // so the second pixel is at -257, column 254 (not -256, column 255).
    TileGrid[0] = {0, 0};
    TileGrid[1] = {-2049, 0};
    TileGrid[2] = {0, 2048};
    TileGrid[3] = {-2049, 2048};
    tilefx(map, block);
    EXPECT_EQ(block.index(1, 0), pattern_at(254, 0));
    EXPECT_EQ(block.index(1, 7), pattern_at(254, 7));
}

TEST(Tilefx, RowStepsWidenDownATrapezoidBlock) {
    SourceMap map;
    TestPicture block(8, 8, DEPTH_CLUT);
    // Top edge 8 pixels wide, bottom edge 16: the step grows from 256 by
    // (512 - 256) >> 3 = 32 per row, so row r ends at 7 x (256 + 32 r).
    TileGrid[0] = {0, 0};
    TileGrid[1] = {2048, 0};
    TileGrid[2] = {0, 2048};
    TileGrid[3] = {4096, 2048};
    tilefx(map, block);
    EXPECT_EQ(block.index(7, 0), pattern_at(7, 0));
    EXPECT_EQ(block.index(7, 4), pattern_at(10, 4));
    EXPECT_EQ(block.index(7, 7), pattern_at(13, 7));
}

TEST(Tilefx, DestinationBlocksAndRowStrideFollowTheWidth) {
    SourceMap map;
    TestPicture wide(164, 128, DEPTH_TRUECOLOR);
    wide.fill(0xdeadbeefu);
    lay_identity_grid(21, 17);  // 164 / 8 + 1 points per row
    tilefx(map, wide);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 160; ++x) ASSERT_EQ(wide.word(x, y), map->palette[pattern_at(x, y)]);
        for (int x = 160; x < 164; ++x) ASSERT_EQ(wide.word(x, y), 0xdeadbeefu);
    }
    // Rows and columns outside whole blocks are left alone too.
    TestPicture odd(20, 13, DEPTH_TRUECOLOR);
    odd.fill(0xdeadbeefu);
    lay_identity_grid(3, 2);
    tilefx(map, odd);
    EXPECT_EQ(odd.word(15, 7), map->palette[pattern_at(15, 7)]);
    EXPECT_EQ(odd.word(16, 0), 0xdeadbeefu);
    EXPECT_EQ(odd.word(0, 8), 0xdeadbeefu);
}

TEST(Tilefx, WrongDepthsDrawNothing) {
    TestPicture truecolor_map(256, 256, DEPTH_TRUECOLOR), screen(160, 128, DEPTH_TRUECOLOR);
    SourceMap map;
    TestPicture odd_depth(160, 128, 16);
    screen.fill(0xdeadbeefu);
    odd_depth.fill(0x5a);
    lay_identity_grid(21, 17);
    tilefx(truecolor_map, screen);
    tilefx(map, odd_depth);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 160; ++x) {
            ASSERT_EQ(screen.word(x, y), 0xdeadbeefu);
            ASSERT_EQ(odd_depth.index(x, y), 0x5a);
        }
    }
}

TEST(TilefxDeath, ChecksWithTheirMessages) {
    struct Case {
        int map_width, map_height, dst_width, dst_height;
        const char* message;
    } cases[] = {
        {256, 128, 160, 128, "tilefx - sourcemap must be 256x256"},
        {128, 256, 160, 128, "tilefx - sourcemap must be 256x256"},
        {256, 256, 168, 128, "tilefx - destination too big for the tile grid"},
        {256, 256, 160, 136, "tilefx - destination too big for the tile grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestPicture map(c.map_width, c.map_height, DEPTH_CLUT), dst(c.dst_width, c.dst_height, DEPTH_TRUECOLOR);
        EXPECT_FATAL(tilefx(map, dst), c.message);
    }
    // The grid bound allows other shapes of 357 points, e.g. 128x160.
    SourceMap map;
    TestPicture tall(128, 160, DEPTH_TRUECOLOR);
    lay_identity_grid(17, 21);
    tilefx(map, tall);
    EXPECT_EQ(tall.word(127, 159), map->palette[pattern_at(127, 159)]);
}
