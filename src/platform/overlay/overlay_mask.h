// The time overlay's shape, shared by the platforms that draw it: which
// pixels of an output of a given size are letters and which are the dark box
// behind them. Each platform then paints the mask in its own pixel layout.
// The pieces the on-screen signs share with it (a copy of the font, a block
// of output pixels, a letter, the shading of a pixel) are here too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

constexpr std::uint8_t OVERLAY_CLEAR = 0;  // the show's own pixel
constexpr std::uint8_t OVERLAY_BOX = 1;    // darkened, behind the text
constexpr std::uint8_t OVERLAY_INK = 2;    // a letter

// A font whose cells a platform keeps for itself: `font.cells` points into
// `cells`.
struct FontCopy {
    OverlayFont font = {};
    std::vector<std::uint8_t> cells;
};
// Copies `font` into `copy` unless it holds the same cells already.
void keep_font(FontCopy* copy, const OverlayFont& font);

// The text and font of an overlay, kept by a platform between frames.
struct OverlayCopy {
    bool shown = false;
    FontCopy font;
    std::string text;
};
void keep_overlay(OverlayCopy* copy, const Overlay* overlay);

// Fills `mask` (width x height bytes, rows back to back) with the overlay
// drawn at `scale` output pixels per font pixel, from the top left corner;
// what does not fit is cut off. Characters the font lacks are blank.
void draw_overlay_mask(std::vector<std::uint8_t>* mask, int width, int height, int scale, const OverlayCopy& overlay);

// Sets the block of `scale` x `scale` output pixels of font pixel (x, y)
// (counted from the output's corner) to `value`, cut at the output's edges.
void put_block(std::vector<std::uint8_t>* mask, int width, int height, int scale, int x, int y, std::uint8_t value);
// Draws character `ch` with its cell's top left corner at font pixel
// (left, top); a character the font lacks draws nothing.
void put_letter(std::vector<std::uint8_t>* mask, int width, int height, int scale, const FontCopy& font, int left,
                int top, char ch);

// A pixel 0x00RRGGBB under a mask value, at `opacity` from 0 (the pixel as
// it is) to 256 (the box darkened to half, a letter white).
std::uint32_t shade_pixel(std::uint32_t pixel, std::uint8_t mask, int opacity);
