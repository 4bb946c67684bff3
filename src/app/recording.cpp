// The recording session: frames from the main thread, the music from a
// writer thread that follows the count of frames sent, a progress line on
// standard error. Module-wide: the plan, the counts, the writer thread.
#include "app/recording.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "core/display.h"
#include "core/fatal.h"
#include "core/music.h"
#include "platform/recorder/recorder.h"

namespace {

RecordingPlan plan;
bool active = false;
std::int64_t frames_sent = 0;
std::int64_t frames_planned = 0;

// Shared with the music writer.
std::mutex count_lock;
std::condition_variable count_changed;
std::int64_t frames_for_music = 0;
bool last_frame_sent = false;
std::thread* music_writer = nullptr;

std::chrono::steady_clock::time_point began;
std::chrono::steady_clock::time_point last_progress;

std::int64_t samples_before_frame(std::int64_t k) { return k * OUTPUT_RATE / plan.fps; }

// ffmpeg reads a little music before it takes the second frame, so the music
// may run this far ahead of the frames sent (never past the planned end).
constexpr std::int64_t MUSIC_LEAD = 4096;

std::int64_t music_target(std::int64_t frames, bool last) {
    if (last) return samples_before_frame(frames);
    return std::min(samples_before_frame(frames) + MUSIC_LEAD, samples_before_frame(frames_planned));
}

// Writes the music of every frame sent so far, and a little more, waiting
// for more frames until the last one has gone.
void write_music() {
    std::vector<std::int16_t> chunk(4096);
    std::int64_t written = 0;
    for (;;) {
        std::int64_t frames;
        bool last;
        {
            std::unique_lock<std::mutex> hold(count_lock);
            count_changed.wait(hold, [&] { return last_frame_sent || music_target(frames_for_music, false) > written; });
            frames = frames_for_music;
            last = last_frame_sent;
        }
        std::int64_t target = music_target(frames, last);
        bool ok = true;
        while (written < target && ok) {
            int n = static_cast<int>(std::min<std::int64_t>(target - written, static_cast<std::int64_t>(chunk.size())));
            music_render(chunk.data(), n);
            ok = recorder_write_audio(chunk.data(), static_cast<std::size_t>(n) * 2);
            written += n;
        }
        if (!ok || last) break;
    }
    // ffmpeg's first look at the music may want more than a short recording
    // holds, so the stream ends as soon as it is complete.
    recorder_end_audio();
}

// Frames a recording will hold: frame k plays at from + floor(k * 1000 / fps)
// ms and the show stops before `until`.
std::int64_t frames_to_record() {
    std::int64_t k = 0;
    while (plan.from + k * 1000 / plan.fps * 1000 <= plan.until - 1) ++k;
    return k;
}

// ffmpeg's own words, each line on a line of its own, then the fatal error
// naming the file.
[[noreturn]] void recording_failed() {
    std::string reason = recorder_error();
    std::fprintf(stderr, "\n");
    std::size_t from = 0;
    while (from < reason.size()) {
        std::size_t end = reason.find('\n', from);
        if (end == std::string::npos) end = reason.size();
        std::fprintf(stderr, "ffmpeg: %s\n", reason.substr(from, end - from).c_str());
        from = end + 1;
    }
    std::string message = "Recording failed:" + plan.path;
    fatal_error(message.c_str());
}

void stop_music_writer() {
    {
        std::lock_guard<std::mutex> hold(count_lock);
        last_frame_sent = true;
        frames_for_music = frames_sent;
    }
    count_changed.notify_one();
    if (music_writer != nullptr) {
        music_writer->join();
        delete music_writer;
        music_writer = nullptr;
    }
}

void show_progress(std::int32_t frame_time, bool finishing) {
    auto now = std::chrono::steady_clock::now();
    if (!finishing && now - last_progress < std::chrono::milliseconds(250)) return;
    last_progress = now;
    double wall = std::chrono::duration<double>(now - began).count();
    double rate = wall > 0 ? static_cast<double>(frames_sent) / wall : 0;
    if (finishing) {
        std::fprintf(stderr, "\rrecording: %lld frames sent; ffmpeg is finishing the file...          ",
                     static_cast<long long>(frames_sent));
        return;
    }
    double left = rate > 0 ? static_cast<double>(frames_planned - frames_sent) / rate : 0;
    std::fprintf(stderr, "\rrecording: %6.1f s of %.1f s  %6.1f frames/s  %4.0f s left   ", frame_time / 1e6,
                 plan.until / 1e6, rate, left);
}

}  // namespace

void recording_start(const RecordingPlan& p) {
    plan = p;
    frames_sent = 0;
    frames_planned = frames_to_record();
    frames_for_music = 0;
    last_frame_sent = false;
    RecorderSettings settings;
    settings.path = plan.path;
    settings.width = SCREEN_WIDTH;
    settings.height = SCREEN_HEIGHT;
    settings.scale = plan.scale;
    settings.fps = plan.fps;
    settings.with_audio = plan.with_audio;
    settings.sample_rate = OUTPUT_RATE;
    std::string error;
    if (!recorder_start(settings, &error)) {
        std::fprintf(stderr, "ffmpeg: %s\n", error.c_str());
        std::string message = "Recording failed:" + plan.path;
        fatal_error(message.c_str());
    }
    active = true;
    // A fatal error elsewhere still leaves a file that holds what was sent.
    at_fatal_error(recording_finish);
    if (plan.with_audio) music_writer = new std::thread(write_music);
    began = last_progress = std::chrono::steady_clock::now();
}

void recording_frame(std::int32_t frame_time) {
    if (!active) return;
    if (!recorder_write_video(screen_pixels, sizeof screen_pixels)) {
        active = false;
        forget_fatal_step(recording_finish);
        stop_music_writer();
        recorder_finish();
        recording_failed();
    }
    ++frames_sent;
    {
        std::lock_guard<std::mutex> hold(count_lock);
        frames_for_music = frames_sent;
    }
    count_changed.notify_one();
    show_progress(frame_time, false);
}

void recording_finish() {
    if (!active) return;
    active = false;
    forget_fatal_step(recording_finish);
    show_progress(0, true);
    stop_music_writer();
    bool finished = recorder_finish();
    std::fprintf(stderr, "\n");
    if (!finished) recording_failed();
    std::fprintf(stderr, "sixbit: recorded %lld frames to %s\n", static_cast<long long>(frames_sent),
                 plan.path.c_str());
}
