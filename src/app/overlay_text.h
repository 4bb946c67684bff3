// The time overlay's content: the font read from the asset pack and the
// text, built each frame from the player's state and the script's names.
#pragma once

#include <string>

#include "platform/platform.h"
#include "script/show.h"

constexpr const char* OVERLAY_FONT_FILE = "gfx/font.pcx";

// Reads the font sheet (16 cells a row, printable ASCII from 32); false with
// the reason in `error` when the file is missing or malformed.
bool load_overlay_font(const char* file_name, OverlayFont* font, std::string* error);

// The overlay's lines: the demo time (and whether paused), the frame rate and
// the volume; then for each track the entry now playing, its effect's name
// and its start and end in seconds, or "-" when none plays.
std::string overlay_text(const Show& show, std::int32_t time, double frames_per_second, bool paused,
                         int volume_left, int volume_right);

// A script's fault on the overlay: a line saying the last good script plays
// on, then the fault, wrapped to the overlay's width.
std::string overlay_problem_text(const std::string& problem);
