// The command line. "-nosound" and "-NOSOUND" are the show's own switch; the
// long options are desktop additions. Any other argument is ignored.
#pragma once

#include <string>
#include <vector>

struct Options {
    bool no_sound = false;
    bool headless = false;
    int fixed_fps = 0;                // 0: the real clock
    std::string data_dir;             // empty: the working directory
    std::string shots_dir;            // empty: no screenshots
    std::vector<double> shot_times;   // seconds, ascending
    bool help = false;
    bool version = false;
    std::string error;                // a malformed option value
};

Options parse_options(int argc, char** argv);
void print_usage();
