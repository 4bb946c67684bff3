// A platform: what brings the devices up and down around the engine. Each
// platform (SDL window, headless, browser) fills the engine's device tables
// and tick source when it opens and releases them when it closes.
#pragma once

#include <string>

#include "core/devices.h"

struct TickSource;

// What the program asks of a platform's window; a platform without a window
// ignores it.
struct PlatformSettings {
    int scale = 0;            // 0: the largest whole scale that fits the desktop
    bool fullscreen = false;
    int max_fps = 60;         // window frames per second at most; 0: no limit
    bool sound = true;        // false: no audio device is opened
    std::string icon_file;    // a BMP for the window icon; empty: none
    void (*screenshot)() = nullptr;  // what the screenshot key does
};

struct Platform {
    const char* name;
    // Brings the platform up and fills `devices` and `ticks`. On failure
    // returns false with the reason in `error`, having filled nothing.
    bool (*open)(const PlatformSettings& settings, Devices* devices, const TickSource** ticks, std::string* error);
    // Releases everything open made; safe to call when open failed.
    void (*close)();
};
