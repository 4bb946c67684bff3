// The script file session of a build without the script reader (the
// handheld's): it plays the built-in show and refuses the script options.
#include "app/script_session.h"

#include <cstdio>

#include "app/startup.h"

int open_script(const Options& options, const std::string&, Show*) {
    if (options.script_file.empty() && options.write_script.empty() && !options.watch) return DEMO_PLAYING;
    std::fprintf(stderr, "sixbit: this build plays the built-in show only: it has no --script, --write-script "
                         "or --watch\n");
    return EXIT_BAD_COMMAND_LINE;
}

void script_stage(const Stage&) {}

bool script_frame(Show*) { return false; }

const std::string& script_problem() {
    static const std::string none;
    return none;
}

std::string load_script_text(const std::string&, const std::string&, Show*) {
    return "this build plays the built-in show only";
}

bool waiting_script_scenes(const Scene**, int*) { return false; }

void close_script() {}
