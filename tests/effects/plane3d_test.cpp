// The 3D plane: its drops and brush on the fire texture, camera glide, frame
// set-up and checks.
#include "effects/plane3d.h"

#include "effects/fire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_support.h"

namespace {

// The show's first two waypoints.
CameraWaypoint W1 = {4288.5083f, 3423.8762f, -7471.815f, -88.0f, 360.0f, -324.0f};
CameraWaypoint W2 = {3213.5876f, 3183.5618f, -5742.848f, -160.0f, 360.0f, -324.0f};

EffectState state_of(CameraWaypoint& w) { return reinterpret_cast<EffectState>(&w); }

class Plane3dTest : public ::testing::Test {
protected:
    void SetUp() override {
        plane3d_reset();
        for (int i = 0; i < 256; ++i) texture->palette[i] = rgb18(i >> 2, i >> 3, (i * 5) & 63);
    }
    TestPicture texture{256, 256, DEPTH_CLUT};
    TestPicture screen{160, 128, DEPTH_CLUT};
};


TEST_F(Plane3dTest, InitSeedsTheDropsFromTheSharedGenerator) {
    // Drop 0 from 94, 188, 376, 752, 1504: countdown 94 & 191, column 188,
    // row 376 & 0xff00, column step 0 - 8, row step 0 - 2048.
    plane3d_init(&W1, texture, nullptr, 2000000);
    EXPECT_EQ(drops[0].countdown, 30);
    EXPECT_EQ(drops[0].x, 188);
    EXPECT_EQ(drops[0].y, 256);
    EXPECT_EQ(drops[0].dx, -8);
    EXPECT_EQ(drops[0].dy, -2048);
    // Palette entry 0 now shows entry 1.
    EXPECT_EQ(texture->palette[0], texture->palette[1]);
    plane3d_done(state_of(W1));
}

TEST_F(Plane3dTest, BrushIsSlantedAndRisesWithTheBlur) {
    plane3d_init(&W1, texture, nullptr, 2000000);
    for (Drop& d : drops) d = {100, 50, 100 * 256, 0, 0};  // all on row 100, column 50, standing still
    plane3d_render(state_of(W1), texture, nullptr, screen, 0, 2000000);
    // Painted: row 99 columns 48-50, rows 100 and 101 columns 50-52; then
    // one blur pass, worked out by hand.
    const int expected[5][8] = {
        // columns 47 .. 54
        {63, 127, 127, 63, 0, 0, 0, 0},    // row 98
        {0, 63, 191, 255, 191, 63, 0, 0},  // row 99
        {0, 0, 63, 191, 255, 191, 63, 0},  // row 100
        {0, 0, 0, 63, 127, 127, 63, 0},    // row 101
        {0, 0, 0, 0, 0, 0, 0, 0},          // row 102
    };
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 8; ++c) EXPECT_EQ(texture.index(47 + c, 98 + r), expected[r][c]) << 47 + c << "," << 98 + r;
    }
    for (const Drop& d : drops) {
        EXPECT_EQ(d.countdown, 99);
        EXPECT_EQ(d.x + d.y, 100 * 256 + 50);
    }
    plane3d_done(state_of(W1));
}

TEST_F(Plane3dTest, ExpiredDropTakesANewCountdownAndDirection) {
    plane3d_init(&W1, texture, nullptr, 2000000);
    for (Drop& d : drops) d = {1000, 0, 0, 1, 256};
    drops[0] = {1, 10, 2560, 3, 256};
    // From 47 the generator gives 94, 188, 376: countdown (94 & 31) + 7,
    // column step (188 & 15) - 8, row step (376 & 15) * 256 - 2048.
    lfsr_reset();
    plane3d_render(state_of(W1), texture, nullptr, screen, 0, 2000000);
    EXPECT_EQ(drops[0].countdown, 37);
    EXPECT_EQ(drops[0].dx, 4);
    EXPECT_EQ(drops[0].dy, 0);
    EXPECT_EQ(drops[0].x, 14);
    EXPECT_EQ(drops[0].y, 2560);
    EXPECT_EQ(drops[1].countdown, 999);
    EXPECT_EQ(lfsr_rand(), 752);  // only drop 0 drew from the generator
    plane3d_done(state_of(W1));
}

