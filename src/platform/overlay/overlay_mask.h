// The time overlay's shape, shared by the platforms that draw it: which
// pixels of an output of a given size are letters and which are the dark box
// behind them. Each platform then paints the mask in its own pixel layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

constexpr std::uint8_t OVERLAY_CLEAR = 0;  // the show's own pixel
constexpr std::uint8_t OVERLAY_BOX = 1;    // darkened, behind the text
constexpr std::uint8_t OVERLAY_INK = 2;    // a letter

// The text and font of an overlay, kept by a platform between frames.
struct OverlayCopy {
    bool shown = false;
    OverlayFont font = {};
    std::vector<std::uint8_t> cells;
    std::string text;
};
void keep_overlay(OverlayCopy* copy, const Overlay* overlay);

// Fills `mask` (width x height bytes, rows back to back) with the overlay
// drawn at `scale` output pixels per font pixel, from the top left corner;
// what does not fit is cut off. Characters the font lacks are blank.
void draw_overlay_mask(std::vector<std::uint8_t>* mask, int width, int height, int scale, const OverlayCopy& overlay);
