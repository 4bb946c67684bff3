// PNG files of the screen, through libpng.
#pragma once

#include <cstdint>

// Writes `width` x `height` words 0x00RRGGBB as an 8-bit RGB PNG; returns
// false when the file cannot be written.
bool write_png(const char* path, const std::uint32_t* pixels, int width, int height);
