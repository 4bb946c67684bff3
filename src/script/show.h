// The show: eleven tracks of timeline entries with their parameter records,
// and what the program needs to play them.
#pragma once

#include <span>

#include "core/effect.h"
#include "core/player.h"
#include "pictures/slots.h"

constexpr int SHOW_TRACKS = 11;

// What the program plays: the tracks, the start-up work (the tables of the
// effect families the script uses, and the profiler's rows), the reset to the start of the show, the picture
// file table, the names of the effects (for the time overlay), and the
// scenes in order (for the scene keys and a seek bar's marks).
struct Show {
    TrackList tracks;
    void (*prepare)();
    void (*reset)();
    PictureFileName file_name;
    const char* (*effect_name)(EffectRender render);
    const Scene* scenes;
    int scene_count;
    // The band form of a render's effect, or null (core/player.h's Stage);
    // null where band runs do not pay (kernels/kernels.h, BAND_RUNS_PAY)
    // unless the build plays them anyway (SIXBIT_BAND_RUNS).
    const BandEffect* (*band_effect)(EffectRender render);
};

// The track list of the show (11 cursors and the closing null), pointing at
// each track's current entry.
TrackList show_track_list();
// Start-up work that belongs to the show: the fade table and the profiler's
// rows (the render functions they time and their names).
void prepare_show();
// Puts everything the show keeps between frames back to its start: the
// player's cursors and entry states, the pictures, the effects' module-wide
// state. The pictures stay loaded; only what an effect changed is read again.
void reset_show();
// The name the script gives the effect of a render function ("Background
// zoom", "3D plane"...), or "?" for a render the script does not use.
const char* effect_name(EffectRender render);
// The band form of a render's effect, or null when it renders whole.
const BandEffect* band_effect(EffectRender render);
// Every band form, for the test that holds each to its claims.
std::span<const BandEffect> band_forms();
// The whole show as the program plays it.
Show sixbit_show();

// A parameter record of the show by the name the tables give it ("Z1").
struct NamedRecord {
    const char* name;
    const void* record;
};
// The names a script file gives what the tables hold: every parameter record
// by its name, and a title for each track ("" beyond the last).
std::span<const NamedRecord> show_record_names();
const char* show_track_title(int track);
