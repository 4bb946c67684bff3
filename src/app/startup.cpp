// Start-up, shutdown and the end-of-run report, with the desktop additions:
// the platform chosen by the command line, screenshots, recording, frame
// hashes, start and end times, scripted keys and the installed data.
#include "app/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/frame_hashes.h"
#include "app/keys_file.h"
#include "app/options.h"
#include "app/recording.h"
#include "app/report.h"
#include "app/screenshot.h"
#include "core/clock.h"
#include "core/controls.h"
#include "core/display.h"
#include "core/fatal.h"
#include "core/music.h"
#include "core/player.h"
#include "core/profiler.h"
#include "pictures/bitmap.h"
#include "pictures/slots.h"
#include "platform/headless/headless_platform.h"

#ifndef SIXBIT_VERSION
#define SIXBIT_VERSION "unknown"
#endif
#ifndef SIXBIT_INSTALLED_DATA
#define SIXBIT_INSTALLED_DATA "/usr/local/share/sixbit"
#endif

namespace {

std::string current_dir() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

// Names given on the command line mean what they meant where the program was
// started, whatever the data folder changes to afterwards.
std::string from_start_dir(const std::string& start_dir, const std::string& path) {
    if (path.empty() || path[0] == '/' || path == "-") return path;
    return start_dir + "/" + path;
}

std::int32_t to_demo_time(double seconds) { return static_cast<std::int32_t>(seconds * 1000 + 0.5) * 1000; }

// What listens to each presented frame.
bool shots_wanted = false;
bool recording = false;
bool hashing = false;

void after_frame(std::int32_t frame_time) {
    if (shots_wanted) take_due_shots(frame_time);
    if (recording) recording_frame(frame_time);
    if (hashing) frame_hashes_frame(frame_time);
}

const Platform* open_platform = nullptr;

// What start-up decided, kept for the frames and the shutdown.
struct Session {
    Options options;
    bool headless = false;
    int fixed_fps = 0;
    std::vector<ScriptedEvent> scripted_keys;
};
Session session;

void close_platform() {
    if (open_platform == nullptr) return;
    const Platform* p = open_platform;
    open_platform = nullptr;
    forget_fatal_step(close_platform);
    p->close();
    devices = {nullptr, nullptr, nullptr, nullptr, nullptr};
}

// Shows the screen picture: the player's present.
void present_screen_picture() { present_frame(pixels32(get_picture(SCREEN_PICTURE))); }

}  // namespace

