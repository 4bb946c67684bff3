// The SDL 1.2 platform. At scale 1 in a window the screen is copied straight
// to the video surface; larger scales and fullscreen scale it up, centred.
// The window is paced to at most max_fps frames per second. Keys of the
// desktop alone (fullscreen, screenshot, keyboard volume) are handled here or
// turned into the handheld's own events; the rest reach the engine. The time
// overlay is drawn on the window after the screen is copied there, never
// into the screen itself. Module-wide: the surfaces, the settings, the pacing
// clock, the overlay.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/controls.h"
#include "core/display.h"
#include "core/fatal.h"
#include "core/music.h"
#include "platform/overlay/overlay_mask.h"
#include "platform/posix/menu_program.h"
#include "platform/posix/mixer.h"
#include "platform/posix/signals.h"

namespace {

PlatformSettings settings;
SDL_Surface* window = nullptr;
int window_scale = 1;
int desktop_width = 0;
int desktop_height = 0;
bool sdl_open = false;
Uint32 next_frame_due = 0;
OverlayCopy overlay;
std::vector<std::uint8_t> overlay_mask;

// The largest whole scale that fits, leaving room for window decorations
// unless the screen is taken whole.
int fitting_scale(int width, int height, bool whole_screen) {
    if (width <= 0 || height <= 0) return 1;
    int margin = whole_screen ? 0 : 96;
    return std::max(1, std::min(width / SCREEN_WIDTH, (height - margin) / SCREEN_HEIGHT));
}

bool set_mode(std::string* error) {
    bool fullscreen = settings.fullscreen;
    int scale = settings.scale > 0 ? settings.scale : fitting_scale(desktop_width, desktop_height, fullscreen);
    if (fullscreen && desktop_width > 0) {
        window = SDL_SetVideoMode(desktop_width, desktop_height, 32, SDL_SWSURFACE | SDL_FULLSCREEN);
        scale = std::min(scale, fitting_scale(desktop_width, desktop_height, true));
    } else {
        window = SDL_SetVideoMode(SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, 32,
                                  SDL_SWSURFACE | (fullscreen ? SDL_FULLSCREEN : 0));
    }
    if (window == nullptr) {
        *error = std::string("init_video: cannot set the video mode: ") + SDL_GetError();
        return false;
    }
    window_scale = scale;
    SDL_FillRect(window, nullptr, 0);
    return true;
}

void toggle_fullscreen() {
    settings.fullscreen = !settings.fullscreen;
    std::string error;
    if (!set_mode(&error)) fatal_error(error.c_str());
}

// The overlay over the scaled screen: the box darkened to half, the letters
// white.
void draw_overlay(std::uint8_t* origin, int pitch) {
    int width = SCREEN_WIDTH * window_scale;
    int height = SCREEN_HEIGHT * window_scale;
    draw_overlay_mask(&overlay_mask, width, height, window_scale, overlay);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(origin + static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint8_t* mask = overlay_mask.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (mask[x] == OVERLAY_BOX) row[x] = (row[x] >> 1) & 0x7F7F7F;
            else if (mask[x] == OVERLAY_INK) row[x] = 0xFFFFFF;
        }
    }
}

// Shows the composed screen, with the overlay over it when shown.
void sdl_show(const std::uint32_t* screen) {
    SDL_LockSurface(window);
    int x0 = (window->w - SCREEN_WIDTH * window_scale) / 2;
    int y0 = (window->h - SCREEN_HEIGHT * window_scale) / 2;
    auto* origin = static_cast<std::uint8_t*>(window->pixels) + y0 * window->pitch + x0 * 4;
    scale_frame(screen, SCREEN_WIDTH, SCREEN_HEIGHT, origin, window->pitch, window_scale);
    if (overlay.shown) draw_overlay(origin, window->pitch);
    SDL_UnlockSurface(window);
    SDL_Flip(window);
}

// After each presented frame, on the window's own clock: waits for the
// frame's slot, so a window shows at most max_fps frames per second (the
// fixed-step clock never comes here). Outside the profiler's measurement of
// the present.
void sdl_pace() {
    if (settings.max_fps <= 0) return;
    Uint32 period = 1000u / static_cast<Uint32>(settings.max_fps);
    Uint32 now = SDL_GetTicks();
    if (static_cast<Sint32>(next_frame_due - now) > 0) {
        SDL_Delay(next_frame_due - now);
        next_frame_due += period;
    } else {
        // Late (or the first frame): the next slot counts from now, so a slow
        // frame is not followed by a burst.
        next_frame_due = now + period;
    }
}

