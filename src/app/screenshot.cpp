// Screenshots: scheduled moments and the screenshot key, both of the screen
// exactly as the engine composed it. Module-wide: the folders, the scheduled
// times and the next one due.
#include "app/screenshot.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "app/output_file.h"
#include "core/display.h"
#include "core/fatal.h"
#include "platform/png/png_writer.h"

namespace {

std::string f12_dir = ".";
std::string shots_dir;
std::vector<double> shot_times;
std::size_t next_shot = 0;

// Writes the screen; on failure removes what was written (a regular file
// only: a device or a link in the picture's place stays as it is).
bool save_screen(const std::string& path) {
    if (write_png(path.c_str(), screen_pixels, SCREEN_WIDTH, SCREEN_HEIGHT)) return true;
    remove_unfinished_output(path);
    return false;
}

}  // namespace

void set_screenshot_dir(const std::string& dir) { f12_dir = dir; }

ScreenshotSaved save_screenshot() {
    for (int n = 1; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "sixbit-shot-%03d.png", n);
        std::string path = f12_dir + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0) continue;
        if (save_screen(path)) {
            std::fprintf(stderr, "sixbit: screenshot saved to %s\n", path.c_str());
            return {true, name, ""};
        }
        std::fprintf(stderr, "sixbit: cannot write %s; no screenshot saved\n", path.c_str());
        return {false, name, std::string("cannot write ") + name};
    }
    std::fprintf(stderr, "sixbit: %s holds 999 screenshots already; no screenshot saved\n", f12_dir.c_str());
    return {false, "", "999 screenshots there already"};
}

bool schedule_shots(const std::string& dir, const std::vector<double>& times) {
    shots_dir = dir;
    shot_times = times;
    next_shot = 0;
    return make_folders(dir);
}

void take_due_shots(std::int32_t frame_time) {
    bool due = false;
    while (next_shot < shot_times.size() &&
           static_cast<double>(frame_time) >= std::round(shot_times[next_shot] * 1000000.0)) {
        ++next_shot;
        due = true;
    }
    if (!due) return;
    char name[48];
    std::snprintf(name, sizeof name, "/sixbit-%07.3fs.png", frame_time / 1e6);
    std::string path = shots_dir + name;
    if (!save_screen(path)) fatal_error(("Cannot write:" + path).c_str());
}

std::vector<double> shots_not_taken() {
    return std::vector<double>(shot_times.begin() + static_cast<std::ptrdiff_t>(next_shot), shot_times.end());
}
