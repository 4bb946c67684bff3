// Twirl, Wobble and Ripple: grid points at known moments, the table build on
// first init, coverage of the destination and the size checks.
#include "effects/tile_effects.h"

#include "effects/tilefx.h"
#include "support/test_support.h"

namespace {

struct Warp {
    const char* name;
    EffectInit init;
    EffectRender render;
    EffectDone done;
};

const Warp WARPS[] = {
    {"twirl", twirl_init, twirl_render, twirl_done},
    {"wobble", wobble_init, wobble_render, wobble_done},
    {"ripple", ripple_init, ripple_render, ripple_done},
};

struct SourceMap : TestPicture {
    SourceMap() : TestPicture(256, 256, DEPTH_CLUT) {
        for (std::uint32_t i = 0; i < 256; ++i) bitmap->palette[i] = rgb18(i & 63, (i >> 2) & 63, 1);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) index(x, y) = static_cast<std::uint8_t>(x ^ y);
    }
};

// Renders one frame of a 160x128 layer; the grid stays readable afterwards.
void render_frame(const Warp& warp, Bitmap* map, Bitmap* dst, std::int32_t elapsed) {
    EffectState state = warp.init(nullptr, map, nullptr, 5000000);
    ASSERT_EQ(state, 1);
    warp.render(state, map, nullptr, dst, elapsed, 5000000);
    warp.done(state);
}

// Slot of grid point (x, y) for the symmetric layouts of a 160x128 layer
// (x from -10 to 10, y from -8 to 8).
int centred_slot(int x, int y) { return (y + 8) * 21 + (x + 10); }

}  // namespace

TEST(TileEffects, FirstInitBuildsTheSineTables) {
    for (const Warp& warp : WARPS) {
        SCOPED_TRACE(warp.name);
        sine_tables_ready = 0;
        sine_table_int[256] = 0;
        EXPECT_EQ(warp.init(nullptr, nullptr, nullptr, 0), 1);
        EXPECT_EQ(sine_tables_ready, 1);
        EXPECT_EQ(sine_table_int[256], 256);
        warp.done(1);
    }
}

TEST(TileEffects, KnownGridPointsAtTheStart) {
    SourceMap map;
    TestPicture layer(160, 128, DEPTH_TRUECOLOR);
    struct Case {
        const Warp& warp;
        int slot;
        GridPoint expected;
    } cases[] = {
        {WARPS[0], centred_slot(0, 0), {32768, 32768}},            // twirl: the centre of the map
        {WARPS[1], 0, {16384, 40960}},                             // wobble: drift counted twice
        {WARPS[2], centred_slot(0, 0), {32768 + 12, 32768 + 25}},  // ripple: column-table entry 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warp.name);
        render_frame(c.warp, map, layer, 0);
        EXPECT_EQ(TileGrid[c.slot].u, c.expected.u);
        EXPECT_EQ(TileGrid[c.slot].v, c.expected.v);
    }
}

TEST(TileEffects, TwirlWrapsNegativeTableValuesToAnglesBelowAFullTurn) {
    SourceMap map;
    TestPicture layer(160, 128, DEPTH_TRUECOLOR);
    // At 1.717 s phase c is 515; point (1, 0) adds 4 x 1 x 1, so it reads
    // integer entry 519 = -10, which is angle 1014 (10 units clockwise).
    render_frame(WARPS[0], map, layer, 1717000);
    ASSERT_EQ(sine_table_int[519], -10);
    const GridPoint p = TileGrid[centred_slot(1, 0)];
    // A step right of x x kx turns to (kx sin a, kx cos a) about the centre.
    const double du = p.u - 32768, dv = p.v - 32768;
    EXPECT_LT(du, 0.0);
    EXPECT_NEAR(du / dv, static_cast<double>(sine_table[1014] / sine_table[1270]), 0.002);
}

TEST(TileEffects, EveryWarpFillsTheWholeLayerAtAnyTime) {
    SourceMap map;
    TestPicture layer(160, 128, DEPTH_TRUECOLOR);
    for (const Warp& warp : WARPS) {
        for (std::int32_t elapsed : {0, 1234000, 2000000000}) {
            SCOPED_TRACE(std::string(warp.name) + " " + std::to_string(elapsed));
            layer.fill(0xdeadbeefu);
            render_frame(warp, map, layer, elapsed);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 160; ++x) ASSERT_NE(layer.word(x, y), 0xdeadbeefu) << x << "," << y;
        }
    }
}

TEST(TileEffects, WobbleShowsTheSourceAtItsOwnScale) {
    SourceMap map;
    TestPicture layer(160, 128, DEPTH_TRUECOLOR);
    render_frame(WARPS[1], map, layer, 777000);
    // Neighbouring points differ by 8 source pixels plus the sway, which
    // reaches 16 pixels across and 8 down: never folded or reversed.
    for (int j = 0; j <= 16; ++j) {
        for (int i = 0; i < 20; ++i) {
            const int gap = TileGrid[j * 21 + i + 1].u - TileGrid[j * 21 + i].u;
            EXPECT_GT(gap, 0);
            EXPECT_LT(gap, 2048 + 2 * 4096);
        }
    }
}

TEST(TileEffectsDeath, DestinationsTooBigForTheGridOrColumnTables) {
    struct Case {
        const Warp& warp;
        int width, height;
        const char* message;
    } cases[] = {
        {WARPS[0], 176, 128, "twirl - destination too big for the tile grid"},
        {WARPS[0], 160, 144, "twirl - destination too big for the tile grid"},
        {WARPS[1], 168, 8, "wobble - destination too big for the tile grid"},
        {WARPS[1], 160, 136, "wobble - destination too big for the tile grid"},
        {WARPS[2], 168, 16, "ripple - destination too big for the tile grid"},
        {WARPS[2], 176, 128, "ripple - destination too big for the tile grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SourceMap map;
        TestPicture layer(c.width, c.height, DEPTH_TRUECOLOR);
        EXPECT_FATAL(render_frame(c.warp, map, layer, 0), c.message);
    }
    SourceMap map;
    TestPicture layer(160, 128, DEPTH_TRUECOLOR);
    TestPicture half_map(256, 128, DEPTH_CLUT);
    EXPECT_FATAL(render_frame(WARPS[0], half_map, layer, 0), "tilefx - sourcemap must be 256x256");
}
