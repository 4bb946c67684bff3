// The overlay mask: a box with a margin of MARGIN font pixels around the
// text, one cell per character, one cell height per line.
#include "platform/overlay/overlay_mask.h"

#include <algorithm>

namespace {

constexpr int MARGIN = 2;  // font pixels between the box and the text
constexpr int OFFSET = 2;  // font pixels between the output's corner and the box

// Sets the block of `scale` x `scale` output pixels of font pixel (x, y),
// relative to the output's corner, cut at the output's edges.
void put(std::vector<std::uint8_t>& mask, int width, int height, int scale, int x, int y, std::uint8_t value) {
    int x0 = x * scale;
    int y0 = y * scale;
    for (int oy = y0; oy < std::min(y0 + scale, height); ++oy)
        for (int ox = x0; ox < std::min(x0 + scale, width); ++ox) mask[static_cast<std::size_t>(oy) * width + ox] = value;
}

}  // namespace

void keep_overlay(OverlayCopy* copy, const Overlay* overlay) {
    copy->shown = overlay != nullptr && overlay->font != nullptr && overlay->text != nullptr;
    if (!copy->shown) return;
    const OverlayFont& font = *overlay->font;
    if (copy->cells.empty() || copy->font.cells != font.cells) {
        copy->font = font;
        copy->cells.assign(font.cells,
                           font.cells + static_cast<std::size_t>(font.char_count) * font.cell_width * font.cell_height);
    }
    copy->text = overlay->text;
}

void draw_overlay_mask(std::vector<std::uint8_t>* mask, int width, int height, int scale, const OverlayCopy& overlay) {
    mask->assign(static_cast<std::size_t>(width) * height, OVERLAY_CLEAR);
    if (!overlay.shown || scale < 1) return;
    const OverlayFont& font = overlay.font;
    // The box: as wide as the longest line, as tall as all the lines.
    int lines = 1, longest = 0, column = 0;
    for (char c : overlay.text) {
        if (c == '\n') {
            ++lines;
            column = 0;
        } else {
            longest = std::max(longest, ++column);
        }
    }
    int box_width = longest * font.cell_width + 2 * MARGIN;
    int box_height = lines * font.cell_height + 2 * MARGIN;
    for (int y = 0; y < box_height; ++y)
        for (int x = 0; x < box_width; ++x) put(*mask, width, height, scale, OFFSET + x, OFFSET + y, OVERLAY_BOX);

    int line = 0;
    column = 0;
    for (char ch : overlay.text) {
        if (ch == '\n') {
            ++line;
            column = 0;
            continue;
        }
        int cell = static_cast<unsigned char>(ch) - font.first_char;
        if (cell >= 0 && cell < font.char_count) {
            const std::uint8_t* glyph = overlay.cells.data() + static_cast<std::size_t>(cell) * font.cell_width * font.cell_height;
            int left = OFFSET + MARGIN + column * font.cell_width;
            int top = OFFSET + MARGIN + line * font.cell_height;
            for (int y = 0; y < font.cell_height; ++y)
                for (int x = 0; x < font.cell_width; ++x)
                    if (glyph[y * font.cell_width + x] != 0) put(*mask, width, height, scale, left + x, top + y, OVERLAY_INK);
        }
        ++column;
    }
}
