// The handheld platform: opening and closing the devices in their order, the
// frame's present with the sound fed after it, and the clock's pace.
// Module-wide: the settings and whether it is open.
#include "platform/handheld/handheld_platform.h"

#include <time.h>

#include <cstdio>

#include "core/clock.h"
#include "platform/handheld/buttons.h"
#include "platform/handheld/console.h"
#include "platform/handheld/framebuffer.h"
#include "platform/handheld/oss_audio.h"
#include "platform/posix/frame_pace.h"
#include "platform/posix/menu_program.h"
#include "platform/posix/mixer.h"
#include "platform/posix/signals.h"

// The runtime's (platform/linux_runtime); picolibc declares it only for
// systems with POSIX timers.
extern "C" int nanosleep(const struct timespec* wanted, struct timespec* left);

namespace {

PlatformSettings settings;
bool is_open = false;
FramePace pace;

void show_picture(const std::uint32_t* picture) {
    framebuffer_show_picture(picture);
    oss_audio_feed();
}

void show_screen(const std::uint32_t* screen) {
    framebuffer_show_screen(screen);
    oss_audio_feed();
}

bool poll(InputEvent* event) {
    if (quit_signal_pending()) {
        *event = {INPUT_QUIT, 0};
        return true;
    }
    return buttons_poll(event);
}

// Without a vertical blank to wait for, frames keep to --max-fps on the
// clock (the fixed step never comes here).
void pace_frames() {
    if (framebuffer_waits_for_vsync() || settings.max_fps <= 0) return;
    std::uint32_t wait = frame_pace_wait(&pace, settings.max_fps, MONOTONIC_TICKS.ticks_ms());
    if (wait == 0) return;
    struct timespec span = {static_cast<time_t>(wait / 1000), static_cast<long>(wait % 1000) * 1000000};
    nanosleep(&span, nullptr);
}

const VideoDevice PICTURE_VIDEO = {nullptr, show_picture, framebuffer_draw_border};
const VideoDevice SCREEN_VIDEO = {show_screen, nullptr, framebuffer_draw_border};
const InputDevice BUTTONS = {poll};
std::uint32_t ticks_ms() { return MONOTONIC_TICKS.ticks_ms(); }

const TickSource HANDHELD_TICKS = {ticks_ms, pace_frames};

void handheld_close() {
    if (!is_open) return;
    is_open = false;
    // The sound too, where a fatal error ends the show: closing the device
    // with music queued would wait for it to play.
    OSS_AUDIO.close();
    buttons_close();
    framebuffer_close();
    console_close();
}

bool handheld_open(const PlatformSettings& wanted, Devices* out, const TickSource** ticks, std::string* error) {
    settings = wanted;
    pace = FramePace();
    catch_quit_signals();
    if (!framebuffer_open(error)) return false;
    is_open = true;
    console_take(framebuffer_put_back_mode);
    if (!buttons_open()) {
        std::fprintf(stderr, "sixbit: no buttons (neither %s nor /dev/input/event*); the show plays to its end\n",
                     GPIO_DEVICE);
    }
    const Mixer* mixer = choose_device_mixer();
    oss_audio_use_software_levels(mixer == &SOFTWARE_MIXER);
    *out = {framebuffer_takes_picture() ? &PICTURE_VIDEO : &SCREEN_VIDEO, &BUTTONS, settings.sound ? &OSS_AUDIO : nullptr,
            mixer, &HANDHELD_MENU};
    *ticks = &HANDHELD_TICKS;
    return true;
}

}  // namespace

const Platform HANDHELD_PLATFORM = {"handheld", handheld_open, handheld_close, nullptr, nullptr};
