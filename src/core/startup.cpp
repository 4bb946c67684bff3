// Start-up, shutdown and the end-of-run report, with the desktop additions:
// screenshots, recording, start and end times, the installed data.
#include "core/startup.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/fatal.h"
#include "core/options.h"
#include "core/player.h"
#include "core/profiler.h"
#include "device/controls.h"
#include "device/menu.h"
#include "device/music.h"
#include "device/recorder.h"
#include "device/screenshot.h"
#include "device/video.h"
#include "pictures/slots.h"

#ifndef SIXBIT_INSTALLED_DATA
#define SIXBIT_INSTALLED_DATA "/usr/local/share/sixbit"
#endif

namespace {

bool is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string current_dir() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

// Names given on the command line mean what they meant where the program was
// started, whatever --data changes to afterwards.
std::string from_start_dir(const std::string& start_dir, const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return start_dir + "/" + path;
}

// Recording: every presented frame, scaled, and exactly the music that its
// duration holds at 44,100 Hz.
struct Recording {
    bool active = false;
    bool with_audio = false;
    int scale = 3;
    int fps = 60;
    std::int64_t frame = 0;
    std::vector<std::uint32_t> screen;
    std::vector<std::uint32_t> scaled;
    // Made on the heap and never destroyed: a fatal error may end the process
    // while it still runs.
    std::thread* music_writer = nullptr;
    std::chrono::steady_clock::time_point began;
    std::chrono::steady_clock::time_point last_progress;
    double total_s = 0;
    double from_s = 0;
};
Recording recording;
bool shots_wanted = false;

void record_frame(std::int32_t frame_time) {
    Recording& r = recording;
    read_screen(r.screen.data());
    scale_frame(r.screen.data(), SCREEN_WIDTH, SCREEN_HEIGHT, reinterpret_cast<std::uint8_t*>(r.scaled.data()),
                SCREEN_WIDTH * r.scale * 4, r.scale);
    if (!recorder_write_video(r.scaled.data(), r.scaled.size() * 4)) {
        fatal_error("Recording failed: ffmpeg stopped taking frames");
    }
    ++r.frame;

    auto now = std::chrono::steady_clock::now();
    if (now - r.last_progress > std::chrono::milliseconds(250)) {
        r.last_progress = now;
        double wall = std::chrono::duration<double>(now - r.began).count();
        double done_s = frame_time / 1e6;
        double rate = wall > 0 ? r.frame / wall : 0;
        double left = rate > 0 ? (r.total_s - done_s) * r.fps / rate : 0;
        std::fprintf(stderr, "\rrecording: %6.1f s of %.1f s  %6.1f frames/s  %4.0f s left   ", done_s, r.total_s,
                     rate, left);
    }
}

// Frames a recording will hold: frame k plays at from + floor(k * 1000 / fps)
// ms and the show stops before `until`.
std::int64_t frames_to_record(std::int32_t from, std::int32_t until, int fps) {
    std::int64_t k = 0;
    while (from + k * 1000 / fps * 1000 <= until - 1) ++k;
    return k;
}

// The music of a recording: frame k holds output samples floor(k * 44100 / fps)
// up to floor((k + 1) * 44100 / fps), so all frames together hold this many.
// The music does not depend on the pictures, so its own thread writes it and
// ffmpeg can take either stream whenever it wants.
void write_music(std::int64_t total) {
    std::vector<std::int16_t> chunk(4096);
    for (std::int64_t done = 0; done < total;) {
        int n = static_cast<int>(std::min<std::int64_t>(total - done, static_cast<std::int64_t>(chunk.size())));
        music_render(chunk.data(), n);
        if (!recorder_write_audio(chunk.data(), static_cast<std::size_t>(n) * 2)) break;
        done += n;
    }
    // ffmpeg's first look at the music may want more than a short recording
    // holds, so the stream ends as soon as it is complete.
    recorder_end_audio();
}

void after_frame(std::int32_t frame_time) {
    if (shots_wanted) take_due_shots(frame_time);
    if (recording.active) record_frame(frame_time);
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

    const std::string start_dir = current_dir();
    std::string data_dir = options.data_dir;
    if (data_dir.empty() && !is_dir("gfx") && is_dir(std::string(SIXBIT_INSTALLED_DATA) + "/gfx")) {
        data_dir = SIXBIT_INSTALLED_DATA;
    }
    if (!data_dir.empty() && chdir(data_dir.c_str()) != 0) {
        std::fprintf(stderr, "sixbit: cannot change to the data directory %s\n", data_dir.c_str());
        return 2;
    }
    set_screenshot_dir(start_dir);

    no_sound = options.no_sound;
    bool record = !options.record_path.empty();
    int fixed_fps = options.fixed_fps > 0 ? options.fixed_fps : record ? 60 : 0;
    if (options.headless || record) setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Without a sound device to feed, the audio subsystem only has to come up quietly.
    if (options.no_sound || record) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (fixed_fps > 0) {
        clock_use_fixed_step(fixed_fps);
        profile_use_real_time(true);
    }
    if (!record) {
        video_settings.scale = options.scale;
        video_settings.fullscreen = options.fullscreen;
    }
    show_from = static_cast<std::int32_t>(options.start_s * 1000 + 0.5) * 1000;
    if (options.until_s >= 0) show_until = static_cast<std::int32_t>(options.until_s * 1000 + 0.5) * 1000;
    if (!options.shots_dir.empty()) {
        schedule_shots(from_start_dir(start_dir, options.shots_dir), options.shot_times);
        shots_wanted = true;
    }
    if (record) {
        Recording& r = recording;
        r.active = true;
        r.with_audio = !no_sound;
        r.scale = options.scale > 0 ? options.scale : 3;
        r.fps = fixed_fps;
        r.screen.resize(SCREEN_WIDTH * SCREEN_HEIGHT);
        r.scaled.resize(static_cast<std::size_t>(SCREEN_WIDTH * r.scale) * SCREEN_HEIGHT * r.scale);
        r.from_s = show_from / 1e6;
        r.total_s = show_until / 1e6;
        music_offline = true;
        std::string error;
        std::string path = from_start_dir(start_dir, options.record_path);
        if (!recorder_start(path, SCREEN_WIDTH * r.scale, SCREEN_HEIGHT * r.scale, r.fps, r.with_audio, &error)) {
            std::fprintf(stderr, "sixbit: cannot record %s: %s\n", path.c_str(), error.c_str());
            return 2;
        }
        r.began = r.last_progress = std::chrono::steady_clock::now();
    }
    if (shots_wanted || record) frame_presented_hook = after_frame;
    track_list = show.tracks;

    init_controls();
    clock_reset();
    init_video();
    init_music();
    if (show.prepare) show.prepare();
    init_pictures();
    // The music starts at the sample that belongs to the first frame's time.
    if (!no_sound && show_from > 0) music_seek(static_cast<std::int64_t>(show_from) * OUTPUT_RATE / 1000000);
    if (recording.with_audio) {
        std::int64_t frames = frames_to_record(show_from, show_until, recording.fps);
        recording.music_writer = new std::thread(write_music, frames * OUTPUT_RATE / recording.fps);
    }
    resume_music();
    run_timeline();

    std::int32_t t = clock_now();
    pause_music();
    release_pictures();
    SDL_Quit();
    if (record) {
        std::fprintf(stderr, "\n");
        if (recording.music_writer != nullptr) recording.music_writer->join();
        if (!recorder_finish()) {
            std::fprintf(stderr, "sixbit: ffmpeg could not finish %s\n", options.record_path.c_str());
        } else {
            std::fprintf(stderr, "sixbit: recorded %lld frames to %s\n", static_cast<long long>(recording.frame),
                         from_start_dir(start_dir, options.record_path).c_str());
        }
    }
    float secs = static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(t) -
                                                              static_cast<std::uint32_t>(show_start))) *
                 0.000001f;
    std::printf("%i Frames rendered in %f secs.\n", frames_rendered, static_cast<double>(secs));
    float fps = static_cast<float>(frames_rendered) * (1.0f / secs);
    std::printf("%f FPS\n", static_cast<double>(fps));
    profile_report();
    std::fflush(stdout);

    if (options.no_menu) return 0;
    start_device_menu();
    return 1;
}
