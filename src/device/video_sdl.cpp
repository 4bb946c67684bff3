// Display output through an SDL 1.2 software surface: the border is copied as
// one block, the screen picture converted from 6-bit components and doubled.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/fatal.h"
#include "device/video.h"

std::uint32_t border_pixels[BORDER_WIDTH * BORDER_HEIGHT];

namespace {

SDL_Surface* screen = nullptr;

}  // namespace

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

void draw_screen(std::uint8_t* screen_pixels, int pitch, const std::uint32_t* picture) {
    for (int y = 0; y < BORDER_HEIGHT; ++y) {
        std::memcpy(screen_pixels + (BORDER_TOP_ROW + y) * pitch, border_pixels + y * BORDER_WIDTH,
                    BORDER_WIDTH * 4);
    }
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(screen_pixels + (PICTURE_TOP_ROW + y) * pitch);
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

void init_video() {
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_SWSURFACE);
    if (screen == nullptr) {
        std::string message = std::string("init_video: cannot set the 320x240 video mode: ") + SDL_GetError();
        fatal_error(message.c_str());
    }
    SDL_ShowCursor(0);
    if (!load_border("gfx/border.chk")) fatal_error("File not found:gfx/border.chk");
}

void present_frame(const std::uint32_t* picture) {
    SDL_LockSurface(screen);
    draw_screen(static_cast<std::uint8_t*>(screen->pixels), screen->pitch, picture);
    SDL_UnlockSurface(screen);
    SDL_Flip(screen);
}

void read_screen(std::uint32_t* out) {
    SDL_LockSurface(screen);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        std::memcpy(out + y * SCREEN_WIDTH, static_cast<std::uint8_t*>(screen->pixels) + y * screen->pitch,
                    SCREEN_WIDTH * 4);
    }
    SDL_UnlockSurface(screen);
}
