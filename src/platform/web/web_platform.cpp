// The browser platform. The composed screen is converted to the canvas's
// RGBA layout and put on the canvas each frame. Key presses arrive from the
// window's keydown events into a small queue, one taken per poll as the
// desktop's event queue gives them. The music is pulled by a Web Audio
// script processor in blocks of 4096 samples from the same callback the
// desktop's audio thread calls; the browser runs it between frames, on the
// one thread a page has. The time overlay goes on a canvas of its own laid
// over the screen's, so the screen's pixels (and F12's PNG) never hold it.
// Module-wide: the canvas pixels, the overlay, the key queue, the audio block
// and the callback.
#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/display.h"
#include "platform/overlay/overlay_mask.h"
#include "platform/posix/mixer.h"
#include "platform/web/surface_format.h"
#include "platform/web/web_keys.h"

namespace {

// ---- video

std::uint32_t canvas_pixels[SCREEN_WIDTH * SCREEN_HEIGHT];

EM_JS(void, canvas_put, (const void* pixels, int width, int height), {
    const canvas = Module["canvas"];
    if (!canvas) return;
    if (!Module.sixbit_canvas_context) Module.sixbit_canvas_context = canvas.getContext("2d");
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.sixbit_canvas_context.putImageData(new ImageData(bytes, width, height), 0, 0);
});

// ---- the time overlay: RGBA on the page's overlay canvas, transparent
// but for the half-dark box and the white letters.

OverlayCopy overlay;
bool overlay_on_canvas = false;
std::vector<std::uint8_t> overlay_mask;
std::uint8_t overlay_pixels[SCREEN_WIDTH * SCREEN_HEIGHT * 4];

EM_JS(void, overlay_put, (const void* pixels, int width, int height), {
    const canvas = Module["overlay_canvas"];
    if (!canvas) return;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    canvas.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0);
});

void draw_overlay() {
    draw_overlay_mask(&overlay_mask, SCREEN_WIDTH, SCREEN_HEIGHT, 1, overlay);
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
        std::uint8_t m = overlay_mask[i];
        std::uint8_t level = m == OVERLAY_INK ? 255 : 0;
        std::uint8_t alpha = m == OVERLAY_INK ? 255 : m == OVERLAY_BOX ? 128 : 0;
        overlay_pixels[4 * i] = overlay_pixels[4 * i + 1] = overlay_pixels[4 * i + 2] = level;
        overlay_pixels[4 * i + 3] = alpha;
    }
    overlay_put(overlay_pixels, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void web_set_overlay(const Overlay* wanted) { keep_overlay(&overlay, wanted); }

void web_show(const std::uint32_t* screen) {
    convert_pixels(screen, canvas_pixels, SCREEN_WIDTH * SCREEN_HEIGHT, CANVAS_FORMAT);
    canvas_put(canvas_pixels, SCREEN_WIDTH, SCREEN_HEIGHT);
    // Drawn while shown, cleared once when hidden.
    if (overlay.shown || overlay_on_canvas) draw_overlay();
    overlay_on_canvas = overlay.shown;
}

// ---- input

constexpr int QUEUE_SIZE = 64;
InputEvent queue[QUEUE_SIZE];
int queue_first = 0;
int queue_count = 0;

void queue_event(InputEvent event) {
    if (queue_count == QUEUE_SIZE) return;  // a full queue drops presses, as SDL's does
    queue[(queue_first + queue_count) % QUEUE_SIZE] = event;
    ++queue_count;
}

bool web_poll(InputEvent* out) {
    if (queue_count == 0) return false;
    *out = queue[queue_first];
    queue_first = (queue_first + 1) % QUEUE_SIZE;
    --queue_count;
    return true;
}

EM_JS(void, page_toggle_fullscreen, (), {
    if (Module["toggle_fullscreen"]) Module["toggle_fullscreen"]();
});

EM_JS(void, page_save_screenshot, (), {
    if (Module["save_screenshot"]) Module["save_screenshot"]();
});

// Runs inside the browser's keydown handler, so the fullscreen request
// counts as the user's gesture. Returning true keeps the browser from acting
// on the key too (Space scrolling the page, F11 its own fullscreen); keys
// held with Ctrl or Meta stay the browser's.
EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* event, void*) {
    if (event->ctrlKey || event->metaKey) return false;
    KeyAction action = key_action(event->key, event->code, event->altKey);
    // SDL 1.2 does not repeat keys unless asked to; the show never asks.
    if (event->repeat && action.kind != KEY_ACTION_NONE) return true;
    switch (action.kind) {
        case KEY_ACTION_INPUT:
            queue_event({action.event_type, action.code});
            return true;
        case KEY_ACTION_FULLSCREEN:
            page_toggle_fullscreen();
            return true;
        case KEY_ACTION_SCREENSHOT:
            page_save_screenshot();
            return true;
        default:
            return false;
    }
}

