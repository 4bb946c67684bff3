// The timeline player: the program's only frame loop.
#pragma once

#include <cstdint>

#include "core/effect.h"

// The script's track list; main points it at the show before start-up.
extern TrackList track_list;

// Player state, readable by start-up, shutdown and fatal_error.
extern std::int32_t show_start;
extern std::int32_t demo_time;
extern std::int32_t frames_rendered;

// The show lasts until demo time reaches this many microseconds.
constexpr std::int32_t SHOW_LENGTH = 185000000;

// Where the show begins and ends, in demo microseconds (0 and SHOW_LENGTH
// unless the command line says otherwise).
extern std::int32_t show_from;
extern std::int32_t show_until;

// Called after each presented frame with that frame's demo time (screenshots,
// recording); null when nothing listens.
extern void (*frame_presented_hook)(std::int32_t frame_time);

// Plays the show until the quit command or the end; returns frames_rendered.
// A show that begins later than 0 first catches up without presenting, entry
// by entry, until no track's current entry ends at or before show_from.
std::int32_t run_timeline();
