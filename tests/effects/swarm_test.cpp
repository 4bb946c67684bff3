// Particle swarm: the starting layout, the pull, where a ball is drawn or
// not, the glow table and its saturating addition.
#include "effects/swarm.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 128;

// A swarm that does not move: damping 0 zeroes every velocity, so a ball
// stays where it is put and is drawn there.
SwarmParams still(int count) { return {48, 24, 0.3f, 0.25f, 0.0f, 0.8f, count}; }

EffectState state_of(SwarmParams& p) { return reinterpret_cast<EffectState>(&p); }

void place(int i, float x, float y, int colour = 0) { balls[i] = {x, y, 0.0f, 0.0f, colour}; }

std::uint32_t glow(std::uint32_t x, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return x | (r << 8) | (g << 16) | (b << 24);
}

TEST(SwarmTest, InitLaysOutTwoGroupsWithFannedVelocities) {
    balls[78] = {-5.0f, -5.0f, 9.0f, 9.0f, 2};  // the last of an odd count: kept
    SwarmParams p = still(79);  // two groups of 39
    EXPECT_EQ(swarm_init(&p, nullptr, nullptr, 1000), state_of(p));
    struct Case {
        int index;
        float x, y, vx, vy;
        int colour;
    } cases[] = {
        {0, 100, 20, -1.0f, -1.0f, 0},        {7, 100, 20, -0.5625f, -1.0f, 1},
        {33, 100, 20, -0.9375f, -0.9375f, 0}, {38, 100, 20, -0.625f, -0.9375f, 1},
        {39, 210, 60, -1.0f, -1.0f, 0},       {39 + 13, 210, 60, -0.1875f, -1.0f, 3},
        {78, -5, -5, 9.0f, 9.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const Ball& b = balls[c.index];
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
        EXPECT_EQ(b.vx, c.vx);
        EXPECT_EQ(b.vy, c.vy);
        EXPECT_EQ(b.colour, c.colour);
    }
}

TEST(SwarmTest, PullFallsOffWithDistanceAndIsZeroOnTheAttractor) {
    // At elapsed 0 the attractor is at (160, 64 + radius_y) = (160, 88).
    SwarmParams p = {48, 24, 0.3f, 0.25f, 1.0f, 0.8f, 2};
    balls[0] = {160.0f, 88.0f, 0.5f, -0.25f, 0};  // on the attractor: 100000 x 0
    balls[1] = {150.0f, 88.0f, 0.0f, 0.0f, 0};    // 10 away: pull 10 / (0.8 x 100)
    swarm_render(state_of(p), nullptr, nullptr, nullptr, 0, 1000);
    EXPECT_EQ(balls[0].x, 160.5f);
    EXPECT_EQ(balls[0].y, 87.75f);
    EXPECT_EQ(balls[1].vx, 0.125f);
    EXPECT_EQ(balls[1].x, 150.125f);
    EXPECT_EQ(balls[1].y, 88.0f);
}

TEST(SwarmTest, ClutDestinationGetsNothingWhileBallsMove) {
    TestPicture clut(WIDTH, HEIGHT, DEPTH_CLUT);
    clut.fill(9);
    SwarmParams p = {48, 24, 0.3f, 0.25f, 0.999f, 0.8f, 64};
    swarm_init(&p, nullptr, nullptr, 1000);
    Ball before = balls[5];
    swarm_render(state_of(p), nullptr, nullptr, clut, 0, 1000);
    EXPECT_NE(balls[5].x, before.x);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) ASSERT_EQ(clut.index(x, y), 9);
}