// ---- audio

constexpr int AUDIO_BLOCK = 4096;  // samples, as on the desktop
std::int16_t audio_block[AUDIO_BLOCK];
AudioCallback music = nullptr;
bool audio_paused = true;
int music_blocks = 0;  // blocks of music played, for the page to see the sound running

// Connects a script processor that, for every block the browser wants,
// calls web_audio_block and copies the 16-bit samples it made as floats.
EM_JS(int, audio_connect, (int samples), {
    const context = Module["audio_context"];
    if (!context) return 0;
    const node = context.createScriptProcessor(samples, 0, 1);
    node.onaudioprocess = (event) => {
        const from = Module["_web_audio_block"]() >> 1;
        const pcm = HEAP16.subarray(from, from + samples);
        const out = event.outputBuffer.getChannelData(0);
        for (let i = 0; i < samples; i++) out[i] = pcm[i] / 32768;
    };
    node.connect(context.destination);
    Module.sixbit_audio_node = node;
    return 1;
});

EM_JS(void, audio_disconnect, (), {
    if (!Module.sixbit_audio_node) return;
    Module.sixbit_audio_node.onaudioprocess = null;
    Module.sixbit_audio_node.disconnect();
    Module.sixbit_audio_node = null;
});

void web_audio_open(AudioCallback callback) {
    audio_paused = true;
    music = audio_connect(AUDIO_BLOCK) != 0 ? callback : nullptr;
}

void web_audio_pause(int paused) { audio_paused = paused != 0; }

void web_audio_close() {
    audio_disconnect();
    music = nullptr;
    audio_paused = true;
}

// ---- clock

std::uint32_t web_ticks() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now())); }

const VideoDevice WEB_VIDEO = {web_show};
const InputDevice WEB_INPUT = {web_poll};
const AudioDevice WEB_AUDIO = {web_audio_open, web_audio_pause, web_audio_close};
const TickSource WEB_TICKS = {web_ticks, nullptr};

bool web_open(const PlatformSettings& settings, Devices* out, const TickSource** ticks, std::string* error) {
    overlay = OverlayCopy();
    queue_first = 0;
    queue_count = 0;
    if (emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, on_key_down) !=
        EMSCRIPTEN_RESULT_SUCCESS) {
        *error = "init_video: cannot listen to the page's keys";
        return false;
    }
    *out = {&WEB_VIDEO, &WEB_INPUT, settings.sound ? &WEB_AUDIO : nullptr, &SOFTWARE_MIXER, nullptr};
    *ticks = &WEB_TICKS;
    return true;
}

void web_close() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    web_audio_close();
}

}  // namespace

// The block the script processor plays next: the music while it plays,
// silence while it is paused, scaled by the volume buttons' levels.
extern "C" EMSCRIPTEN_KEEPALIVE std::int16_t* web_audio_block() {
    if (music == nullptr || audio_paused) {
        std::memset(audio_block, 0, sizeof audio_block);
    } else {
        music(nullptr, reinterpret_cast<std::uint8_t*>(audio_block), sizeof audio_block);
        software_mixer_apply(audio_block, AUDIO_BLOCK);
        ++music_blocks;
    }
    return audio_block;
}

extern "C" EMSCRIPTEN_KEEPALIVE int web_music_blocks() { return music_blocks; }

const Platform WEB_PLATFORM = {"web", web_open, web_close, web_set_overlay};
