// The program's main routine: command line, start-up in its fixed order, the
// show, shutdown, the report and the hand-over to the menu program.
#pragma once

#include "platform/platform.h"
#include "script/show.h"

// Exit statuses besides FATAL_EXIT_STATUS (core/fatal.h).
constexpr int EXIT_SHOW_ENDED = 0;       // with --no-menu, --help or --version
constexpr int EXIT_NO_MENU_PROGRAM = 1;  // the menu program could not be started
constexpr int EXIT_BAD_COMMAND_LINE = 2;

// Plays `show`. `window` is the platform for a window, or null in a program
// that only plays headless. Returns the process's exit status.
int run_demo(int argc, char** argv, const Show& show, const Platform* window);
