// Display output through SDL 1.2: the border is copied as one block and the
// screen picture converted from 6-bit components and doubled. At scale 1 in a
// window the drawing goes straight to the video surface; larger scales and
// fullscreen draw into a 320x240 surface of our own and scale it up.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fatal.h"
#include "device/video.h"

std::uint32_t border_pixels[BORDER_WIDTH * BORDER_HEIGHT];
VideoSettings video_settings;

namespace {

SDL_Surface* window = nullptr;  // what SDL shows
SDL_Surface* screen = nullptr;  // the 320x240 screen; the window itself at scale 1
int window_scale = 1;
int desktop_width = 0;
int desktop_height = 0;

// The largest whole scale that fits, leaving room for window decorations
// unless the screen is taken whole.
int fitting_scale(int width, int height, bool whole_screen) {
    if (width <= 0 || height <= 0) return 1;
    int margin = whole_screen ? 0 : 96;
    return std::max(1, std::min(width / SCREEN_WIDTH, (height - margin) / SCREEN_HEIGHT));
}

[[noreturn]] void video_mode_failed() {
    std::string message = std::string("init_video: cannot set the video mode: ") + SDL_GetError();
    fatal_error(message.c_str());
}

void set_mode() {
    bool fullscreen = video_settings.fullscreen;
    int scale = video_settings.scale > 0 ? video_settings.scale
                                         : fitting_scale(desktop_width, desktop_height, fullscreen);
    if (fullscreen && desktop_width > 0) {
        window = SDL_SetVideoMode(desktop_width, desktop_height, 32, SDL_SWSURFACE | SDL_FULLSCREEN);
        scale = std::min(scale, fitting_scale(desktop_width, desktop_height, true));
    } else {
        window = SDL_SetVideoMode(SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, 32,
                                  SDL_SWSURFACE | (fullscreen ? SDL_FULLSCREEN : 0));
    }
    if (window == nullptr) video_mode_failed();
    window_scale = scale;
    bool direct = scale == 1 && !fullscreen;
    if (direct) {
        if (screen != nullptr && screen != window) SDL_FreeSurface(screen);
        screen = window;
    } else if (screen == nullptr || screen == window) {
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, 32, 0x00ff0000, 0x0000ff00,
                                      0x000000ff, 0);
        if (screen == nullptr) video_mode_failed();
        SDL_FillRect(screen, nullptr, 0);
    }
    if (!direct) SDL_FillRect(window, nullptr, 0);
}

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

void scale_frame(const std::uint32_t* frame, int width, int height, std::uint8_t* out, int pitch, int scale) {
    for (int y = 0; y < height; ++y) {
        auto* first = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * scale * pitch);
        const std::uint32_t* source = frame + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = source[x];
            for (int i = 0; i < scale; ++i) first[x * scale + i] = p;
        }
        for (int i = 1; i < scale; ++i) {
            std::memcpy(out + (static_cast<std::ptrdiff_t>(y) * scale + i) * pitch, first,
                        static_cast<std::size_t>(width) * scale * 4);
        }
    }
}

void init_video() {
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr) {
        desktop_width = info->current_w;
        desktop_height = info->current_h;
    }
    set_mode();
    SDL_WM_SetCaption("sixbit", "sixbit");
    SDL_ShowCursor(0);
    if (!load_border("gfx/border.chk")) fatal_error("File not found:gfx/border.chk");
}

void toggle_fullscreen() {
    video_settings.fullscreen = !video_settings.fullscreen;
    set_mode();
}

void present_frame(const std::uint32_t* picture) {
    SDL_LockSurface(screen);
    draw_screen(static_cast<std::uint8_t*>(screen->pixels), screen->pitch, picture);
    SDL_UnlockSurface(screen);
    if (screen != window) {
        SDL_LockSurface(window);
        int x0 = (window->w - SCREEN_WIDTH * window_scale) / 2;
        int y0 = (window->h - SCREEN_HEIGHT * window_scale) / 2;
        auto* origin = static_cast<std::uint8_t*>(window->pixels) + y0 * window->pitch + x0 * 4;
        scale_frame(static_cast<const std::uint32_t*>(screen->pixels), SCREEN_WIDTH, SCREEN_HEIGHT, origin,
                    window->pitch, window_scale);
        SDL_UnlockSurface(window);
    }
    SDL_Flip(window);
}

void read_screen(std::uint32_t* out) {
    SDL_LockSurface(screen);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        std::memcpy(out + y * SCREEN_WIDTH, static_cast<std::uint8_t*>(screen->pixels) + y * screen->pitch,
                    SCREEN_WIDTH * 4);
    }
    SDL_UnlockSurface(screen);
}
