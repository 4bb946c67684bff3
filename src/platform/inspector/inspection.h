// What the inspector shows of the frame on the screen: the pictures with what
// each holds, every track's cue with its moving values and the cues after it,
// and the whole script against time. The program layer fills it from the
// engine's state when a platform asks (PlatformSettings::inspect); the
// platforms draw it beside their output, never into the composed screen.
// Plain data: the pictures' pixels and palettes are the slot table's own,
// valid until the next frame is played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// What a picture holds, for its label's colour.
enum class PictureState : std::uint8_t {
    WRITTEN_NOW,  // a cue wrote it in this frame
    LEFT,         // last written by a cue that has ended, or waits for its start
    UNUSED,       // no cue has written it yet: it is still cleared
    FILE,         // read from a picture file (its palette or pixels may be changed)
};

struct InspectedPicture {
    int id;  // the slot number
    int width;
    int height;
    bool clut;                          // palette indices (depth 8) or 6-bit truecolor words (depth 18)
    const std::uint8_t* indices;        // clut: width x height palette indices
    const std::uint32_t* words;         // truecolor: width x height words, red in bits 8-15
    const std::uint32_t* palette;       // clut: the working palette, 256 words laid out as truecolor
    PictureState state;
    bool drawn_now;                     // a cue changed its pixels or palette in this frame
    std::string holds;                  // "gfx/07.pcx", "Background zoom t0"...
};

// One cue (timeline entry) as the inspector names it.
struct InspectedCue {
    std::string effect;
    int src1;  // picture ids, -1 for none
    int src2;
    int dst;
    std::int32_t start;  // demo microseconds
    std::int32_t end;
    // The values of its record that move, as they are in this frame
    // ("t 0.42  weight 0.61  from 0,950 to 0,0 size 160x128"); empty when it
    // does not play.
    std::string values;
};

struct InspectedTrack {
    bool has_cue;        // false once the track has played its last cue
    bool playing;        // its cue was rendered in this frame
    InspectedCue now;    // the cue the track is on (playing, or waiting for its start)
    std::vector<InspectedCue> next;  // the cues after it, at most a few
};

// A cue of the whole script, for the strip: its track, its time and which
// effect it runs (an index into Inspection::effects, for its colour).
struct StripCue {
    int track;
    std::int32_t start;
    std::int32_t end;
    int effect;
};

struct InspectedScene {
    std::int32_t start;
    std::string name;
};

struct Inspection {
    std::int32_t time = 0;  // the demo time of the frame shown
    bool paused = false;
    std::int32_t show_length = 0;
    const OverlayFont* font = nullptr;  // the text's font; null: no text
    std::vector<InspectedPicture> pictures;  // the work pictures, then the files the playing cues use
    std::vector<InspectedTrack> tracks;
    std::vector<StripCue> script;            // every cue of every track
    std::vector<std::string> effects;        // the effects' names, in order of their first cue
    std::vector<InspectedScene> scenes;
    std::int64_t build_ns = 0;               // what building this inspection cost
};

// What a platform calls, between frames, to inspect the frame it shows.
using InspectorSource = const Inspection* (*)();
