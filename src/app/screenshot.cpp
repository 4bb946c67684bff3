// Screenshots: scheduled moments and the screenshot key, both of the screen
// exactly as the engine composed it.
#include "app/screenshot.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "core/display.h"
#include "platform/png/png_writer.h"

namespace {

std::string f12_dir = ".";
std::string shots_dir;
std::vector<double> shot_times;
std::size_t next_shot = 0;

bool save_screen(const std::string& path) {
    if (write_png(path.c_str(), screen_pixels, SCREEN_WIDTH, SCREEN_HEIGHT)) return true;
    std::fprintf(stderr, "sixbit: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

void set_screenshot_dir(const std::string& dir) { f12_dir = dir; }

void save_screenshot() {
    for (int n = 1; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/sixbit-shot-%03d.png", n);
        std::string path = f12_dir + name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0) continue;
        if (save_screen(path)) std::fprintf(stderr, "sixbit: screenshot saved to %s\n", path.c_str());
        return;
    }
}

void schedule_shots(const std::string& dir, const std::vector<double>& times) {
    shots_dir = dir;
    shot_times = times;
    next_shot = 0;
}

void take_due_shots(std::int32_t frame_time) {
    while (next_shot < shot_times.size() &&
           static_cast<double>(frame_time) >= std::round(shot_times[next_shot] * 1000000.0)) {
        char name[48];
        std::snprintf(name, sizeof name, "/sixbit-%07.3fs.png", shot_times[next_shot]);
        save_screen(shots_dir + name);
        ++next_shot;
    }
}
