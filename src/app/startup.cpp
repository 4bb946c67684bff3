// Start-up, shutdown and the end-of-run report, with the desktop additions:
// the platform chosen by the command line, screenshots, recording, frame
// hashes, start and end times, scripted keys, the time overlay and the
// installed data.
#include "app/startup.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/frame_hashes.h"
#include "app/inspector.h"
#include "app/keys_file.h"
#include "app/options.h"
#include "app/output_file.h"
#include "app/overlay_text.h"
#include "app/recording.h"
#include "app/report.h"
#include "app/screenshot.h"
#include "app/script_session.h"
#include "app/session_music.h"
#include "app/signs.h"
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
#include "platform/posix/signals.h"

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

// What listens to each presented frame, and whether the frames carry the
// session's music (a fixed-step run without an audio device that plays).
bool shots_wanted = false;
bool recording = false;
bool hashing = false;
const Inspector* inspector_shots = nullptr;  // the inspector, when its pictures are wanted
bool frames_hold_music = false;

void after_frame(std::int32_t frame_time) {
    static const std::vector<std::int16_t> NO_MUSIC;
    const std::vector<std::int16_t>& music = frames_hold_music ? session_music_frame(paused) : NO_MUSIC;
    if (shots_wanted) take_due_shots(frame_time);
    if (recording) recording_frame(frame_time, music);
    if (hashing) frame_hashes_frame(frame_time, music);
    if (inspector_shots != nullptr) inspector_shots->take_due_shots(frame_time);
}

const Platform* open_platform = nullptr;

