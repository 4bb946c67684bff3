// Display output: the border is copied as one block and the screen picture
// converted from 6-bit components and doubled, then the video device shows
// the result.
#include "core/display.h"

#include <cstdio>
#include <cstring>

#include "core/devices.h"
#include "core/fatal.h"

std::uint32_t border_pixels[BORDER_WIDTH * BORDER_HEIGHT];
std::uint32_t screen_pixels[SCREEN_WIDTH * SCREEN_HEIGHT];

bool load_border(const char* file_name) {
    std::FILE* f = std::fopen(file_name, "rb");
    if (f == nullptr) return false;
    // A short file leaves the rest of the border zero: black.
    std::size_t got = std::fread(border_pixels, 1, sizeof border_pixels, f);
    std::fclose(f);
    std::memset(reinterpret_cast<std::uint8_t*>(border_pixels) + got, 0, sizeof border_pixels - got);
    // The file holds big-endian 0RGB words; turn each into a native word.
    for (std::uint32_t& p : border_pixels) p = __builtin_bswap32(p);
    return true;
}

void init_display() {
    if (!load_border(BORDER_FILE)) fatal_error("File not found:gfx/border.chk");
}

void draw_screen(std::uint8_t* screen, int pitch, const std::uint32_t* picture) {
    for (int y = 0; y < BORDER_HEIGHT; ++y) {
        std::memcpy(screen + (BORDER_TOP_ROW + y) * pitch, border_pixels + y * BORDER_WIDTH, BORDER_WIDTH * 4);
    }
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(screen + (PICTURE_TOP_ROW + y) * pitch);
        const std::uint32_t* source = picture + y * PICTURE_WIDTH;
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            std::uint32_t p = source[x];
            // Byte 0 carries no colour; 6-bit components become 8-bit ones with
            // their low two bits clear.
            std::uint32_t value = (((p >> 8) & 0xff) << 18) + (((p >> 16) & 0xff) << 10) + ((p >> 24) << 2);
            row[2 * x] = value;
            row[2 * x + 1] = value;
        }
    }
}

void present_frame(const std::uint32_t* picture) {
    draw_screen(reinterpret_cast<std::uint8_t*>(screen_pixels), SCREEN_WIDTH * 4, picture);
    if (devices.video != nullptr) devices.video->show(screen_pixels);
}
