// The browser platform. The composed screen is converted to the canvas's
// RGBA layout and put on the canvas each frame. Key presses and the page's
// own controls arrive from the page (web_key, web_command) into a small
// queue, one taken per poll as the desktop's event queue gives them. The
// music is pulled by a Web Audio script processor in blocks of 4096 samples
// from the same callback the desktop's audio thread calls; the browser runs
// it between frames, on the one thread a page has. The time overlay and the
// on-screen signs go on a canvas of their own laid over the screen's, so the
// screen's pixels (and F12's PNG) never hold them; the page hears of each
// sign (for its live region) and of the one drawn, and the overlay canvas is
// cleared when the show ends. Module-wide: the canvas pixels, the overlay
// and the sign, the page's large button, the input queue, the audio block
// and the callback.
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/display.h"
#include "platform/overlay/overlay_mask.h"
#include "platform/overlay/sign_mask.h"
#include "platform/posix/mixer.h"
#include "platform/web/surface_format.h"
#include "platform/web/web_inspector.h"
#include "platform/web/web_keys.h"

namespace {

// The page's clock, in milliseconds: the ticks the player runs on and the
// signs' fading.
std::uint32_t web_ticks() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now())); }

// ---- video

std::uint32_t canvas_pixels[SCREEN_WIDTH * SCREEN_HEIGHT];

EM_JS(void, canvas_put, (const void* pixels, int width, int height), {
    const canvas = Module["canvas"];
    if (!canvas) return;
    if (!Module.sixbit_canvas_context) Module.sixbit_canvas_context = canvas.getContext("2d");
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.sixbit_canvas_context.putImageData(new ImageData(bytes, width, height), 0, 0);
});

// ---- the time overlay and the sign: RGBA on the page's overlay canvas,
// transparent but for the half-dark boxes and the white letters; the sign
// over the overlay at its fading opacity.

OverlayCopy overlay;
SignCopy sign;
bool overlay_on_canvas = false;
std::vector<std::uint8_t> overlay_mask;
std::vector<std::uint8_t> sign_mask;
std::uint8_t overlay_pixels[SCREEN_WIDTH * SCREEN_HEIGHT * 4];

EM_JS(void, overlay_put, (const void* pixels, int width, int height), {
    const canvas = Module["overlay_canvas"];
    if (!canvas) return;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    canvas.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0);
});

void draw_overlay(int opacity) {
    draw_overlay_mask(&overlay_mask, SCREEN_WIDTH, SCREEN_HEIGHT, 1, overlay);
    draw_sign_mask(&sign_mask, SCREEN_WIDTH, SCREEN_HEIGHT, 1, sign);
    // The sign's letters and box at this frame's opacity.
    const int sign_ink_alpha = 255 * opacity >> 8;
    const int sign_box_alpha = 128 * opacity >> 8;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
        std::uint8_t m = overlay_mask[i];
        int level = m == OVERLAY_INK ? 255 : 0;
        int alpha = m == OVERLAY_INK ? 255 : m == OVERLAY_BOX ? 128 : 0;
        std::uint8_t s = sign_mask[i];
        if (s != OVERLAY_CLEAR) {
            // The sign over the overlay (Porter and Duff's "over").
            int sign_level = s == OVERLAY_INK ? 255 : 0;
            int sign_alpha = s == OVERLAY_INK ? sign_ink_alpha : sign_box_alpha;
            int under = alpha * (255 - sign_alpha) / 255;
            int out = sign_alpha + under;
            level = out > 0 ? (sign_level * sign_alpha + level * under) / out : 0;
            alpha = out;
        }
        overlay_pixels[4 * i] = overlay_pixels[4 * i + 1] = overlay_pixels[4 * i + 2] = static_cast<std::uint8_t>(level);
        overlay_pixels[4 * i + 3] = static_cast<std::uint8_t>(alpha);
    }
    overlay_put(overlay_pixels, SCREEN_WIDTH, SCREEN_HEIGHT);
}

EM_JS(void, overlay_clear, (), {
    const canvas = Module["overlay_canvas"];
    if (canvas) canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
});

// ---- the sign and the page: the page says each sign aloud, and hides its
// large play button while another sign is drawn where the button sits. While
// the button shows, it says itself whether the show plays: the pause and
// play signs are not drawn then.

bool big_button_shown = false;
int symbol_drawn = 0;  // the sign the page was last told is drawn; 0: none

EM_JS(void, page_sign_said, (int symbol, const char* text), {
    if (Module["sign_said"]) Module["sign_said"](symbol, UTF8ToString(text));
});