// What start-up decided, kept for the frames and the shutdown.
struct Session {
    Options options;
    std::vector<ScriptedEvent> scripted_keys;
    int fixed_fps = 0;                  // 0: the platform's clock
    bool headless = false;              // no window: input only from the keys file
    const TickSource* ticks = nullptr;  // the platform's clock
    std::uint32_t first_frame_ms = 0;   // its ticks when the first frame came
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

// The time overlay, handed to the platform before each present while it is
// wanted. The font is read the first time the overlay or a sign wants it;
// the frame rate is measured on the demo clock over half a second at least.
struct OverlayState {
    Show show = {};
    bool handed = false;  // the platform holds an overlay
    bool font_tried = false;
    bool font_ok = false;
    std::string font_error;
    bool font_error_said = false;
    OverlayFont font = {};
    std::string text;
    std::int32_t rate_since = 0;
    int rate_frames = 0;
    double rate = 0;
    // The signs: the state seen at the last frame (before the first, at the
    // end of start-up).
    ControlState seen = {};
};
OverlayState overlay;

const OverlayFont* overlay_font() {
    if (!overlay.font_tried) {
        overlay.font_tried = true;
        overlay.font_ok = load_overlay_font(OVERLAY_FONT_FILE, &overlay.font, &overlay.font_error);
    }
    return overlay.font_ok ? &overlay.font : nullptr;
}

void measure_frame_rate() {
    std::int32_t now = clock_now();
    ++overlay.rate_frames;
    std::int32_t span = now - overlay.rate_since;
    if (span >= 500000 || span < 0) {
        if (span > 0) overlay.rate = overlay.rate_frames * 1e6 / span;
        overlay.rate_since = now;
        overlay.rate_frames = 0;
    }
}

void update_overlay() {
    if (open_platform == nullptr || open_platform->set_overlay == nullptr) return;
    measure_frame_rate();
    // A script's faulty save shows whether or not the overlay is wanted.
    const std::string& problem = script_problem();
    if (!overlay_shown && problem.empty()) {
        if (overlay.handed) open_platform->set_overlay(nullptr);
        overlay.handed = false;
        return;
    }
    if (overlay_font() == nullptr) {
        if (!overlay.font_error_said) std::fprintf(stderr, "sixbit: no time overlay: %s\n", overlay.font_error.c_str());
        overlay.font_error_said = true;
        return;
    }
    overlay.text = overlay_shown ? overlay_text(overlay.show, demo_time, overlay.rate, paused, volume_left, volume_right)
                                 : std::string();
    if (!problem.empty()) {
        if (!overlay.text.empty()) overlay.text += "\n\n";
        overlay.text += overlay_problem_text(problem);
    }
    Overlay shown = {&overlay.font, overlay.text.c_str()};
    open_platform->set_overlay(&shown);
    overlay.handed = true;
}

// A sign for what the frame's command changed; without the font, the
// symbol alone.
void update_signs() {
    if (open_platform == nullptr || open_platform->show_sign == nullptr) return;
    ControlState now = current_control_state();
    SignWanted wanted = sign_for_change(overlay.seen, now, last_seek, overlay.show.scenes, overlay.show.scene_count);
    if (wanted.shown) {
        Sign sign = {wanted.symbol, wanted.level, overlay_font(), wanted.text.c_str()};
        open_platform->show_sign(&sign);
    }
    overlay.seen = now;
}

// The screenshot key in a window: the picture, and a sign naming it or
// saying why there is none.
void screenshot_key() {
    ScreenshotSaved result = save_screenshot();
    if (open_platform == nullptr || open_platform->show_sign == nullptr) return;
    SignWanted wanted = screenshot_sign(result);
    Sign sign = {wanted.symbol, wanted.level, overlay_font(), wanted.text.c_str()};
    open_platform->show_sign(&sign);
}

// Scripted keys in a window: the file's events come before the window's own,
// each just before its frame as on the headless platform.
const InputDevice* window_input = nullptr;
std::size_t next_scripted_key = 0;

bool scripted_window_poll(InputEvent* event) {
    const std::vector<ScriptedEvent>& keys = session.scripted_keys;
    if (next_scripted_key < keys.size() && keys[next_scripted_key].frame <= frames_rendered) {
        *event = keys[next_scripted_key++].event;
        return true;
    }
    return window_input->poll(event);
}
const InputDevice SCRIPTED_WINDOW_INPUT = {scripted_window_poll};

// The time the show played, in microseconds: on the fixed step the frames'
// own time, otherwise the platform clock's since the first frame.
// 64 bits: a run that holds a pause for an hour has played an hour.
std::int64_t time_played() {
    if (session.fixed_fps > 0) return static_cast<std::int64_t>(frames_rendered) * 1000 / session.fixed_fps * 1000;
    if (session.ticks == nullptr || frames_rendered == 0) return 0;
    return static_cast<std::int64_t>(session.ticks->ticks_ms() - session.first_frame_ms) * 1000;
}

// Standard output is an output like any other: a report, a usage text or a
// version that did not reach it whole is a failure, said on standard error
// (where ls and cat say theirs). `close`: the program is done with it.
bool standard_output_written(bool close) {
    errno = 0;
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    int reason = errno;
    if (close && std::fclose(stdout) != 0 && !failed) {
        failed = true;
        reason = errno;
    }
    if (failed) {
        std::fprintf(stderr, "sixbit: write error on standard output%s%s\n", reason != 0 ? ": " : "",
                     reason != 0 ? std::strerror(reason) : "");
        // Said once: a later look finds it clear.
        std::clearerr(stdout);
    }
    return !failed;
}

// Shows the screen picture: the player's present.
void present_screen_picture() {
    update_overlay();
    update_signs();
    present_frame(pixels32(get_picture(SCREEN_PICTURE)));
}

}  // namespace