TEST(SwarmTest, BallsAreDrawnOnlyInsideTheDrawableRange) {
    // x is in double-width units; the glow's top-left pixel is (x / 2, y).
    struct Case {
        float x, y;
        int column, row;  // -1: not drawn
    } cases[] = {
        {-0.5f, 10, 0, 10},      // truncates to 0
        {-1.0f, 10, -1, -1},     // truncates to -1, which is no unsigned 16-bit column
        {313.9f, 10, 156, 10},   // last column the glow fits: 2 x (160 - 3) = 314 is out
        {314.0f, 10, -1, -1},
        {40, -0.9f, 20, 0},
        {40, 125.5f, 20, 125},   // last row the glow fits
        {40, 126.0f, -1, -1},
        {65536.0f + 41, 50, 20, 50},  // positions count as 16-bit values
        {3e9f, 50, -1, -1},      // flung beyond the int range: never on the picture
        {-3e9f, 50, -1, -1},
        {40, -1e20f, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        TestPicture screen(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
        SwarmParams p = still(1);
        place(0, c.x, c.y);
        swarm_render(state_of(p), nullptr, nullptr, screen, 0, 1000);
        int lit = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) lit += screen.word(x, y) != 0;
        if (c.column < 0) {
            EXPECT_EQ(lit, 0);
        } else {
            EXPECT_EQ(lit, 9);
            EXPECT_EQ(screen.word(c.column + 1, c.row + 1), glow(24, 32, 32, 24));
        }
    }
}

TEST(SwarmTest, GlowAddsTheTableWithSaturation) {
    const std::uint32_t expected[4][9] = {
        {glow(0, 8, 8, 0), glow(4, 16, 16, 4), glow(0, 8, 8, 0), glow(0, 16, 16, 0), glow(24, 32, 32, 24),
         glow(0, 16, 16, 0), glow(0, 8, 8, 0), glow(4, 16, 16, 4), glow(0, 8, 8, 0)},
        {glow(8, 0, 8, 8), glow(16, 0, 16, 16), glow(8, 0, 8, 8), glow(16, 0, 16, 16), glow(32, 24, 32, 32),
         glow(16, 0, 16, 16), glow(8, 0, 8, 8), glow(16, 4, 16, 16), glow(8, 0, 8, 8)},
        {glow(8, 8, 0, 8), glow(16, 16, 0, 16), glow(8, 8, 0, 8), glow(16, 16, 0, 16), glow(32, 32, 24, 32),
         glow(16, 16, 0, 16), glow(8, 8, 0, 8), glow(16, 16, 4, 16), glow(8, 8, 0, 8)},
        {glow(0, 8, 0, 0), glow(0, 16, 0, 0), glow(0, 8, 0, 0), glow(0, 16, 0, 0), glow(24, 32, 24, 24),
         glow(0, 16, 0, 0), glow(0, 8, 0, 0), glow(4, 16, 4, 4), glow(0, 8, 0, 0)},
    };
    for (int colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE(colour);
        TestPicture screen(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
        SwarmParams p = still(1);
        place(0, 20.0f, 30.0f, colour);  // glow at columns 10..12, rows 30..32
        swarm_render(state_of(p), nullptr, nullptr, screen, 0, 1000);
        for (int k = 0; k < 9; ++k) EXPECT_EQ(screen.word(10 + k % 3, 30 + k / 3), expected[colour][k]) << k;
    }

    // A channel at 63 stays there, and 60 + 8 clamps to 63.
    TestPicture screen(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
    screen.fill(glow(60, 60, 63, 1));
    SwarmParams p = still(1);
    place(0, 20.0f, 30.0f, 1);
    swarm_render(state_of(p), nullptr, nullptr, screen, 0, 1000);
    EXPECT_EQ(screen.word(10, 30), glow(63, 60, 63, 9));   // corner (8, 0, 8, 8)
    EXPECT_EQ(screen.word(11, 31), glow(63, 63, 63, 33));  // centre (32, 24, 32, 32)
}

TEST(SwarmTest, NeighbouringGlowsAddUp) {
    TestPicture screen(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
    SwarmParams p = still(2);
    place(0, 20.0f, 10.0f);  // columns 10..12
    place(1, 22.0f, 10.0f);  // columns 11..13
    swarm_render(state_of(p), nullptr, nullptr, screen, 0, 1000);
    EXPECT_EQ(screen.word(10, 10), glow(0, 8, 8, 0));
    EXPECT_EQ(screen.word(11, 10), glow(4, 24, 24, 4));     // top middle + corner
    EXPECT_EQ(screen.word(11, 11), glow(24, 48, 48, 24));   // centre + left middle
    EXPECT_EQ(screen.word(12, 11), glow(24, 48, 48, 24));   // right middle + centre
    EXPECT_EQ(screen.word(13, 12), glow(0, 8, 8, 0));
}

TEST(SwarmTest, MoreThan4096BallsIsFatal) {
    SwarmParams p = still(4097);
    EXPECT_FATAL(swarm_init(&p, nullptr, nullptr, 1000), "swarm - count must not exceed 4096");
    EXPECT_FATAL(swarm_render(state_of(p), nullptr, nullptr, nullptr, 0, 1000), "swarm - count must not exceed 4096");
    SwarmParams most = still(4096);
    swarm_init(&most, nullptr, nullptr, 1000);
    EXPECT_EQ(balls[4095].x, 210.0f);
}

}  // namespace
