// A platform: what brings the devices up and down around the engine. Each
// platform (SDL window, headless, browser) fills the engine's device tables
// and tick source when it opens and releases them when it closes.
#pragma once

#include <cstdint>
#include <string>

#include "core/devices.h"

struct TickSource;
struct Inspection;

// What the program asks of a platform's window; a platform without a window
// ignores it.
struct PlatformSettings {
    int scale = 0;            // 0: the largest whole scale that fits the desktop
    bool fullscreen = false;
    int max_fps = 60;         // window frames per second at most; 0: no limit
    bool sound = true;        // false: no audio device is opened
    std::string icon_file;    // a BMP for the window icon; empty: none
    void (*screenshot)() = nullptr;  // what the screenshot key does
    // What the inspector shows: the program's inspection of the frame shown
    // (platform/inspector/inspection.h), asked for only while the inspector
    // is open; null: no inspector. And whether it starts open.
    const Inspection* (*inspect)() = nullptr;
    bool inspector_open = false;
};

// The time overlay's font: fixed cells, one byte per pixel (1 ink, 0 none),
// for the characters first_char .. first_char + char_count - 1, cell after
// cell, each cell_height rows of cell_width bytes.
struct OverlayFont {
    int cell_width;
    int cell_height;
    int first_char;
    int char_count;
    const std::uint8_t* cells;
};

// Lines of text ('\n' between them) that a platform draws over its own
// output, never into the composed screen, so screenshots, recordings and
// frame hashes never hold it.
struct Overlay {
    const OverlayFont* font;
    const char* text;
};

// A sign that a platform shows in the middle of its output for about a
// second, fading, as video players do: what a key or a control just did.
// Like the overlay it is drawn over the output, never into the screen.
constexpr int SIGN_PAUSED = 1;        // two bars
constexpr int SIGN_PLAYING = 2;       // a triangle
constexpr int SIGN_VOLUME = 3;        // a loudspeaker and a bar as long as `level`
constexpr int SIGN_MUTED = 4;         // a loudspeaker struck through
constexpr int SIGN_SEEK_BACK = 5;     // two triangles pointing back
constexpr int SIGN_SEEK_FORWARD = 6;  // two triangles pointing on
constexpr int SIGN_SCREENSHOT = 7;    // a camera
constexpr int SIGN_SCREENSHOT_FAILED = 8;  // a warning triangle

struct Sign {
    int symbol;               // one of SIGN_*
    int level;                // SIGN_VOLUME: 0 to 99
    const OverlayFont* font;  // the text's font; null: the symbol alone
    const char* text;         // lines under the symbol ('\n' between them); may be empty
};

struct Platform {
    const char* name;
    // Brings the platform up and fills `devices` and `ticks`. On failure
    // returns false with the reason in `error`, having filled nothing.
    bool (*open)(const PlatformSettings& settings, Devices* devices, const TickSource** ticks, std::string* error);
    // Releases everything open made; safe to call when open failed.
    void (*close)();
    // Draws `overlay` over every following frame until called again; null
    // hides it. The platform copies what it needs. Null for a platform that
    // shows nothing (headless).
    void (*set_overlay)(const Overlay* overlay);
    // Shows `sign` from the next frame on, in place of any sign shown; the
    // platform copies what it needs and fades it on its own clock. Null for
    // a platform that shows nothing.
    void (*show_sign)(const Sign* sign);
};
