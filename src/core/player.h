// The timeline player: the program's only frame loop. It walks every track
// each frame, finishing, initialising and rendering each track's current
// entry as the demo time requires, then presents the screen picture and takes
// one command. It knows the effect contract and nothing else of the layers
// above: the stage hands it the picture lookup and the present.
#pragma once

#include <cstdint>

#include "core/effect.h"

// The show lasts until demo time reaches this many microseconds.
constexpr std::int32_t SHOW_LENGTH = 185000000;

// What the player plays and how it reaches pictures and the screen.
struct Stage {
    TrackList tracks;
    // The slot table's lookup: null for -1, a Bitmap for every id the script names.
    Bitmap* (*picture)(std::int32_t id);
    // Shows the screen picture (one frame).
    void (*present)();
};

// Player state, readable by start-up, shutdown and fatal_error.
extern std::int32_t show_start;
extern std::int32_t demo_time;
extern std::int32_t frames_rendered;

// Where the show begins and ends, in demo microseconds (0 and SHOW_LENGTH
// unless the command line says otherwise).
extern std::int32_t show_from;
extern std::int32_t show_until;

// Called after each presented frame with that frame's demo time (screenshots,
// recording); null when nothing listens.
extern void (*frame_presented_hook)(std::int32_t frame_time);

// Takes the stage and remembers where each track begins, for player_reset.
void player_setup(const Stage& stage);

// Starts playing: catches up to show_from, sets show_start, takes the first
// command. A show that begins later than 0 first plays, without presenting,
// entry by entry until no track's current entry ends at or before show_from,
// as one very long first frame would.
void player_begin();
// Plays one frame; false (and nothing played) once the show has ended.
bool player_step();
// player_begin, then player_step until the show ends; returns frames_rendered.
std::int32_t run_timeline();

// Plays the tracks, without presenting, until none is behind `target`.
void player_catch_up(std::int32_t target);
// Puts every track back to its first entry, finishing (done) every entry
// that holds a state, so the show can play again from its start.
void player_reset();
