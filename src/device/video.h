// Display output: the 320x240 32-bit screen with its border image and the
// 160x128 screen picture shown doubled horizontally in the middle band.
#pragma once

#include <cstdint>

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;
constexpr int BORDER_WIDTH = 320;
constexpr int BORDER_HEIGHT = 200;
constexpr int BORDER_TOP_ROW = 20;    // border row 0 lands on screen row 20
constexpr int PICTURE_TOP_ROW = 56;   // (240 - 128) / 2
constexpr int PICTURE_WIDTH = 160;
constexpr int PICTURE_HEIGHT = 128;
constexpr long BORDER_FILE_BYTES = 256000;

// The border in native screen words, filled once from "gfx/border.chk".
extern std::uint32_t border_pixels[BORDER_WIDTH * BORDER_HEIGHT];

// How the 320x240 screen is shown on a desktop. Scale 1 in a window is the
// handheld's own mode; a larger scale shows every screen pixel as an exact
// NxN block; 0 picks the largest scale that fits the desktop.
struct VideoSettings {
    int scale = 1;
    bool fullscreen = false;
};
extern VideoSettings video_settings;

// SDL (timer, audio, video), the video mode, the hidden cursor, the border.
void init_video();
// Switches between the window and fullscreen (F11).
void toggle_fullscreen();
// Draws the border and the screen picture and flips the screen.
void present_frame(const std::uint32_t* picture);

// The drawing step of present_frame on any 32-bit pixel memory whose rows are
// `pitch` bytes apart.
void draw_screen(std::uint8_t* screen_pixels, int pitch, const std::uint32_t* picture);
// Reads the border file into border_pixels; returns false when it is missing.
bool load_border(const char* file_name);

// Copies the current screen, 320x240 words 0x00RRGGBB, for screenshots.
void read_screen(std::uint32_t* out);

// Copies a `width` x `height` frame `scale` times larger into 32-bit pixel
// memory whose rows are `pitch` bytes apart: nearest neighbour, every source
// pixel an exact scale x scale block.
void scale_frame(const std::uint32_t* frame, int width, int height, std::uint8_t* out, int pitch, int scale);
