// The SDL 1.2 platform. At scale 1 in a window the screen is copied straight
// to the video surface; larger scales and fullscreen scale it up, centred.
// The window is paced to at most max_fps frames per second. Keys of the
// desktop alone (fullscreen, screenshot, keyboard volume) are handled here or
// turned into the handheld's own events; the rest reach the engine. The time
// overlay and the on-screen signs are drawn on the window after the screen
// is copied there, never into the screen itself; so is the inspector
// (sdl_inspector.h), which takes the whole window while open. Module-wide:
// the surfaces, the settings, the pacing clock, the overlay and the sign.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/controls.h"
#include "core/data_file.h"
#include "core/display.h"
#include "core/fatal.h"
#include "core/music.h"
#include "platform/overlay/overlay_mask.h"
#include "platform/overlay/sign_mask.h"
#include "platform/posix/menu_program.h"
#include "platform/posix/mixer.h"
#include "platform/posix/signals.h"
#include "platform/sdl/sdl_inspector.h"

namespace {

PlatformSettings settings;
SDL_Surface* window = nullptr;
int window_scale = 1;
int desktop_width = 0;
int desktop_height = 0;
bool sdl_open = false;
FramePace pace;
OverlayCopy overlay;
std::vector<std::uint8_t> overlay_mask;
SignCopy sign;
std::vector<std::uint8_t> sign_mask;
int sign_mask_scale = 0;

// The sign's mask at a scale (the window's, or the inspector's screen's),
// drawn when the sign, its being shown or the scale changes rather than
// every frame.
void draw_sign(int scale) {
    draw_sign_mask(&sign_mask, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, scale, sign);
    sign_mask_scale = scale;
}
void draw_sign() { draw_sign(window_scale); }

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
        int width = SCREEN_WIDTH * scale, height = SCREEN_HEIGHT * scale;
        sdl_inspector_window_size(&width, &height, desktop_width, desktop_height);
        window = SDL_SetVideoMode(width, height, 32, SDL_SWSURFACE | (fullscreen ? SDL_FULLSCREEN : 0));
    }
    if (window == nullptr) {
        *error = std::string("init_video: cannot set the video mode: ") + SDL_GetError();
        return false;
    }
    window_scale = scale;
    draw_sign();
    SDL_FillRect(window, nullptr, 0);
    return true;
}

bool open_window(std::string* error, bool* display_named);

// A new window each time it changes (fullscreen, the inspector's size): SDL 2
// (under sdl12-compat) changes the mode of the window it has where it
// stands, and asks the window manager to put it on the whole screen; without
// a window manager nothing moves it, and the screen-sized window would stay
// where the window was, its picture off the middle and partly off the
// screen. SDL places a new window itself: over the whole screen, or a window
// in the middle as at the start.
// Events already queued (keys pressed after the toggle's) wait through it.
// Where the program was the X server's only client (no window manager),
// the server starts over as the old window's connection closes and drops a
// connection made meanwhile, for some milliseconds: the new window is asked
// for again, for two seconds at most, before the failure is fatal.
constexpr int REOPEN_TRIES = 40;
constexpr Uint32 REOPEN_WAIT_MS = 50;

void reopen_window() {
    std::vector<SDL_Event> waiting;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) waiting.push_back(event);
    std::string error;
    for (int tries = 1;; ++tries) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        window = nullptr;
        error.clear();
        bool display_named = true;
        if (open_window(&error, &display_named)) break;
        if (tries == REOPEN_TRIES) fatal_error(error.c_str());
        SDL_Delay(REOPEN_WAIT_MS);
    }
    for (SDL_Event& e : waiting) SDL_PushEvent(&e);
}

void toggle_fullscreen() {
    settings.fullscreen = !settings.fullscreen;
    reopen_window();
}

// The overlay and the sign over the screen at `scale`: boxes darkened to
// half, letters and symbols white, the sign at its fading opacity.
void draw_on_screen(std::uint8_t* origin, int pitch, int sign_opacity_now, int scale) {
    int width = SCREEN_WIDTH * scale;
    int height = SCREEN_HEIGHT * scale;
    draw_overlay_mask(&overlay_mask, width, height, scale, overlay);
    if (sign_mask_scale != scale) draw_sign(scale);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(origin + static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint8_t* overlay_row = overlay_mask.data() + static_cast<std::size_t>(y) * width;
        const std::uint8_t* sign_row = sign_mask.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (overlay_row[x] == OVERLAY_CLEAR && sign_row[x] == OVERLAY_CLEAR) continue;
            row[x] = shade_pixel(shade_pixel(row[x], overlay_row[x], 256), sign_row[x], sign_opacity_now);
        }
    }
}

