// The effect contract and the script's data model: timeline entries, tracks
// and the track list that the player walks every frame.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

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

// -- Rendering in bands
// Several of a frame's renders that work row by row can run as one walk down
// the pictures, a band of rows at a time, every render's rows of one band
// before the next band: a band of the screen picture is read from memory
// once for all of them rather than once each, which on a small data cache is
// most of what such a render costs. Every pixel gets the same value as the
// renders one after another would give it. The player forms such runs from
// consecutive renders whose effects have a band form (below), whose pictures
// allow it and that share a picture's rows, as one rule says
// (core/band_runs.h), and renders everything else whole. A run pays where a
// render reads BAND_PAYING_ROWS or more rows of a picture that one before it
// in the run read (and so left in the cache); one that does not is drawn
// render after render, each whole.
constexpr std::int32_t BAND_PAYING_ROWS = 32;
constexpr std::int32_t BAND_ROWS = 8;
constexpr int BAND_DATA_WORDS = 4608;

// How the rows of a band render use each of its entry's pictures.
enum BandUse : std::uint8_t {
    BAND_UNUSED,
    BAND_READS_ANY,      // read at any rows (a source that is moved, zoomed or warped)
    BAND_ROWS_ONLY,      // read at the band's own rows only, maybe written there too
    BAND_ROWS_WRITTEN,   // written at the band's own rows only, no more read than written
    BAND_CHANGED,        // changed at the start, as a whole (a palette)
};

// One render of a run: what its start worked out for this frame and the
// function that draws its rows.
struct BandPass {
    // Rows [first, end) of the pass's pictures; null when the start did
    // everything.
    void (*rows)(BandPass& pass, std::int32_t first, std::int32_t end);
    // For a pass that writes a picture whole: takes over the add of that
    // picture's first `rows` rows into `sum` that follows it (sum = sum +|
    // picture, row by row) and returns true, or returns false when it
    // cannot. Null: never.
    bool (*take_add)(BandPass& pass, const Bitmap* picture, Bitmap* sum, std::int32_t rows);
    std::uintptr_t key;   // the profiler's key of the render
    std::int32_t top;     // the first row the pass works on (0 unless told)
    std::int32_t height;  // the row after its last
    // The frame's working values, as the effect lays them out.
    alignas(16) std::uint32_t data[BAND_DATA_WORDS];
};

// The pass's working values as the effect's own record T: started by its
// begin (which sets every field), read back by its rows.
template <class T>
T* start_band_data(BandPass* pass) {
    static_assert(sizeof(T) <= sizeof pass->data && alignof(T) <= 16 && std::is_trivially_destructible_v<T>);
    return ::new (static_cast<void*>(pass->data)) T;
}
template <class T>
T& band_data(BandPass& pass) {
    return *std::launder(reinterpret_cast<T*>(pass.data));
}

// Starts a band render for one frame: checks what the render checks, does
// whatever must happen before any row (a palette change, a ball's motion)
// and fills in the pass. It runs before the rows of the passes before it, so
// it reads no pixels, only sizes, depths and palettes. False: this frame it
// renders whole (nothing done).
using EffectBegin = bool (*)(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t elapsed,
                             std::int32_t duration, BandPass* pass);

// An effect's band form: its start, and how its rows use src1, src2 and dst.
// `adds_src2`: the render is dst = src1 +| src2 with dst = src1, which a
// pass before it that writes src2 may take over.
struct BandEffect {
    EffectRender render;
    EffectBegin begin;
    BandUse src1, src2, dst;
    bool adds_src2;
};

// Key under which the profiler books a render.
inline std::uintptr_t profile_key(EffectRender render) {
    return reinterpret_cast<std::uintptr_t>(render);
}
