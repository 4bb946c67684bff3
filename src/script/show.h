// The show: eleven tracks of timeline entries with their parameter records.
#pragma once

#include "core/effect.h"

constexpr int SHOW_TRACKS = 11;

// The track list of the show (11 cursors and the closing null), pointing at
// each track's first entry.
TrackList show_track_list();
// Start-up work that belongs to the show: the fade table and the profiler's
// keys (the render functions its rows time).
void prepare_show();
