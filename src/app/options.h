// The command line. "-nosound" and "-NOSOUND" are the show's own switch; the
// long options are desktop additions, taken as "--name value" or
// "--name=value". Any other argument is ignored, as a device's launcher may
// pass some, but one that looks like an option earns a warning.
#pragma once

#include <string>
#include <vector>

// Recordings and windows, unless the command line says otherwise.
constexpr int RECORDING_FPS = 60;
constexpr int RECORDING_SCALE = 4;  // even, so each pixel holds whole colour samples
constexpr int RECORDING_SCALE_MAX = 8;  // 2560x1920; larger frames only cost memory
constexpr int WINDOW_MAX_FPS = 60;

struct Options {
    bool no_sound = false;
    bool headless = false;
    int fixed_fps = 0;                // 0: the real clock
    std::string data_dir;             // empty: looked for
    std::string shots_dir;            // empty: no screenshots
    std::vector<double> shot_times;   // seconds, ascending (also the inspector's pictures)
    std::string inspect_dir;          // the inspector's view as PNG at shot_times; empty: none
    bool inspector = false;           // a window opens with the inspector open
    std::string record_path;          // no recording unless `record`
    bool record = false;
    bool overwrite = false;           // --record may replace an existing file
    int scale = 0;                    // 0: default (largest fitting window; RECORDING_SCALE when recording)
    bool fullscreen = false;
    int max_fps = WINDOW_MAX_FPS;     // a window's pace; 0: no limit
    double start_s = 0.0;             // demo time of the first presented frame
    double until_s = -1.0;            // < 0: the whole show
    bool no_menu = false;
    std::string frame_hashes;         // a file for one hash per frame; empty: none
    std::string keys_file;            // scripted keys for a headless run; empty: none
    std::string script_file;          // the show's script to play; empty: the built-in show
    std::string write_script;         // write the show's script here and end; empty: play
    bool watch = false;               // read script_file again after every save
    bool help = false;
    bool version = false;
    std::string error;                // a malformed option value
    std::vector<std::string> warnings;  // unknown arguments that look like options
};

Options parse_options(int argc, char** argv);
void print_usage();
