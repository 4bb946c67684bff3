// The show's script as a file: --write-script writes it, --script plays it
// and --watch reads it again after every save, going on at the same demo
// time with the new script; the page hands a script's text over. A build
// without the script reader (the handheld's) refuses these options.
#pragma once

#include <string>

#include "app/options.h"
#include "core/player.h"
#include "script/show.h"

// Before the platform opens, with the data folder the working directory:
// --write-script writes the show (the built-in one, or --script's) and the
// program ends with the returned status; --script reads the file (and
// --watch starts watching it), or the page's script is taken, into `show`.
// A script with a fault is refused: its place and fault on standard error,
// EXIT_BAD_COMMAND_LINE. DEMO_PLAYING when the show is to play.
int open_script(const Options& options, const std::string& start_dir, Show* show);
// Once the player is set up: the stage a script read again plays on.
void script_stage(const Stage& stage);
// Before each frame: a watched file saved since the last frame is read
// again. A good one replaces the show at once (true, `show` is the new
// one); one with a fault leaves the show playing, and its fault is said on
// standard error and kept as the problem until a good save.
bool script_frame(Show* show);
// The fault of a watched script's last save ("FILE:LINE:COLUMN: ..."), or
// "" when the last save was good.
const std::string& script_problem();
// A script's text from the page: read and checked; before the show starts
// it is the show the next start plays, while it plays it replaces the show
// at once (`show` is the new one). "" or the fault.
std::string load_script_text(const std::string& text, const std::string& name, Show* show);
// The scenes of the script the page handed over for the next start, or
// none (false).
bool waiting_script_scenes(const Scene** scenes, int* count);
// Stops watching.
void close_script();