int demo_open(int argc, char** argv, const Show& show, const Platform* window, PackPlace pack) {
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

#ifdef SIGXFSZ
    // A file size limit shows up as a failed write, as a full disk does, so
    // the file is named and removed rather than the program killed.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // A quit signal during start-up (the check of a recording's encoders,
    // the pictures' loading) ends the show at its first frame, with the
    // report, as it does later.
    catch_quit_signals();
    const std::string start_dir = current_dir();
    // The program's own path only when the search needs it: what it costs
    // would otherwise move with the folder the program sits in.
    std::string program;
    if (options.data_dir.empty()) {
        program = own_program_path();
        // Without /proc, a program started by its path still knows its folder.
        if (program.empty() && pack == PackPlace::BESIDE_PROGRAM && argc > 0) program = argv[0];
    }
    DataSearch data = find_data_dir(options.data_dir, program, SIXBIT_INSTALLED_DATA, pack == PackPlace::BESIDE_PROGRAM);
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
    show_from = to_demo_time(options.start_s);
    show_until = options.until_s >= 0 ? to_demo_time(options.until_s) : SHOW_LENGTH;
    session.fixed_fps = fixed_fps;
    session.headless = headless;

    // A recording that cannot be made here is refused before anything starts.
    RecordingPlan plan = {from_start_dir(start_dir, options.record_path),
                          options.scale > 0 ? options.scale : RECORDING_SCALE, fixed_fps, !no_sound, show_from,
                          show_until};
    if (options.record) {
        std::string reason;
        if (!recording_check(plan, &reason) || !output_may_take(plan.path, options.overwrite, &reason)) {
            std::fprintf(stderr, "sixbit: %s\n", reason.c_str());
            return EXIT_BAD_COMMAND_LINE;
        }
    }

    // The inspector: what a window's shows, and the headless pictures of it.
    const Inspector* inspector = inspector_setup(show, overlay_font);
    if (!options.inspect_dir.empty() && inspector == nullptr) {
        std::fprintf(stderr, "sixbit: --inspect-shots: this build has no inspector\n");
        return EXIT_BAD_COMMAND_LINE;
    }

    std::vector<ScriptedEvent>& scripted_keys = session.scripted_keys;
    if (!options.keys_file.empty()) {
        std::string error;
        if (!read_keys_file(from_start_dir(start_dir, options.keys_file), &scripted_keys, &error)) {
            std::fprintf(stderr, "sixbit: %s\n", error.c_str());
            return EXIT_BAD_COMMAND_LINE;
        }
    }
    headless_script_input(scripted_keys.data(), static_cast<int>(scripted_keys.size()));

    // The show's script: written out (and the program ends), or read from a
    // file in place of the built-in show.
    Show played = show;
    if (int status = open_script(options, start_dir, &played); status != DEMO_PLAYING) return status;

    // The platform: the devices and the clock.
    PlatformSettings settings;
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.max_fps = fixed_fps > 0 ? 0 : options.max_fps;
    settings.sound = !no_sound;
    settings.icon_file = "gfx/icon.bmp";
    settings.screenshot = screenshot_key;
    settings.inspect = inspector != nullptr ? inspector->inspect : nullptr;
    settings.inspector_open = options.inspector;
    const Platform* platform = headless ? &HEADLESS_PLATFORM : window;
    const TickSource* ticks = &MONOTONIC_TICKS;
    std::string error;
    if (!platform->open(settings, &devices, &ticks, &error)) fatal_error(error.c_str());
    open_platform = platform;
    session.ticks = ticks;
    if (!headless && !scripted_keys.empty() && devices.input != nullptr) {
        window_input = devices.input;
        next_scripted_key = 0;
        devices.input = &SCRIPTED_WINDOW_INPUT;
    }
    at_fatal_error(close_platform);

    if (fixed_fps > 0) {
        clock_use_fixed_step(fixed_fps);
        profile_use_real_time(true);
    } else {
        clock_use_source(ticks);
    }
    if (!options.shots_dir.empty()) {
        const std::string dir = from_start_dir(start_dir, options.shots_dir);
        if (!schedule_shots(dir, options.shot_times)) fatal_error(("Cannot create folder:" + dir).c_str());
        shots_wanted = true;
    }
    if (!options.inspect_dir.empty()) {
        const std::string dir = from_start_dir(start_dir, options.inspect_dir);
        const int scale = options.scale > 0 ? options.scale : RECORDING_SCALE;
        std::string why;
        if (!inspector->schedule_shots(dir, options.shot_times, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, scale,
                                       &why)) {
            fatal_error(why.c_str());
        }
        inspector_shots = inspector;
    }
    if (!options.frame_hashes.empty()) {
        const std::string path = from_start_dir(start_dir, options.frame_hashes);
        if (!frame_hashes_open(path)) fatal_error(("Cannot write:" + path).c_str());
        hashing = true;
    }

    // Start-up in the show's own order.
    init_controls();
    clock_reset();
    init_display();
    init_music();
    if (played.prepare) played.prepare();
    init_pictures(played.tracks, played.file_name);
    overlay = OverlayState();
    overlay.show = played;
    // A step moves one frame: of the fixed step, or of the window's pace.
    const int pace = fixed_fps > 0 ? fixed_fps : options.max_fps > 0 ? options.max_fps : WINDOW_MAX_FPS;
    const Stage stage = {played.tracks, get_picture, present_screen_picture, played.reset, 1000000 / pace,
                         played.scenes, played.scene_count, played.band_effect};
    player_setup(stage);
    script_stage(stage);
    // The music starts at the sample that belongs to the first frame's time.
    if (!no_sound && show_from > 0) music_seek(static_cast<std::int64_t>(show_from) * OUTPUT_RATE / 1000000);
    if (options.record) {
        recording_start(plan);
        recording = true;
    }
    frames_hold_music = !no_sound && fixed_fps > 0 && headless;
    if (frames_hold_music) session_music_start(fixed_fps);
    if (shots_wanted || recording || hashing || inspector_shots != nullptr) frame_presented_hook = after_frame;
    screen_pixels_wanted = shots_wanted || recording || hashing || inspector_shots != nullptr;
    resume_music();
    overlay.seen = current_control_state();
    player_begin();
    session.first_frame_ms = ticks->ticks_ms();
    return DEMO_PLAYING;
}

