// The program's main routine: command line, start-up in its fixed order, the
// show, shutdown, the report and the hand-over to the device menu.
#pragma once

#include "core/effect.h"

// What the program plays: the tracks, and the tables to build at start-up
// (the fade table) together with the profiler's keys.
struct Show {
    TrackList tracks;
    void (*prepare)();
};

// Returns the process's exit status (1 when the menu program cannot start).
int run_demo(int argc, char** argv, const Show& show);
