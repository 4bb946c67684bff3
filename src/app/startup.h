// The program's main routine: command line, start-up in its fixed order, the
// show, shutdown, the report and the hand-over to the menu program.
#pragma once

#include <string>

#include "platform/platform.h"
#include "script/show.h"

// Exit statuses besides FATAL_EXIT_STATUS (core/fatal.h).
constexpr int EXIT_SHOW_ENDED = 0;       // with --no-menu, --help or --version
constexpr int EXIT_NO_MENU_PROGRAM = 1;  // the menu program could not be started
constexpr int EXIT_BAD_COMMAND_LINE = 2;

// Where a program looks for the asset pack when --data does not say and the
// working directory holds none: where it is installed, or beside the program
// itself (the handheld's memory card).
enum class PackPlace { INSTALLED, BESIDE_PROGRAM };

// Plays `show`. `window` is the platform for a window (or a device's screen),
// or null in a program that only plays headless. Returns the process's exit
// status.
int run_demo(int argc, char** argv, const Show& show, const Platform* window,
             PackPlace pack = PackPlace::INSTALLED);

// The same in three steps, for platforms whose frames are driven from
// outside (a browser calls back once per frame):
// demo_open does everything up to the first frame and returns DEMO_PLAYING,
// or an exit status when the show does not start (help, a bad command line);
// demo_frame plays one frame and returns false once the show has ended;
// demo_close shuts down, prints the report and returns the exit status (it
// starts the menu program, which returns only when that fails).
constexpr int DEMO_PLAYING = -1;
int demo_open(int argc, char** argv, const Show& show, const Platform* window,
              PackPlace pack = PackPlace::INSTALLED);
bool demo_frame();
int demo_close();
// The show playing (a script's, once one is read), or null before the show
// opens or after it closes.
const Show* playing_show();
// A script's text from the page (app/script_session.h, load_script_text):
// "" or the fault.
std::string load_page_script(const std::string& text, const std::string& name);
