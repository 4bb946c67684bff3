// The effect contract and the script's data model: timeline entries, tracks
// and the track list that the player walks every frame.
#pragma once

#include <cstdint>

struct Bitmap;

// What an effect's init returns and its render and done receive. 0 means "not
// initialised"; effects without working data return a non-zero constant.
using EffectState = std::intptr_t;

using EffectInit = EffectState (*)(void* params, Bitmap* src1, Bitmap* src2, std::int32_t duration);
using EffectRender = void (*)(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                              std::int32_t elapsed, std::int32_t duration);
using EffectDone = void (*)(EffectState state);

// One scheduled run of one effect. Times are demo microseconds. The player
// writes `state`, so the script lives in writable storage.
struct TimelineEntry {
    std::int32_t init_time;  // -1 marks the end of a track
    std::int32_t start;
    std::int32_t end;
    EffectInit init;
    EffectRender render;
    EffectDone done;
    std::int32_t src1;
    std::int32_t src2;
    std::int32_t dst;
    void* params;
    EffectState state;
};

// A track is a contiguous run of entries closed by an end marker.
using Track = TimelineEntry;
// The track list: cursors to each track's current entry, closed by a null.
using TrackList = TimelineEntry**;

constexpr std::int32_t END_OF_TRACK = -1;
// At most 63 tracks: the preloading walk works on a copy of 64 cursor slots.
constexpr int MAX_TRACKS = 63;

// Seconds to demo microseconds at compile time, rounded to the nearest
// microsecond so 4.994 s is exactly 4,994,000.
constexpr std::int32_t seconds(double s) {
    double us = s * 1000000.0;
    return static_cast<std::int32_t>(us < 0 ? us - 0.5 : us + 0.5);
}

// Key under which the profiler books a render.
inline std::uintptr_t profile_key(EffectRender render) {
    return reinterpret_cast<std::uintptr_t>(render);
}