EM_JS(void, page_sign_drawn, (int symbol), {
    if (Module["sign_drawn"]) Module["sign_drawn"](symbol);
});

bool button_says_it(int symbol) { return symbol == SIGN_PAUSED || symbol == SIGN_PLAYING; }

void tell_sign_drawn() {
    int symbol = sign.shown ? sign.symbol : 0;
    if (symbol != symbol_drawn) page_sign_drawn(symbol);
    symbol_drawn = symbol;
}

void web_set_overlay(const Overlay* wanted) { keep_overlay(&overlay, wanted); }

void web_show_sign(const Sign* wanted) {
    if (wanted != nullptr) page_sign_said(wanted->symbol, wanted->text != nullptr ? wanted->text : "");
    bool drawn = wanted != nullptr && !(big_button_shown && button_says_it(wanted->symbol));
    keep_sign(&sign, drawn ? wanted : nullptr, web_ticks());
}

void web_show(const std::uint32_t* screen) {
    convert_pixels(screen, canvas_pixels, SCREEN_WIDTH * SCREEN_HEIGHT, CANVAS_FORMAT);
    canvas_put(canvas_pixels, SCREEN_WIDTH, SCREEN_HEIGHT);
    int opacity = fade_sign(&sign, web_ticks());
    tell_sign_drawn();
    // Drawn while shown, cleared once when both are gone.
    bool shown = overlay.shown || sign.shown;
    if (shown || overlay_on_canvas) draw_overlay(opacity);
    overlay_on_canvas = shown;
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

// ---- audio

constexpr int AUDIO_BLOCK = 4096;  // samples, as on the desktop
std::int16_t audio_block[AUDIO_BLOCK];
AudioCallback music = nullptr;
bool audio_paused = true;
int music_blocks = 0;  // blocks of music played, for the page to see the sound running

// Connects a script processor that, for every block the browser wants,
// calls web_audio_block and copies the 16-bit samples it made as floats;
// into the page's `audio_output` node when it has one (its way to the
// speakers), else straight to the speakers.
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
    node.connect(Module["audio_output"] || context.destination);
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

const VideoDevice WEB_VIDEO = {web_show};
const InputDevice WEB_INPUT = {web_poll};
const AudioDevice WEB_AUDIO = {web_audio_open, web_audio_pause, web_audio_close};
const TickSource WEB_TICKS = {web_ticks, nullptr};

bool web_open(const PlatformSettings& settings, Devices* out, const TickSource** ticks, std::string*) {
    overlay = OverlayCopy();
    sign = SignCopy();
    symbol_drawn = 0;
    queue_first = 0;
    queue_count = 0;
    web_inspector_start(settings.inspect);
    *out = {&WEB_VIDEO, &WEB_INPUT, settings.sound ? &WEB_AUDIO : nullptr, &SOFTWARE_MIXER, nullptr};
    *ticks = &WEB_TICKS;
    return true;
}

// Nothing of the overlay or a fading sign stays over the last frame.
void web_close() {
    web_audio_close();
    sign = SignCopy();
    tell_sign_drawn();
    overlay_clear();
    overlay_on_canvas = false;
    web_inspector_start(nullptr);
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

// A key press from the page's keydown handler: what it means to the show
// (a KEY_ACTION_ value; KEY_ACTION_NONE leaves the key to the browser).
// `press` 0 only asks (a held key's repeats, which SDL 1.2 never sends);
// 1 also queues its input event. Fullscreen and the screenshot are the
// page's to do, inside the same handler, where a browser allows them.
extern "C" EMSCRIPTEN_KEEPALIVE int web_key(const char* key, const char* code, int modifiers, int press) {
    KeyAction action = key_action(key, code, modifiers);
    if (press != 0 && action.kind == KEY_ACTION_INPUT) queue_event({action.event_type, action.code});
    return action.kind;
}

// A command from the page's controls (play, pause, mute, the scene
// buttons, media keys), queued as a key press would be.
extern "C" EMSCRIPTEN_KEEPALIVE void web_command(int command) { queue_event({INPUT_COMMAND, command}); }

// Whether the page shows its large play button over the picture's middle,
// where the signs go.
extern "C" EMSCRIPTEN_KEEPALIVE void web_big_button(int shown) {
    big_button_shown = shown != 0;
    if (big_button_shown && sign.shown && button_says_it(sign.symbol)) keep_sign(&sign, nullptr, web_ticks());
}

const Platform WEB_PLATFORM = {"web", web_open, web_close, web_set_overlay, web_show_sign};