int demo_open(int argc, char** argv, const Show& show, const Platform* window) {
    session = Session();
    Options& options = session.options;
    options = parse_options(argc, argv);
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "sixbit: %s\n", warning.c_str());
    if (!options.error.empty()) {
        std::fprintf(stderr, "sixbit: %s (see --help)\n", options.error.c_str());
        return EXIT_BAD_COMMAND_LINE;
    }
    if (options.help) {
        print_usage();
        return EXIT_SHOW_ENDED;
    }
    if (options.version) {
        std::printf("sixbit %s\n", SIXBIT_VERSION);
        return EXIT_SHOW_ENDED;
    }

    const std::string start_dir = current_dir();
    DataSearch data = find_data_dir(options.data_dir, own_program_path(), SIXBIT_INSTALLED_DATA);
    if (data.found.empty()) {
        std::fprintf(stderr, "sixbit: cannot find the show's data (gfx/ and sound/); looked in:\n");
        for (const std::string& dir : data.looked) std::fprintf(stderr, "  %s\n", dir.c_str());
        std::fprintf(stderr, "Say where it is with --data DIR (a build keeps it in build/data).\n");
        return EXIT_BAD_COMMAND_LINE;
    }
    if (data.found != "." && chdir(data.found.c_str()) != 0) {
        std::fprintf(stderr, "sixbit: cannot change to the data directory %s\n", data.found.c_str());
        return EXIT_BAD_COMMAND_LINE;
    }
    set_screenshot_dir(start_dir);

    no_sound = options.no_sound;
    const bool headless = options.headless || options.record || window == nullptr;
    const int fixed_fps = options.fixed_fps > 0 ? options.fixed_fps : options.record ? RECORDING_FPS : 0;
    session.headless = headless;
    session.fixed_fps = fixed_fps;
    show_from = to_demo_time(options.start_s);
    show_until = options.until_s >= 0 ? to_demo_time(options.until_s) : SHOW_LENGTH;

    std::vector<ScriptedEvent>& scripted_keys = session.scripted_keys;
    if (!options.keys_file.empty()) {
        std::string error;
        if (!read_keys_file(from_start_dir(start_dir, options.keys_file), &scripted_keys, &error)) {
            std::fprintf(stderr, "sixbit: %s\n", error.c_str());
            return EXIT_BAD_COMMAND_LINE;
        }
    }
    headless_script_input(scripted_keys.data(), static_cast<int>(scripted_keys.size()));

    // The platform: the devices and the clock.
    PlatformSettings settings;
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.max_fps = fixed_fps > 0 ? 0 : options.max_fps;
    settings.sound = !no_sound;
    settings.icon_file = "gfx/icon.bmp";
    settings.screenshot = save_screenshot;
    const Platform* platform = headless ? &HEADLESS_PLATFORM : window;
    const TickSource* ticks = &MONOTONIC_TICKS;
    std::string error;
    if (!platform->open(settings, &devices, &ticks, &error)) fatal_error(error.c_str());
    open_platform = platform;
    at_fatal_error(close_platform);

    if (fixed_fps > 0) {
        clock_use_fixed_step(fixed_fps);
        profile_use_real_time(true);
    } else {
        clock_use_source(ticks);
    }
    if (!options.shots_dir.empty()) {
        schedule_shots(from_start_dir(start_dir, options.shots_dir), options.shot_times);
        shots_wanted = true;
    }
    if (!options.frame_hashes.empty()) {
        if (!frame_hashes_open(from_start_dir(start_dir, options.frame_hashes))) {
            std::string message = "cannot write " + options.frame_hashes;
            fatal_error(message.c_str());
        }
        hashing = true;
    }

    // Start-up in the show's own order.
    init_controls();
    clock_reset();
    init_display();
    init_music();
    if (show.prepare) show.prepare();
    init_pictures(show.tracks, show.file_name);
    player_setup({show.tracks, get_picture, present_screen_picture});
    // The music starts at the sample that belongs to the first frame's time.
    if (!no_sound && show_from > 0) music_seek(static_cast<std::int64_t>(show_from) * OUTPUT_RATE / 1000000);
    if (options.record) {
        recording_start({from_start_dir(start_dir, options.record_path),
                         options.scale > 0 ? options.scale : RECORDING_SCALE, fixed_fps, !no_sound, show_from,
                         show_until});
        recording = true;
    }
    if (shots_wanted || recording || hashing) frame_presented_hook = after_frame;
    resume_music();
    player_begin();
    return DEMO_PLAYING;
}

bool demo_frame() { return player_step(); }

int demo_close() {
    const Options& options = session.options;
    const bool headless = session.headless;
    const int fixed_fps = session.fixed_fps;
    std::int32_t t = clock_now();
    pause_music();
    close_music();
    if (recording) recording_finish();
    if (hashing) {
        std::int64_t samples = !no_sound && fixed_fps > 0 && headless
                                   ? static_cast<std::int64_t>(frames_rendered) * OUTPUT_RATE / fixed_fps
                                   : 0;
        frame_hashes_close(samples);
    }
    release_pictures();
    const MenuProgram* menu = devices.menu;
    close_platform();
    std::int32_t reached = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) -
                                                     static_cast<std::uint32_t>(show_start));
    print_report(frames_rendered, reached, show_from);

    if (options.no_menu) return EXIT_SHOW_ENDED;
    if (menu != nullptr) menu->start();
    return EXIT_NO_MENU_PROGRAM;
}

int run_demo(int argc, char** argv, const Show& show, const Platform* window) {
    int status = demo_open(argc, argv, show, window);
    if (status != DEMO_PLAYING) return status;
    while (demo_frame()) {
    }
    return demo_close();
}
