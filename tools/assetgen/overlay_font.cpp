// The overlay font sheet. DejaVu Sans Mono at 9 pixels advances 5 pixels per
// character; the cells are 6 wide so letters never touch, and 10 tall with
// the baseline on row 8, which leaves room for the descenders.
#include "overlay_font.h"

#include "font_files.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

constexpr int PIXEL_SIZE = 9;
constexpr int BASELINE = 8;
constexpr int FIRST_CHAR = 32;
constexpr int LAST_CHAR = 126;

// Copies one rendered glyph into the cell whose top-left pixel is (cell_x, cell_y) and sets its
// ink pixels to palette index 1. Pixels that would land outside the 6 by 10 cell are dropped, so a
// wide or tall glyph is clipped rather than spilling into a neighbouring cell.
void draw_glyph(FT_GlyphSlot glyph, IndexedPicture& sheet, int cell_x, int cell_y) {
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            // The mono bitmap packs eight pixels per byte with the leftmost in the high bit; for x
            // = 10 the byte is the second of the row and the shift is 7 - 2 = 5.
            bool ink = (bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
            int px = glyph->bitmap_left + static_cast<int>(x);
            // bitmap_top counts rows above the baseline, so a glyph with bitmap_top 7 starts on
            // cell row 1.
            int py = BASELINE - glyph->bitmap_top + static_cast<int>(y);
            if (!ink || px < 0 || px >= OVERLAY_FONT_CELL_WIDTH || py < 0 || py >= OVERLAY_FONT_CELL_HEIGHT) continue;
            sheet.pixels[static_cast<std::size_t>(cell_y + py) * sheet.width + cell_x + px] = 1;
        }
    }
}

}  // namespace

bool make_overlay_font(const std::string& only_directory, IndexedPicture& sheet, std::string& error) {
    int index = 0;
    std::string path;
    // The catalogue is closed whether or not opening it succeeded; a failed open leaves the path
    // empty, so both failures reach the same error.
    if (font_catalogue_open(only_directory)) path = font_catalogue_find("DejaVu Sans Mono", "Book", FC_WIDTH_NORMAL, index);
    font_catalogue_close();
    if (path.empty()) {
        error = "font not found: DejaVu Sans Mono Book (install the fonts-dejavu-core package)";
        return false;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) {
        FT_Done_FreeType(library);
        error = "cannot read the font " + path + " (DejaVu Sans Mono Book)";
        return false;
    }
    // A width of 0 tells FreeType to use the height for the width too.
    FT_Set_Pixel_Sizes(face, 0, PIXEL_SIZE);
    const int count = LAST_CHAR - FIRST_CHAR + 1;
    // 95 characters over 16 columns round up to 6 rows, giving a 96 by 60 pixel sheet.
    const int rows = (count + OVERLAY_FONT_COLUMNS - 1) / OVERLAY_FONT_COLUMNS;
    sheet = make_indexed(OVERLAY_FONT_COLUMNS * OVERLAY_FONT_CELL_WIDTH, rows * OVERLAY_FONT_CELL_HEIGHT);
    Palette palette{};
    palette[1] = rgb(1, 1, 1);
    set_palette(sheet, palette);
    for (int c = FIRST_CHAR; c <= LAST_CHAR; ++c) {
        // A character that fails to load is skipped, and its cell keeps what make_indexed put
        // there.
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        // For 'A' (65) the cell is 33, which is column 1, row 2, with its top-left pixel at (6,
        // 20).
        int cell = c - FIRST_CHAR;
        draw_glyph(face->glyph, sheet, (cell % OVERLAY_FONT_COLUMNS) * OVERLAY_FONT_CELL_WIDTH,
                   (cell / OVERLAY_FONT_COLUMNS) * OVERLAY_FONT_CELL_HEIGHT);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}
