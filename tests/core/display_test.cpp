// The screen: border, doubled picture, untouched bands, what the video
// device is handed, and the two shapes of a picture row.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/display.h"
#include "support/test_support.h"

namespace {

TEST(Display, BorderAndDoubledPictureLandWhereTheyBelong) {
    // A border whose first pixel is stored as 00 12 34 56 and the rest zero.
    std::string path = scratch_dir("video") + "/border.chk";
    std::vector<unsigned char> file(256000, 0);
    file[1] = 0x12;
    file[2] = 0x34;
    file[3] = 0x56;
    file[255999] = 0x9A;  // blue of the last pixel
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    ASSERT_EQ(load_border(path.c_str()), DATA_FILE_OPEN);

    std::vector<std::uint32_t> picture(160 * 128, 0);
    picture[0] = rgb18(63, 0, 0) | 0xAB;  // byte 0 carries no colour
    picture[160 * 128 - 1] = rgb18(1, 2, 3);

    for (int pitch : {1280, 1536}) {
        std::vector<std::uint8_t> screen(static_cast<std::size_t>(pitch) * 240, 0xEE);
        draw_screen(screen.data(), pitch, picture.data());
        auto at = [&](int x, int y) {
            std::uint32_t v;
            std::memcpy(&v, &screen[static_cast<std::size_t>(y) * pitch + x * 4], 4);
            return v;
        };
        EXPECT_EQ(at(0, 20), 0x00123456u) << pitch;
        EXPECT_EQ(at(319, 219), 0x0000009Au);
        EXPECT_EQ(at(0, 56), 0x00FC0000u);
        EXPECT_EQ(at(1, 56), 0x00FC0000u);
        EXPECT_EQ(at(2, 56), 0u);
        EXPECT_EQ(at(318, 183), 0x0004080Cu);
        EXPECT_EQ(at(319, 183), 0x0004080Cu);
        EXPECT_EQ(at(0, 55), 0u);   // border rows 36..163 are covered by the picture
        EXPECT_EQ(at(0, 184), 0u);
        for (int y : {0, 19, 220, 239}) EXPECT_EQ(at(5, y), 0xEEEEEEEEu) << y;
        if (pitch > 1280) {
            EXPECT_EQ(screen[56 * pitch + 1280], 0xEE);  // padding untouched
        }
    }
}

TEST(Display, ShortBorderFileLeavesBlackAndMissingFileIsReported) {
    std::string dir = scratch_dir("video-short");
    std::string path = dir + "/border.chk";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    unsigned char pixel[4] = {0, 0xFF, 0xFF, 0xFF};
    std::fwrite(pixel, 1, 4, f);
    std::fclose(f);
    for (std::uint32_t& p : border_pixels) p = 0;
    ASSERT_EQ(load_border(path.c_str()), DATA_FILE_OPEN);
    EXPECT_EQ(border_pixels[0], 0x00FFFFFFu);
    EXPECT_EQ(border_pixels[1], 0u);
    EXPECT_EQ(load_border((dir + "/missing.chk").c_str()), DATA_FILE_MISSING);
}

TEST(Display, PresentComposesIntoTheScreenAndHandsItToTheVideo) {
    devices.video = &VIDEO_DOUBLE;
    video_double_frames = 0;
    for (std::uint32_t& p : border_pixels) p = 0x00010203u;
    std::vector<std::uint32_t> picture(160 * 128, rgb18(1, 2, 3));
    present_frame(picture.data());
    devices = {};
    EXPECT_EQ(video_double_frames, 1);
    ASSERT_EQ(video_double_screen.size(), 320u * 240u);
    EXPECT_EQ(video_double_screen[0], 0u);                // rows 0..19 stay black
    EXPECT_EQ(video_double_screen[20 * 320], 0x00010203u);  // the border
    EXPECT_EQ(video_double_screen[56 * 320], 0x0004080Cu);  // the picture
    EXPECT_EQ(std::memcmp(video_double_screen.data(), screen_pixels, sizeof screen_pixels), 0);
}

}  // namespace
