// The devices the engine talks to, each a small table of functions: the video
// that shows the finished 320x240 screen, the input events, the audio device
// that pulls the music, the mixer that holds the PCM volume, and the menu
// program the show hands over to. A platform (SDL window, headless, browser)
// fills the tables; tests put doubles in their place. A null table means the
// device is absent: nothing is shown, no event comes, no sound is played.
#pragma once

#include <cstdint>

// The screen as the engine composes it: 320x240 words 0x00RRGGBB, rows back
// to back. `show` is called once per frame and must not keep the pointer.
struct VideoDevice {
    void (*show)(const std::uint32_t* screen);
    // A device that draws the screen in its own format (a framebuffer) takes
    // the 160x128 screen picture instead, in place of show, and draws the
    // border itself; null: show gets the composed screen.
    void (*show_picture)(const std::uint32_t* picture) = nullptr;
    // Called once the border is read at start-up (320x200 words 0x00RRGGBB),
    // so a device that draws it itself does so before the first frame.
    void (*border_ready)(const std::uint32_t* border) = nullptr;
};

// What an input event can be. Key codes are SDL 1.2 key symbols (27 Escape,
// 32 Space, 'p', 276 Left...), button numbers those of the handheld's joystick
// driver; a quit request comes from a window's close button or a signal; a
// command comes from a control of the platform's own (a page's buttons) and
// carries a CMD_ value of core/controls.h.
constexpr int INPUT_KEY_DOWN = 1;
constexpr int INPUT_BUTTON_DOWN = 2;
constexpr int INPUT_QUIT = 3;
constexpr int INPUT_COMMAND = 4;

struct InputEvent {
    int type;  // one of INPUT_*
    int code;  // key symbol, button number or command
};

struct InputDevice {
    // Takes the next event, if any; false when none is waiting.
    bool (*poll)(InputEvent* event);
};

// Fills `len` bytes of signed 16-bit mono samples at 44,100 Hz.
using AudioCallback = void (*)(void* userdata, std::uint8_t* out, int len);

struct AudioDevice {
    // Opens the device for signed 16-bit mono at 44,100 Hz in buffers of 4096
    // samples, pulling from `callback` on the device's own thread; it starts
    // paused. A device that cannot be opened stays silent.
    void (*open)(AudioCallback callback);
    // 1 pauses, 0 resumes. After pause(1) returns the callback no longer runs.
    void (*pause)(int paused);
    void (*close)();
};

// The PCM volume word: left level in bits 0-7, right level in bits 8-15.
struct Mixer {
    // False when the word cannot be read (the levels then stay 0).
    bool (*read_pcm)(std::int32_t* word);
    void (*write_pcm)(std::int32_t word);
};

struct MenuProgram {
    // Replaces the process with the menu program; returns only when it fails.
    void (*start)();
};

struct Devices {
    const VideoDevice* video;
    const InputDevice* input;
    const AudioDevice* audio;
    const Mixer* mixer;
    const MenuProgram* menu;
};

// The devices in use; all absent until a platform (or a test) fills them.
extern Devices devices;
