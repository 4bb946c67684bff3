// The overlay font sheet. DejaVu Sans Mono at 9 pixels advances 5 pixels per
// character; the cells are 6 wide so letters never touch, and 10 tall with
// the baseline on row 8, which leaves room for the descenders.
#include "overlay_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

constexpr int PIXEL_SIZE = 9;
constexpr int BASELINE = 8;
constexpr int FIRST_CHAR = 32;
constexpr int LAST_CHAR = 126;

void draw_glyph(FT_GlyphSlot glyph, IndexedPicture& sheet, int cell_x, int cell_y) {
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            bool ink = (bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
            int px = glyph->bitmap_left + static_cast<int>(x);
            int py = BASELINE - glyph->bitmap_top + static_cast<int>(y);
            if (!ink || px < 0 || px >= OVERLAY_FONT_CELL_WIDTH || py < 0 || py >= OVERLAY_FONT_CELL_HEIGHT) continue;
            sheet.pixels[static_cast<std::size_t>(cell_y + py) * sheet.width + cell_x + px] = 1;
        }
    }
}

// The file (and face index) of DejaVu Sans Mono Book, or an empty path.
std::string find_face(const std::string& only_directory, int& index) {
    FcConfig* config = nullptr;
    FcFontSet* fonts = nullptr;
    FcFontSet* own_fonts = nullptr;
    if (only_directory.empty()) {
        config = FcInitLoadConfigAndFonts();
        if (config != nullptr) fonts = FcConfigGetFonts(config, FcSetSystem);
    } else {
        config = FcConfigCreate();
        own_fonts = FcFontSetCreate();
        FcStrSet* subdirectories = FcStrSetCreate();
        FcDirScan(own_fonts, subdirectories, nullptr, nullptr,
                  reinterpret_cast<const FcChar8*>(only_directory.c_str()), FcTrue);
        FcStrSetDestroy(subdirectories);
        fonts = own_fonts;
    }
    std::string path;
    if (config != nullptr && fonts != nullptr) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>("Book"));
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, static_cast<char*>(nullptr));
        FcFontSet* found = FcFontSetList(config, &fonts, 1, pattern, objects);
        FcChar8* file = nullptr;
        if (found != nullptr && found->nfont > 0 && FcPatternGetString(found->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
            path = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(found->fonts[0], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        }
        if (found != nullptr) FcFontSetDestroy(found);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    if (own_fonts != nullptr) FcFontSetDestroy(own_fonts);
    if (config != nullptr) FcConfigDestroy(config);
    FcFini();
    return path;
}

}  // namespace

bool make_overlay_font(const std::string& only_directory, IndexedPicture& sheet, std::string& error) {
    int index = 0;
    const std::string path = find_face(only_directory, index);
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
    FT_Set_Pixel_Sizes(face, 0, PIXEL_SIZE);
    const int count = LAST_CHAR - FIRST_CHAR + 1;
    const int rows = (count + OVERLAY_FONT_COLUMNS - 1) / OVERLAY_FONT_COLUMNS;
    sheet = make_indexed(OVERLAY_FONT_COLUMNS * OVERLAY_FONT_CELL_WIDTH, rows * OVERLAY_FONT_CELL_HEIGHT);
    Palette palette{};
    palette[1] = rgb(1, 1, 1);
    set_palette(sheet, palette);
    for (int c = FIRST_CHAR; c <= LAST_CHAR; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        int cell = c - FIRST_CHAR;
        draw_glyph(face->glyph, sheet, (cell % OVERLAY_FONT_COLUMNS) * OVERLAY_FONT_CELL_WIDTH,
                   (cell / OVERLAY_FONT_COLUMNS) * OVERLAY_FONT_CELL_HEIGHT);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}
