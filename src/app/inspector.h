// The inspector's content: for the frame on the screen, what each work
// picture holds (and the files the playing cues use), every track's cue with
// the values of its record that move, the cues after it, and the whole
// script against time. Read from the player's cursors, the slot table and
// the script's records; nothing here runs unless a platform asks for an
// inspection (the inspector is open) or headless inspector pictures are due.
// The ARMv4T build has none of it (inspector_none.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/inspector/inspection.h"
#include "platform/platform.h"
#include "script/show.h"

// What the inspector gives the program: the source a platform calls to
// inspect the frame it shows (PlatformSettings::inspect), and the headless
// inspector pictures.
struct Inspector {
    InspectorSource inspect;
    // Writes the inspector's view, width x height, as PNG into `dir` at the
    // first frame reaching each of `times` (seconds), named by that frame's
    // demo time ("sixbit-inspector-012.000s.png"); a chosen picture would be
    // shown at `screen_scale`. Makes `dir` when missing; false with the
    // reason when it cannot.
    bool (*schedule_shots)(const std::string& dir, const std::vector<double>& times, int width, int height,
                           int screen_scale, std::string* error);
    // Writes the pictures due at a frame of demo time `frame_time`; one that
    // cannot be written ends through fatal_error ("Cannot write:<file>").
    void (*take_due_shots)(std::int32_t frame_time);
    // The scheduled times no frame has reached yet, in seconds.
    std::vector<double> (*shots_not_taken)();
};

// Sets the inspector up for `show`, whose track cursors stand at their first
// entries (before the first frame), its text in the font that `font` gives
// when first asked (null: none). Null in a build without the inspector.
const Inspector* inspector_setup(const Show& show, const OverlayFont* (*font)());

// The moving values of a playing entry's record at demo time `now`, as the
// inspector lists them ("t 0.42  weight 0.61  from 0,950 to 0,0 size
// 160x128"); its pictures come from the slot table.
std::string cue_values(const TimelineEntry& entry, std::int32_t now);
