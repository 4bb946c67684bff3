// Display output: the 320x240 32-bit screen with its border image and the
// 160x128 screen picture shown doubled horizontally in the middle band. The
// engine composes the screen in memory of its own and hands it to the video
// device, so screenshots and recordings read exactly what was composed.
#pragma once

#include <cstdint>

#include "core/data_file.h"

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;
constexpr int BORDER_WIDTH = 320;
constexpr int BORDER_HEIGHT = 200;
constexpr int BORDER_TOP_ROW = 20;    // border row 0 lands on screen row 20
constexpr int PICTURE_TOP_ROW = 56;   // (240 - 128) / 2
constexpr int PICTURE_WIDTH = 160;
constexpr int PICTURE_HEIGHT = 128;
constexpr const char* BORDER_FILE = "gfx/border.chk";

// The border in native screen words, filled once from the border file.
extern std::uint32_t border_pixels[BORDER_WIDTH * BORDER_HEIGHT];
// The composed screen, words 0x00RRGGBB; rows 0-19 and 220-239 stay black.
extern std::uint32_t screen_pixels[SCREEN_WIDTH * SCREEN_HEIGHT];

// Reads the border file into border_pixels (and hands it to a video device
// that draws it itself); ends through fatal_error ("File not
// found:gfx/border.chk", "Not a regular file:gfx/border.chk") when it cannot
// be read.
void init_display();
// Reads a border file (at most the border's bytes); DATA_FILE_OPEN when it
// was read, else why not.
DataFileStatus load_border(const char* file_name);

// Whether screen_pixels is composed every frame even where the video device
// draws the picture itself (screenshots, recordings and frame hashes read it).
extern bool screen_pixels_wanted;

// Draws the border and the screen picture into the screen and shows it (or
// hands the picture to a video device that draws it itself).
void present_frame(const std::uint32_t* picture);

// The drawing step of present_frame on any 32-bit pixel memory whose rows are
// `pitch` bytes apart.
void draw_screen(std::uint8_t* screen, int pitch, const std::uint32_t* picture);

// The formats a framebuffer's present writes directly: the screen's own
// 0x00RRGGBB words, or 16-bit RGB565 (the top bits of each component).
enum class ScreenFormat { XRGB8888, RGB565 };
// The picture's band alone, its 128 rows from `band` on, `pitch` bytes
// apart (word-aligned), each picture pixel as two screen pixels.
void draw_picture_band(std::uint8_t* band, int pitch, const std::uint32_t* picture, ScreenFormat format);
