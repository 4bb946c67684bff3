// A show played from a script: the built-in tables as a model (for writing
// them out), and a model made into tracks the player can play, with its
// pictures read and checked first. Module-wide: the script show now
// playing, which the Show's functions read, and the file each picture slot
// was filled from.
#pragma once

#include <memory>

#include "script/file/script_model.h"
#include "script/show.h"

// The built-in show as a model: every file picture of the table (named by
// its file's name without folder and ending), the work pictures, the
// scenes, the records by their names and the tracks with their titles. Read
// while the built-in show's tracks are at their start.
ScriptModel builtin_script_model();

// A model ready to play: its tracks, records and picture files, and its
// pictures read (those its cues name) but not yet in the slot table.
struct ScriptShow;
struct ScriptShowDeleter {
    void operator()(ScriptShow* show) const;
};
using ScriptShowPointer = std::unique_ptr<ScriptShow, ScriptShowDeleter>;

// Reads the pictures a model's cues name (a slot filled from the same file
// is taken as it is) and checks each cue's effect against them; the show,
// or null with the first fault.
ScriptShowPointer make_script_show(const ScriptModel& model, ScriptFault* fault);

// Puts the show's pictures in the slot table (emptying every file slot it
// does not name, or names with another file) and makes it the script show
// whose Show functions play; the one before is released. Before the first
// frame this is all; while a show plays, the player is handed the new show
// at once (player_replace_show) with `stage` for everything but the tracks
// and the reset, before the old show's tracks go.
Show start_script_show(ScriptShowPointer show);
Show replace_script_show(ScriptShowPointer show, Stage stage);

// A show's scenes, before it plays.
std::span<const Scene> script_show_scenes(const ScriptShow& show);