// Shows the composed screen, with the overlay and the sign over it when
// shown; with the inspector open, the inspector over the whole window with
// the screen in it.
void sdl_show(const std::uint32_t* screen) {
    SDL_LockSurface(window);
    int x0 = (window->w - SCREEN_WIDTH * window_scale) / 2;
    int y0 = (window->h - SCREEN_HEIGHT * window_scale) / 2;
    int scale = window_scale;
    if (sdl_inspector_open()) {
        ShownScreen shown = sdl_inspector_draw(window, screen, window_scale);
        x0 = shown.rect.x;
        y0 = shown.rect.y;
        scale = shown.scale;
    } else {
        scale_frame(screen, SCREEN_WIDTH, SCREEN_HEIGHT,
                    static_cast<std::uint8_t*>(window->pixels) + y0 * window->pitch + x0 * 4, window->pitch, scale);
    }
    auto* origin = static_cast<std::uint8_t*>(window->pixels) + y0 * window->pitch + x0 * 4;
    const bool sign_was_shown = sign.shown;
    int opacity = fade_sign(&sign, SDL_GetTicks());
    if (sign_was_shown && !sign.shown) draw_sign();
    if ((overlay.shown || sign.shown) && scale > 0) draw_on_screen(origin, window->pitch, opacity, scale);
    SDL_UnlockSurface(window);
    SDL_Flip(window);
}

// After each presented frame, on the window's own clock: waits for the
// frame's slot, so a window shows at most max_fps frames per second (the
// fixed-step clock never comes here). Outside the profiler's measurement of
// the present.
void sdl_pace() {
    if (settings.max_fps <= 0) return;
    Uint32 wait = frame_pace_wait(&pace, settings.max_fps, SDL_GetTicks());
    if (wait > 0) SDL_Delay(wait);
}

bool sdl_poll(InputEvent* out) {
    if (quit_signal_pending()) {
        *out = {INPUT_QUIT, 0};
        return true;
    }
    SDL_Event event;
    // The inspector's own events (its pointer above all) do not use up the
    // frame's poll.
    do {
        if (!SDL_PollEvent(&event)) return false;
    } while (sdl_inspector_event(event, reopen_window));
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
            SDLMod mod = event.key.keysym.mod;
            bool alt = (mod & KMOD_ALT) != 0;
            bool plain = (mod & (KMOD_CTRL | KMOD_ALT | KMOD_META)) == 0;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) || (key == SDLK_f && plain)) {
                toggle_fullscreen();
            } else if (key == SDLK_F12) {
                if (settings.screenshot) settings.screenshot();
            } else if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS) {
                *out = {INPUT_BUTTON_DOWN, BUTTON_VOL_UP};
            } else if (key == SDLK_MINUS || key == SDLK_KP_MINUS) {
                *out = {INPUT_BUTTON_DOWN, BUTTON_VOL_DOWN};
            } else if ((mod & KMOD_SHIFT) != 0) {
                *out = {INPUT_KEY_DOWN, shifted_key(key)};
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

// SDL's reason, asked for right after the call that failed.
void say_silent() {
    const char* why = SDL_GetError();
    std::fprintf(stderr, "sixbit: no sound device (%s); the show plays silent\n",
                 why != nullptr && why[0] != '\0' ? why : "none found");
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
    SDL_ClearError();
    if (SDL_OpenAudio(&wanted, nullptr) != 0) say_silent();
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

// SDL's video on the driver SDL_VIDEODRIVER names; without one, on the
// display the environment names (DISPLAY: x11; WAYLAND_DISPLAY: wayland, for
// SDL 1.2 over SDL 2), each asked for by name. SDL is never left to pick a
// driver itself: without a display it falls back on drivers that show
// nothing in a window (the terminal-art ones, which take the terminal over,
// or SDL 2's offscreen one). False with the first driver's complaint in
// `error`, and `named` false when no driver and no display was named at all.
bool init_video_driver(std::string* error, bool* named) {
    *named = true;
    if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        *error = SDL_GetError();
        return false;
    }
    const struct {
        const char* display;
        const char* driver;
    } DISPLAY_DRIVERS[] = {{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}};
    *named = false;
    for (const auto& d : DISPLAY_DRIVERS) {
        if (std::getenv(d.display) == nullptr) continue;
        *named = true;
        setenv("SDL_VIDEODRIVER", d.driver, 1);
        bool opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!opened && error->empty()) *error = SDL_GetError();
        unsetenv("SDL_VIDEODRIVER");
        if (opened) return true;
        // SDL may take its video as started after a failed start, and the
        // next try would then open nothing: it is shut down first.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return false;
}

// The icon is read as the data files are (never blocking, never more than an
// icon can be); a broken one costs only the icon.
constexpr std::size_t LARGEST_ICON_FILE = 1 << 20;

void set_icon(const std::string& file) {
    if (file.empty()) return;
    std::vector<std::uint8_t> bytes(LARGEST_ICON_FILE);
    std::size_t got = 0;
    DataFileStatus status = read_whole_data_file(file.c_str(), bytes.data(), bytes.size(), &got);
    if (status != DATA_FILE_OPEN) {
        std::fprintf(stderr, "sixbit: no window icon: %s%s\n", data_file_fault(status), file.c_str());
        return;
    }
    SDL_Surface* icon = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(got)), 1);
    if (icon == nullptr) {
        std::fprintf(stderr, "sixbit: no window icon: %s: %s\n", SDL_GetError(), file.c_str());
        return;
    }
    // Palette entry 0 is the icon's transparent background.
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, 0);
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

