// The timeline player: the program's only frame loop. It walks every track
// each frame, finishing, initialising and rendering each track's current
// entry as the demo time requires, then presents the screen picture and takes
// one command. It also pauses, steps and seeks, with the music following.
// It knows the effect contract and nothing else of the layers above: the
// stage hands it the picture lookup, the present and the show's reset.
#pragma once

#include <cstdint>

#include "core/effect.h"

// The show lasts until demo time reaches this many microseconds.
constexpr std::int32_t SHOW_LENGTH = 185000000;

// A scene of the show: where it begins, in demo microseconds, and its name
// ("3D plane"), for the scene keys and a seek bar's marks.
struct Scene {
    std::int32_t start;
    const char* name;
};

// What the player plays and how it reaches pictures and the screen.
struct Stage {
    TrackList tracks;
    // The slot table's lookup: null for -1, a Bitmap for every id the script names.
    Bitmap* (*picture)(std::int32_t id);
    // Shows the screen picture (one frame).
    void (*present)();
    // Puts the whole show back to its start, as a seek needs before it
    // catches up; null: the show cannot seek (the seek keys do nothing).
    void (*reset)();
    // One frame in demo microseconds: how far the step keys move and, away
    // from the fixed step, how far demo time runs per step forward.
    std::int32_t frame_period;
    // The scenes in order of their starts; none: the scene keys do nothing.
    const Scene* scenes;
    int scene_count;
    // The band form of a render's effect, or null; null: every render whole.
    const BandEffect* (*band_effect)(EffectRender render);
};

// Player state, readable by start-up, shutdown and fatal_error.
extern std::int32_t show_start;
extern std::int32_t demo_time;
extern std::int32_t frames_rendered;

// Where the show begins and ends, in demo microseconds (0 and SHOW_LENGTH
// unless the command line says otherwise).
extern std::int32_t show_from;
extern std::int32_t show_until;

// P: while paused the picture holds, the tracks do not play and the music
// is paused; frames are still presented (and counted), so keys keep coming.
extern bool paused;
// Tab: whether the time overlay is wanted. The player keeps the switch; the
// program layer builds the text and the platforms draw it.
extern bool overlay_shown;

// The last seek made (by a key, a page's control or player_seek; a step
// back is a step, not a seek): how many there were, which command asked
// for it and where it went. The program shows it on screen.
struct SeekRecord {
    int count;
    int command;
    std::int32_t target;
};
extern SeekRecord last_seek;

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
// A seek (and a step back) resets the show and catches up to its target as a
// later start does, then restarts the clock there, so the frames after a
// seek to T are those of a show begun at T; a seek to show_until or beyond
// ends the show. While paused a frame presents the held screen again, and a
// step plays one frame and holds it.
bool player_step();
// Seeks to demo time `target` at the next frame, as the seek keys do (the
// browser's seek bar); the key taken after the last frame is dropped. Nothing
// when a quit is pending or the stage cannot seek.
void player_seek(std::int32_t target);
// The scene that holds demo time `time` (the last one starting at or before
// it), or -1 before the first.
int scene_at(std::int32_t time);
// Whether the show is paused with no command waiting: only input still to
// come can move it on.
bool player_holding();
// player_begin, then player_step until the show ends; returns frames_rendered.
std::int32_t run_timeline();

// Takes another show in place of the one playing (a script read again):
// every entry of the old one that holds a state is finished now, and the
// next frame plays the new one at the demo time it would have had, as a
// seek there would (the show reset, then caught up), without restarting the
// clock. A paused show plays its held frame's time again, so the held
// picture shows the new show.
void player_replace_show(const Stage& stage);

// Plays the tracks, without presenting, until none is behind `target`.
void player_catch_up(std::int32_t target);
// Puts every track back to its first entry, finishing (done) every entry
// that holds a state, so the show can play again from its start.
void player_reset();

// The output sample (44,100 per second) that belongs to a demo time.
std::int64_t music_sample_at(std::int32_t time);
