// Start-up, shutdown and the end-of-run report.
#include "core/startup.h"

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/options.h"
#include "core/player.h"
#include "core/profiler.h"
#include "device/controls.h"
#include "device/menu.h"
#include "device/music.h"
#include "device/png_writer.h"
#include "device/video.h"
#include "pictures/slots.h"

namespace {

// Screenshots requested with --shots/--at, taken at the first frame whose
// demo time reaches each moment.
std::string shots_dir;
std::vector<double> shot_times;
std::size_t next_shot = 0;

void take_due_shots(std::int32_t frame_time) {
    while (next_shot < shot_times.size() &&
           static_cast<double>(frame_time) >= std::round(shot_times[next_shot] * 1000000.0)) {
        std::vector<std::uint32_t> pixels(SCREEN_WIDTH * SCREEN_HEIGHT);
        read_screen(pixels.data());
        char name[64];
        std::snprintf(name, sizeof name, "/sixbit-%07.3fs.png", shot_times[next_shot]);
        std::string path = shots_dir + name;
        if (!write_png(path.c_str(), pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT)) {
            std::fprintf(stderr, "sixbit: cannot write %s\n", path.c_str());
        }
        ++next_shot;
    }
}

}  // namespace

int run_demo(int argc, char** argv, const Show& show) {
    Options options = parse_options(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "sixbit: %s (see --help)\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        print_usage();
        return 0;
    }
    if (options.version) {
        std::printf("sixbit %s\n", SIXBIT_VERSION);
        return 0;
    }
    no_sound = options.no_sound;
    if (!options.data_dir.empty() && chdir(options.data_dir.c_str()) != 0) {
        std::fprintf(stderr, "sixbit: cannot change to the data directory %s\n", options.data_dir.c_str());
        return 2;
    }
    if (options.headless) setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Without music the audio subsystem only has to come up quietly.
    if (options.no_sound) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (options.fixed_fps > 0) {
        clock_use_fixed_step(options.fixed_fps);
        profile_use_real_time(true);
    }
    if (!options.shots_dir.empty()) {
        shots_dir = options.shots_dir;
        shot_times = options.shot_times;
        frame_presented_hook = take_due_shots;
    }
    track_list = show.tracks;

    init_controls();
    clock_reset();
    init_video();
    init_music();
    if (show.prepare) show.prepare();
    init_pictures();
    resume_music();
    run_timeline();

    std::int32_t t = clock_now();
    pause_music();
    release_pictures();
    SDL_Quit();
    float secs = static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(t) -
                                                              static_cast<std::uint32_t>(show_start))) *
                 0.000001f;
    std::printf("%i Frames rendered in %f secs.\n", frames_rendered, static_cast<double>(secs));
    float fps = static_cast<float>(frames_rendered) * (1.0f / secs);
    std::printf("%f FPS\n", static_cast<double>(fps));
    profile_report();
    std::fflush(stdout);

    start_device_menu();
    return 1;
}
