// Font files found through fontconfig by family, style and width, never by
// file name: among the system's fonts, or among the fonts in one directory
// alone. Module-wide: the open catalogue (one at a time).
#pragma once

#include <string>

// Opens the catalogue: the system's configuration and fonts, or with a
// directory the fonts in its files alone, read directly (no configuration, no
// cache written). False when fontconfig cannot start.
bool font_catalogue_open(const std::string& only_directory);
// The file that holds a face, or "" when none does; `index` gets the face's
// index in the file. Several copies of one face are possible (a user's own
// fonts beside the system's): the first path in byte order is taken, so the
// choice never depends on the order fontconfig lists them in.
std::string font_catalogue_find(const char* family, const char* style, int width, int& index);
// Releases the catalogue and fontconfig itself.
void font_catalogue_close();
