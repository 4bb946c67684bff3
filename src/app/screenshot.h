// Screenshots of the 320x240 screen as PNG files: the ones asked for on the
// command line at given moments, and the screenshot key at any time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where screenshot-key pictures go (the folder the program was started in).
void set_screenshot_dir(const std::string& dir);
// What the screenshot key did: the picture's file name (without its folder)
// when it was saved, else why it was not.
struct ScreenshotSaved {
    bool saved;
    std::string name;  // "sixbit-shot-001.png"
    std::string why;   // "cannot write sixbit-shot-001.png"
};
// Saves the screen as the next free "sixbit-shot-NNN.png"; says where on
// standard error, or that it could not (a failed screenshot key costs only
// that picture).
ScreenshotSaved save_screenshot();

// Takes a screenshot into `dir` at the first frame whose demo time reaches each
// of `times` (seconds). File names carry that frame's demo time
// ("sixbit-012.500s.png"); times that first reach the same frame share its
// picture. Creates `dir` (and the folders above it) when missing; false when
// it cannot.
bool schedule_shots(const std::string& dir, const std::vector<double>& times);
// Takes the screenshots due at a frame of demo time `frame_time`. A picture
// that cannot be written ends through fatal_error ("Cannot write:<file>"),
// leaving no partial file.
void take_due_shots(std::int32_t frame_time);
// The scheduled times no frame has reached yet, in seconds.
std::vector<double> shots_not_taken();