TEST_F(Plane3dTest, FirstFrameOfTheShowSeesOnlyTheClearedPicture) {
    // At t = 0 of the first entry the camera is at the origin, in the plane:
    // every corner is nearer than 128.
    screen.fill(0x77);
    plane3d_init(&W1, texture, nullptr, 2000000);
    plane3d_render(state_of(W1), texture, nullptr, screen, 0, 2000000);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_EQ(screen.index(x, y), 0) << x << "," << y;
    for (int i = 0; i < 256; ++i) EXPECT_EQ(screen->palette[i], texture->palette[i]);
    EXPECT_EQ(screen->palette[0], rgb18(0, 0, 5));  // entry 1's colour

    // At the waypoint the plane fills part of the view (a texture that is
    // lit all over shows where it lies).
    texture.fill(200);
    plane3d_render(state_of(W1), texture, nullptr, screen, 2000000, 2000000);
    int drawn = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x) drawn += screen.index(x, y) != 0;
    EXPECT_GT(drawn, 1000);
    plane3d_done(state_of(W1));
}

TEST_F(Plane3dTest, CameraGlidesFromThePreviousWaypoint) {
    CameraPose start = camera_pose(W1, 0.0f);
    EXPECT_EQ(start.x, 0.0f);
    EXPECT_EQ(start.z, 0.0f);
    EXPECT_EQ(start.rot_x, 0);

    CameraPose half = camera_pose(W1, 0.5f);
    EXPECT_EQ(half.x, W1.x * 0.5f);
    EXPECT_EQ(half.y, W1.y * 0.5f);
    EXPECT_EQ(half.z, W1.z * 0.5f);
    EXPECT_EQ(half.rot_x, -44);
    EXPECT_EQ(half.rot_y, 180);
    EXPECT_EQ(half.rot_z, -162);
    // Angles truncate toward zero.
    EXPECT_EQ(camera_pose(W1, 0.3f).rot_x, -26);  // -26.4

    // done hands this waypoint to the next entry.
    plane3d_init(&W1, texture, nullptr, 2000000);
    plane3d_done(state_of(W1));
    plane3d_init(&W2, texture, nullptr, 2000000);
    CameraPose next = camera_pose(W2, 0.0f);
    EXPECT_EQ(next.x, W1.x);
    EXPECT_EQ(next.y, W1.y);
    EXPECT_EQ(next.z, W1.z);
    EXPECT_EQ(next.rot_x, -88);
    EXPECT_EQ(next.rot_y, 360);
    EXPECT_EQ(next.rot_z, -324);
    plane3d_done(state_of(W2));
}

TEST_F(Plane3dTest, PicturesItCannotUseAreFatal) {
    TestPicture small(128, 128, DEPTH_CLUT);
    TestPicture wide(256, 128, DEPTH_CLUT);
    TestPicture truecolor_texture(256, 256, DEPTH_TRUECOLOR);
    EXPECT_FATAL(plane3d_init(&W1, small, nullptr, 1000), "water check bitmaps");
    EXPECT_FATAL(plane3d_init(&W1, wide, nullptr, 1000), "water check bitmaps");
    EXPECT_FATAL(plane3d_init(&W1, truecolor_texture, nullptr, 1000), "water check bitmaps");
    EXPECT_FATAL(plane3d_init(&W1, nullptr, nullptr, 1000), "water check bitmaps");

    TestPicture truecolor_screen(160, 128, DEPTH_TRUECOLOR);
    TestPicture tall(16, 1025, DEPTH_CLUT);
    plane3d_init(&W1, texture, nullptr, 1000);
    EXPECT_FATAL(plane3d_render(state_of(W1), small, nullptr, screen, 0, 1000), "water check bitmaps");
    EXPECT_FATAL(plane3d_render(state_of(W1), texture, nullptr, truecolor_screen, 0, 1000),
                 "water dest pic must be 8bit");
    EXPECT_FATAL(plane3d_render(state_of(W1), texture, nullptr, nullptr, 0, 1000), "water dest pic must be 8bit");
    EXPECT_FATAL(plane3d_render(state_of(W1), texture, nullptr, tall, 0, 1000), "water dest pic higher than 1024 rows");
    plane3d_done(state_of(W1));
}

}  // namespace
