// The inspector in the SDL window: X opens it over the whole window (the
// window grows to hold it where the desktop has room), with the screen at a
// smaller scale beside the tracks' cues, the pictures, the script and a
// status line (platform/inspector/inspector_view.h). While it is open the
// pointer shows; a click on a thumbnail (or [ and ]) chooses a picture and
// shows it large, the pixel under the pointer read out; Backspace, or a
// click on the large picture, goes back. It reads the program's inspection
// only while open, and draws on the window only: the composed screen is
// never touched. Module-wide: whether it is open, the choice, the pointer,
// the last layout and inspection (for the clicks) and the measured cost.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/inspector/inspector_view.h"

// Takes the program's inspection source (null: there is no inspector, and X
// is not taken) and whether to start open.
void sdl_inspector_start(const Inspection* (*source)(), bool open);
bool sdl_inspector_open();
// The window size the inspector wants on a desktop of the given size
// (0 x 0: unknown) when the screen alone would take width x height.
void sdl_inspector_window_size(int* width, int* height, int desktop_width, int desktop_height);
// Takes the events that are the inspector's own: X (opening or closing it,
// after which the window is set up again), and while it is open the
// pointer, the clicks, [ ], and Backspace. True when the event was taken.
// `reopen` is called after X to set the window up again.
bool sdl_inspector_event(const SDL_Event& event, void (*reopen)());
// Draws the inspector over the locked `window` from the composed `screen`;
// `screen_scale` is the scale of the screen without the inspector. Returns
// where the screen went and at what scale (width 0: not shown), for what
// the window draws over the screen (the time overlay, the signs).
struct ShownScreen {
    ViewRect rect;
    int scale;
};
ShownScreen sdl_inspector_draw(SDL_Surface* window, const std::uint32_t* screen, int screen_scale);