bool sdl_poll(InputEvent* out) {
    if (quit_signal_pending()) {
        *out = {INPUT_QUIT, 0};
        return true;
    }
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return false;
    *out = {0, 0};
    switch (event.type) {
        case SDL_QUIT:
            *out = {INPUT_QUIT, 0};
            break;
        case SDL_JOYBUTTONDOWN:
            *out = {INPUT_BUTTON_DOWN, event.jbutton.button};
            break;
        case SDL_KEYDOWN: {
            SDLKey key = event.key.keysym.sym;
            bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                toggle_fullscreen();
            } else if (key == SDLK_F12) {
                if (settings.screenshot) settings.screenshot();
            } else if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS) {
                *out = {INPUT_BUTTON_DOWN, BUTTON_VOL_UP};
            } else if (key == SDLK_MINUS || key == SDLK_KP_MINUS) {
                *out = {INPUT_BUTTON_DOWN, BUTTON_VOL_DOWN};
            } else {
                *out = {INPUT_KEY_DOWN, key};
            }
            break;
        }
        default:
            break;
    }
    // An event the engine does not see still uses up this frame's poll, as
    // the handheld's events always did.
    return true;
}

// The music, then the software mixer's levels when the desktop mixer is in use.
AudioCallback music = nullptr;
bool software_levels = false;

void sdl_audio_callback(void* userdata, Uint8* out, int len) {
    music(userdata, out, len);
    if (software_levels) software_mixer_apply(reinterpret_cast<std::int16_t*>(out), len / 2);
}

void sdl_audio_open(AudioCallback callback) {
    music = callback;
    SDL_AudioSpec wanted = {};
    wanted.freq = OUTPUT_RATE;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = 4096;
    wanted.callback = sdl_audio_callback;
    wanted.userdata = nullptr;
    SDL_OpenAudio(&wanted, nullptr);
}

void sdl_audio_pause(int paused) { SDL_PauseAudio(paused); }
void sdl_audio_close() { SDL_CloseAudio(); }

std::uint32_t sdl_ticks() { return SDL_GetTicks(); }

const VideoDevice SDL_VIDEO = {sdl_show};
const InputDevice SDL_INPUT = {sdl_poll};
const AudioDevice SDL_AUDIO = {sdl_audio_open, sdl_audio_pause, sdl_audio_close};
const TickSource SDL_TICKS = {sdl_ticks, sdl_pace};

void sdl_close() {
    if (!sdl_open) return;
    sdl_open = false;
    forget_fatal_step(sdl_close);
    SDL_Quit();
    window = nullptr;
}

// Drivers that put no window on a display: the terminal-art ones turn the
// terminal into a screen, and SDL 2's offscreen driver (which SDL 1.2 over
// SDL 2, sdl12-compat, falls back to without a display) draws into memory.
// They are used only when asked for by name.
bool unseen_window_driver(const char* name) {
    return name != nullptr && (std::strcmp(name, "aalib") == 0 || std::strcmp(name, "caca") == 0 ||
                               std::strcmp(name, "offscreen") == 0);
}

void set_icon(const std::string& file) {
    if (file.empty()) return;
    SDL_Surface* icon = SDL_LoadBMP(file.c_str());
    if (icon == nullptr) return;
    // Palette entry 0 is the icon's transparent background.
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, 0);
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

bool sdl_open_platform(const PlatformSettings& wanted, Devices* out, const TickSource** ticks, std::string* error) {
    settings = wanted;
    overlay = OverlayCopy();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK);
    sdl_open = true;
    at_fatal_error(sdl_close);
    const char* no_display =
        "no display to open a window on (DISPLAY is not set); play headless with --headless, or record the show "
        "with --record FILE";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        bool display_expected = chosen != nullptr || std::getenv("DISPLAY") != nullptr;
        *error = display_expected ? std::string("init_video: cannot open the display: ") + SDL_GetError() : no_display;
        sdl_close();
        return false;
    }
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    if (unseen_window_driver(driver) && chosen == nullptr) {
        sdl_close();
        *error = no_display;
        return false;
    }
    SDL_JoystickOpen(0);  // stays open until SDL_Quit
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr) {
        desktop_width = info->current_w;
        desktop_height = info->current_h;
    }
    set_icon(settings.icon_file);
    if (!set_mode(error)) {
        sdl_close();
        return false;
    }
    SDL_WM_SetCaption("sixbit", "sixbit");
    SDL_ShowCursor(0);
    // SDL's own handlers only queue a quit event; ours also let a second
    // Ctrl+C end the program at once.
    catch_quit_signals();
    next_frame_due = 0;

    const Mixer* mixer = choose_mixer();
    software_levels = mixer == &SOFTWARE_MIXER;
    *out = {&SDL_VIDEO, &SDL_INPUT, settings.sound ? &SDL_AUDIO : nullptr, mixer, &HANDHELD_MENU};
    *ticks = &SDL_TICKS;
    return true;
}

void sdl_set_overlay(const Overlay* wanted) { keep_overlay(&overlay, wanted); }

}  // namespace

const Platform SDL_PLATFORM = {"sdl", sdl_open_platform, sdl_close, sdl_set_overlay};

void scale_frame(const std::uint32_t* frame, int width, int height, std::uint8_t* out, int pitch, int scale) {
    for (int y = 0; y < height; ++y) {
        auto* first = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * scale * pitch);
        const std::uint32_t* source = frame + static_cast<std::ptrdiff_t>(y) * width;
        if (scale == 1) {
            std::memcpy(first, source, static_cast<std::size_t>(width) * 4);
            continue;
        }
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
