// The time overlay's font: the printable ASCII characters (32 to 126) as a
// sheet of 1-bit glyphs in fixed cells, drawn from DejaVu Sans Mono with
// FreeType's monochrome hinted rendering. The program reads the sheet with
// its own PCX reader; nothing of FreeType is needed at run time.
#pragma once

#include <string>

#include "common.h"

constexpr const char* OVERLAY_FONT_FILE = "gfx/font.pcx";
constexpr int OVERLAY_FONT_CELL_WIDTH = 6;
constexpr int OVERLAY_FONT_CELL_HEIGHT = 10;
constexpr int OVERLAY_FONT_COLUMNS = 16;  // cells per sheet row; six rows hold the 95 characters

// The sheet: index 0 is no ink (black), index 1 ink (white). The face is
// found through fontconfig among the system's fonts, or among the fonts in
// `only_directory` alone when it is not empty. False with the reason in
// `error` when the font cannot be found or read.
bool make_overlay_font(const std::string& only_directory, IndexedPicture& sheet, std::string& error);
