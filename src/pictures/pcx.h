// Reader for the 8-bit run-length PCX pictures of the show.
#pragma once

struct Bitmap;

// Returns a new depth-8 Bitmap with 6-bit palettes; ends through fatal_error
// when the file is missing or malformed.
Bitmap* load_pcx(const char* file_name);
