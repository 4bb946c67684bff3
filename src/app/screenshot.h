// Screenshots of the 320x240 screen as PNG files: the ones asked for on the
// command line at given moments, and the screenshot key at any time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where screenshot-key pictures go (the folder the program was started in).
void set_screenshot_dir(const std::string& dir);
// Saves the screen as the next free "sixbit-shot-NNN.png"; says where.
void save_screenshot();

// Takes a screenshot into `dir` at the first frame whose demo time reaches each
// of `times` (seconds); file names carry the time: "sixbit-012.500s.png".
void schedule_shots(const std::string& dir, const std::vector<double>& times);
void take_due_shots(std::int32_t frame_time);
