// The headless platform: frames are counted, not shown; input comes only
// from quit signals and a script of events; the audio device never plays.
// Module-wide: the frame count and the scripted events.
#include "platform/headless/headless_platform.h"

#include "core/clock.h"
#include "platform/posix/menu_program.h"
#include "platform/posix/mixer.h"
#include "platform/posix/signals.h"

namespace {

long frames_shown = 0;
const ScriptedEvent* script = nullptr;
int script_length = 0;
int script_next = 0;

void headless_show(const std::uint32_t*) { ++frames_shown; }

bool headless_poll(InputEvent* out) {
    if (quit_signal_pending()) {
        *out = {INPUT_QUIT, 0};
        return true;
    }
    // The player polls once before the first frame and once after each, so
    // an event due before frame N is taken at the poll after frame N - 1.
    if (script_next < script_length && script[script_next].frame <= frames_shown) {
        *out = script[script_next++].event;
        return true;
    }
    return false;
}

void silent_open(AudioCallback) {}
void silent_pause(int) {}
void silent_close() {}

const VideoDevice HEADLESS_VIDEO = {headless_show};
const InputDevice HEADLESS_INPUT = {headless_poll};
const AudioDevice SILENT_AUDIO = {silent_open, silent_pause, silent_close};

bool headless_open(const PlatformSettings& settings, Devices* out, const TickSource** ticks, std::string*) {
    frames_shown = 0;
    script_next = 0;
    catch_quit_signals();
    // The software mixer keeps the levels: nothing is played, but the volume
    // buttons behave as they would.
    *out = {&HEADLESS_VIDEO, &HEADLESS_INPUT, settings.sound ? &SILENT_AUDIO : nullptr, &SOFTWARE_MIXER,
            &HANDHELD_MENU};
    *ticks = &MONOTONIC_TICKS;
    return true;
}

void headless_close() {}

}  // namespace

const Platform HEADLESS_PLATFORM = {"headless", headless_open, headless_close, nullptr, nullptr};

void headless_script_input(const ScriptedEvent* events, int count) {
    script = events;
    script_length = events != nullptr ? count : 0;
    script_next = 0;
}

bool headless_script_pending() { return script_next < script_length; }