bool demo_frame() {
    // A watched script saved since the last frame plays from this one on.
    Show replaced;
    if (script_frame(&replaced)) overlay.show = replaced;
    if (!player_step()) return false;
    // Headless, input comes only from the keys file: a pause that none of
    // its keys still to come lifts would hold the same frame for ever.
    if (session.headless && player_holding() && !headless_script_pending()) {
        std::fprintf(stderr, "sixbit: the show is paused at %.3f s and no key is left to resume it; the run ends\n",
                     demo_time / 1e6);
        return false;
    }
    return true;
}

const Show* playing_show() { return open_platform != nullptr ? &overlay.show : nullptr; }

std::string load_page_script(const std::string& text, const std::string& name) {
    Show replaced;
    std::string fault = load_script_text(text, name, &replaced);
    if (fault.empty() && open_platform != nullptr) overlay.show = replaced;
    return fault;
}

int demo_close() {
    const Options& options = session.options;
    // The show's end: its time played is read here, not after the platform
    // has closed (a window takes its time to go).
    std::int32_t t = clock_now();
    const std::int64_t played = time_played();
    pause_music();
    close_music();
    if (recording) recording_finish();
    if (hashing) frame_hashes_close();
    close_script();
    release_pictures();
    const MenuProgram* menu = devices.menu;
    close_platform();
    std::int32_t reached = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) -
                                                     static_cast<std::uint32_t>(show_start));
    print_report(frames_rendered, reached, played);

    // Screenshots asked for and never taken make the run a failure.
    std::vector<double> missed = shots_wanted ? shots_not_taken() : std::vector<double>();
    if (missed.empty() && inspector_shots != nullptr) missed = inspector_shots->shots_not_taken();
    if (!missed.empty()) {
        std::string times;
        for (double seconds : missed) {
            char text[32];
            std::snprintf(text, sizeof text, "%s%g", times.empty() ? "" : ",", seconds);
            times += text;
        }
        fatal_error(("Screenshot time not reached:" + times).c_str());
    }

    if (!standard_output_written(false)) return FATAL_EXIT_STATUS;
    if (options.no_menu) return EXIT_SHOW_ENDED;
    if (menu != nullptr) menu->start();
    return EXIT_NO_MENU_PROGRAM;
}

int run_demo(int argc, char** argv, const Show& show, const Platform* window, PackPlace pack) {
    // The engine throws nothing; the standard library may (memory running
    // out in a container). Whatever comes ends as any fatal error does,
    // with the shutdown steps and the message, never through std::terminate.
    try {
        int status = demo_open(argc, argv, show, window, pack);
        if (status == DEMO_PLAYING) {
            while (demo_frame()) {
            }
            status = demo_close();
        }
        return standard_output_written(true) ? status : FATAL_EXIT_STATUS;
    } catch (const std::bad_alloc&) {
        fatal_error("Memory allocation error");
    } catch (const std::exception& e) {
        fatal_error(e.what());
    } catch (...) {
        fatal_error("Unexpected failure");
    }
}
