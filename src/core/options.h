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
    std::string record_path;          // empty: no recording
    int scale = 0;                    // 0: default (largest fitting window; 3 when recording)
    bool fullscreen = false;
    double start_s = 0.0;             // demo time of the first presented frame
    double until_s = -1.0;            // < 0: the whole show
    bool no_menu = false;
    bool help = false;
    bool version = false;
    std::string error;                // a malformed option value
};

Options parse_options(int argc, char** argv);
void print_usage();
