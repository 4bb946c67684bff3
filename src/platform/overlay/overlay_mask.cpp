// The overlay mask: a box with a margin of MARGIN font pixels around the
// text, one cell per character, one cell height per line.
#include "platform/overlay/overlay_mask.h"

#include <algorithm>

namespace {

constexpr int MARGIN = 2;  // font pixels between the box and the text
constexpr int OFFSET = 2;  // font pixels between the output's corner and the box

}  // namespace

// Keeps the existing copy when it already holds cells and the dimensions, character range and
// every cell byte match; because the dimensions match, the stored cells have as many bytes as the
// new font's.
void keep_font(FontCopy* copy, const OverlayFont& font) {
    if (!copy->cells.empty() && copy->font.cell_width == font.cell_width && copy->font.cell_height == font.cell_height &&
        copy->font.first_char == font.first_char && copy->font.char_count == font.char_count &&
        std::equal(copy->cells.begin(), copy->cells.end(), font.cells)) {
        return;
    }
    copy->cells.assign(font.cells,
                       font.cells + static_cast<std::size_t>(font.char_count) * font.cell_width * font.cell_height);
    copy->font = font;
    // Points the kept font at its own vector, so it stays valid after the caller's font is gone.
    copy->font.cells = copy->cells.data();
}

void keep_overlay(OverlayCopy* copy, const Overlay* overlay) {
    // Shown only when the overlay, its font and its text are all present; otherwise the previous
    // font and text stay untouched.
    copy->shown = overlay != nullptr && overlay->font != nullptr && overlay->text != nullptr;
    if (!copy->shown) return;
    keep_font(&copy->font, *overlay->font);
    copy->text = overlay->text;
}

void put_block(std::vector<std::uint8_t>* mask, int width, int height, int scale, int x, int y, std::uint8_t value) {
    int x0 = x * scale;
    int y0 = y * scale;
    // Clamps the block to the output, so negative or overhanging coordinates draw only their
    // visible part; with scale 3, x = 2 fills columns 6 to 8.
    for (int oy = std::max(y0, 0); oy < std::min(y0 + scale, height); ++oy)
        for (int ox = std::max(x0, 0); ox < std::min(x0 + scale, width); ++ox)
            (*mask)[static_cast<std::size_t>(oy) * width + ox] = value;
}

void put_letter(std::vector<std::uint8_t>* mask, int width, int height, int scale, const FontCopy& font, int left,
                int top, char ch) {
    const OverlayFont& f = font.font;
    // The unsigned char cast keeps bytes above 127 from going negative; with first_char 32, 'A'
    // (65) is cell 33.
    int cell = static_cast<unsigned char>(ch) - f.first_char;
    // An empty cell vector means no font was ever kept.
    if (cell < 0 || cell >= f.char_count || font.cells.empty()) return;
    const std::uint8_t* glyph = font.cells.data() + static_cast<std::size_t>(cell) * f.cell_width * f.cell_height;
    for (int y = 0; y < f.cell_height; ++y)
        for (int x = 0; x < f.cell_width; ++x)
            if (glyph[y * f.cell_width + x] != 0) put_block(mask, width, height, scale, left + x, top + y, OVERLAY_INK);
}

void draw_overlay_mask(std::vector<std::uint8_t>* mask, int width, int height, int scale, const OverlayCopy& overlay) {
    // The whole mask is cleared on every call, so nothing from an earlier frame remains.
    mask->assign(static_cast<std::size_t>(width) * height, OVERLAY_CLEAR);
    if (!overlay.shown || scale < 1) return;
    const OverlayFont& font = overlay.font.font;
    // The box: as wide as the longest line, as tall as all the lines.
    int lines = 1, longest = 0, column = 0;
    // Lines are the newlines plus one: "12:34\nx" gives 2 lines, longest 5; a trailing newline
    // adds an empty line to the box's height.
    for (char c : overlay.text) {
        if (c == '\n') {
            ++lines;
            column = 0;
        } else {
            longest = std::max(longest, ++column);
        }
    }
    // With cells 6 wide and a longest line of 5, the box is 30 + 4 = 34 font pixels wide.
    int box_width = longest * font.cell_width + 2 * MARGIN;
    int box_height = lines * font.cell_height + 2 * MARGIN;
    for (int y = 0; y < box_height; ++y)
        for (int x = 0; x < box_width; ++x) put_block(mask, width, height, scale, OFFSET + x, OFFSET + y, OVERLAY_BOX);

    int line = 0;
    column = 0;
    for (char ch : overlay.text) {
        if (ch == '\n') {
            ++line;
            column = 0;
            continue;
        }
        put_letter(mask, width, height, scale, overlay.font, OFFSET + MARGIN + column * font.cell_width,
                   OFFSET + MARGIN + line * font.cell_height, ch);
        ++column;
    }
}

std::uint32_t shade_pixel(std::uint32_t pixel, std::uint8_t mask, int opacity) {
    if (mask == OVERLAY_CLEAR || opacity <= 0) return pixel;
    // Halving each channel and masking with 0x7F7F7F drops the bit shifted in from the channel
    // above: 0x00FF8040 becomes 0x007F4020.
    std::uint32_t target = mask == OVERLAY_INK ? 0xFFFFFFu : (pixel >> 1) & 0x7F7F7Fu;
    if (opacity >= 256) return target;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int from = static_cast<int>((pixel >> shift) & 0xFF);
        int to = static_cast<int>((target >> shift) & 0xFF);
        // A linear blend per channel that stays between from and to, so no channel overflows its
        // byte; the top byte of the result stays 0.
        out |= static_cast<std::uint32_t>(from + (((to - from) * opacity) >> 8)) << shift;
    }
    return out;
}
