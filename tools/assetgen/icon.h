// The program's icon, drawn in the look of the border: a dark tile framed in
// the border's line colours, with six bits (two rows of three, 011 over 110)
// lit in the title's colours and glow. Written as RGBA PNG files in the sizes
// desktop icon themes use, and as a 32x32 indexed BMP for the window.
#pragma once

#include <cstdint>
#include <vector>

// Every colour component holds a 6-bit value widened to 8 bits, as the show's
// own screenshots do; alpha keeps all 8 bits. Rows run top down.
struct IconImage {
    int size = 0;
    std::vector<std::uint8_t> rgba;  // straight (not premultiplied) alpha
};

constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};
constexpr int WINDOW_ICON_SIZE = 32;

// Each size is drawn on its own (not scaled from another), 4x4 samples a pixel.
IconImage make_icon(int size);

// The PNG file; empty when libpng fails.
std::vector<std::uint8_t> encode_icon_png(const IconImage& icon);

// An uncompressed 8-bit BMP that SDL_LoadBMP reads. Palette entry 0 (magenta,
// used by no visible pixel) marks the transparent pixels: the program sets it
// as the colour key, from which SDL makes the window icon's mask. A pixel
// counts as visible when its alpha is at least one half.
std::vector<std::uint8_t> encode_window_icon_bmp(const IconImage& icon);