// SDL's video and the window with its icon, title and mode, the pointer
// hidden over it. The desktop's size is read the first time, before any
// mode is set.
bool open_window(std::string* error, bool* display_named) {
    std::string why;
    if (!init_video_driver(&why, display_named)) {
        *error = *display_named ? "init_video: cannot open the display: " + why
                                : "no display to open a window on (DISPLAY is not set); play headless with "
                                  "--headless, or record the show with --record FILE";
        return false;
    }
    if (desktop_width <= 0) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        if (info != nullptr) {
            desktop_width = info->current_w;
            desktop_height = info->current_h;
        }
    }
    set_icon(settings.icon_file);
    if (!set_mode(error)) return false;
    SDL_WM_SetCaption("sixbit", "sixbit");
    SDL_ShowCursor(sdl_inspector_open() ? 1 : 0);
    return true;
}

bool sdl_open_platform(const PlatformSettings& wanted, Devices* out, const TickSource** ticks, std::string* error) {
    settings = wanted;
    overlay = OverlayCopy();
    sign = SignCopy();
    desktop_width = desktop_height = 0;
    // No audio subsystem at all without sound: nothing is opened, nothing
    // complains about a missing sound card.
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_JOYSTICK);
    sdl_open = true;
    at_fatal_error(sdl_close);
    sdl_inspector_start(settings.inspect, settings.inspector_open);
    bool display_named = false;
    if (!open_window(error, &display_named)) {
        sdl_close();
        return false;
    }
    bool sound = settings.sound;
    SDL_ClearError();
    if (sound && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        say_silent();
        sound = false;
    }
    SDL_JoystickOpen(0);  // stays open until SDL_Quit
    // SDL's own handlers only queue a quit event; ours also let a second
    // Ctrl+C end the program at once.
    catch_quit_signals();
    pace = FramePace();

    const Mixer* mixer = choose_mixer();
    software_levels = mixer == &SOFTWARE_MIXER;
    *out = {&SDL_VIDEO, &SDL_INPUT, sound ? &SDL_AUDIO : nullptr, mixer, &HANDHELD_MENU};
    *ticks = &SDL_TICKS;
    return true;
}

void sdl_set_overlay(const Overlay* wanted) { keep_overlay(&overlay, wanted); }
void sdl_show_sign(const Sign* wanted) {
    keep_sign(&sign, wanted, SDL_GetTicks());
    draw_sign();
}

}  // namespace

const Platform SDL_PLATFORM = {"sdl", sdl_open_platform, sdl_close, sdl_set_overlay, sdl_show_sign};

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
