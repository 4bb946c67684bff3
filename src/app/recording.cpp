// The recording session: frames from the main thread, the music from a
// writer thread that follows the count of frames sent, a progress line on
// standard error. Module-wide: the plan, the counts, the writer thread.
#include "app/recording.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "app/output_file.h"
#include "core/display.h"
#include "core/fatal.h"
#include "core/music.h"
#include "platform/recorder/recorder.h"

namespace {

RecordingPlan plan;
bool active = false;
std::int64_t frames_sent = 0;
std::int64_t frames_planned = 0;
std::int64_t samples_made = 0;
// Frames presented but not yet sent, each waiting for the music ahead of it.
std::deque<std::vector<std::uint32_t>> waiting_frames;

// Shared with the music writer: samples made and not yet written, and
// whether the last have been made.
std::mutex queue_lock;
std::condition_variable queue_changed;
std::vector<std::int16_t> music_queue;
bool music_complete = false;
std::thread* music_writer = nullptr;
// Set by the music writer when ffmpeg stopped taking the music.
std::atomic<bool> music_failed{false};
// Whether the output file was there before ffmpeg started: one that was is
// never removed, whatever happens to the recording.
bool file_was_there = false;

std::chrono::steady_clock::time_point began;
std::chrono::steady_clock::time_point last_progress;

std::int64_t samples_before_frame(std::int64_t k) { return k * OUTPUT_RATE / plan.fps; }

// ffmpeg reads a little music before it takes the second frame, so a frame
// is sent only once this much music beyond it has been made (or the last
// has been).
constexpr std::int64_t MUSIC_LEAD = 4096;

// Writes the music as it is made, until the last of it.
void write_music() {
    std::vector<std::int16_t> chunk;
    for (;;) {
        bool last;
        {
            std::unique_lock<std::mutex> hold(queue_lock);
            queue_changed.wait(hold, [] { return music_complete || !music_queue.empty(); });
            chunk.swap(music_queue);
            last = music_complete;
        }
        if (!chunk.empty() && !recorder_write_audio(chunk.data(), chunk.size() * 2)) {
            music_failed = true;
            break;
        }
        chunk.clear();
        if (last) break;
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

// What ffmpeg left of a file it did not finish goes: a regular file that this
// recording made, never one that was there before, a device or a link.
void remove_unfinished_file() {
    if (!file_was_there && remove_unfinished_output(plan.path)) {
        std::fprintf(stderr, "sixbit: removed the unfinished %s\n", plan.path.c_str());
    }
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

// Tells the writer that no more music comes, without waiting for it.
void stop_music_writer_soon() {
    {
        std::lock_guard<std::mutex> hold(queue_lock);
        music_complete = true;
    }
    queue_changed.notify_one();
}

void stop_music_writer() {
    stop_music_writer_soon();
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

// Sends one composed screen; a failure stops the session and ends through
// fatal_error.
void send_frame(const std::uint32_t* pixels) {
    if (music_failed || !recorder_write_video(pixels, SCREEN_WIDTH * SCREEN_HEIGHT * 4)) {
        active = false;
        waiting_frames.clear();
        forget_fatal_step(recording_finish);
        recorder_abandon();
        stop_music_writer();
        if (!recorder_finish()) remove_unfinished_file();
        recording_failed();
    }
    ++frames_sent;
}

RecorderSettings recorder_settings(const RecordingPlan& p) {
    RecorderSettings settings;
    settings.path = p.path;
    settings.width = SCREEN_WIDTH;
    settings.height = SCREEN_HEIGHT;
    settings.scale = p.scale;
    settings.fps = p.fps;
    settings.with_audio = p.with_audio;
    settings.sample_rate = OUTPUT_RATE;
    return settings;
}

}  // namespace

bool recording_check(const RecordingPlan& p, std::string* error) { return recorder_check(recorder_settings(p), error); }

void recording_start(const RecordingPlan& p) {
    plan = p;
    frames_sent = 0;
    frames_planned = frames_to_record();
    samples_made = 0;
    waiting_frames.clear();
    music_queue.clear();
    music_complete = false;
    RecorderSettings settings = recorder_settings(plan);
    struct stat st;
    file_was_there = lstat(plan.path.c_str(), &st) == 0;
    music_failed = false;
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

void recording_frame(std::int32_t frame_time, const std::vector<std::int16_t>& music) {
    if (!active) return;
    if (!plan.with_audio) {
        send_frame(screen_pixels);
    } else {
        {
            std::lock_guard<std::mutex> hold(queue_lock);
            music_queue.insert(music_queue.end(), music.begin(), music.end());
        }
        queue_changed.notify_one();
        samples_made += static_cast<std::int64_t>(music.size());
        waiting_frames.emplace_back(screen_pixels, screen_pixels + SCREEN_WIDTH * SCREEN_HEIGHT);
        while (!waiting_frames.empty() && samples_made >= samples_before_frame(frames_sent + 1) + MUSIC_LEAD) {
            send_frame(waiting_frames.front().data());
            waiting_frames.pop_front();
        }
    }
    show_progress(frame_time, false);
}

void recording_finish() {
    if (!active) return;
    // All the music is made: the frames still waiting go.
    stop_music_writer_soon();
    for (; !waiting_frames.empty(); waiting_frames.pop_front()) send_frame(waiting_frames.front().data());
    active = false;
    forget_fatal_step(recording_finish);
    show_progress(0, true);
    stop_music_writer();
    bool finished = recorder_finish();
    std::fprintf(stderr, "\n");
    if (!finished) {
        remove_unfinished_file();
        recording_failed();
    }
    if (music_failed) recording_failed();
    std::fprintf(stderr, "sixbit: recorded %lld frames to %s\n", static_cast<long long>(frames_sent),
                 plan.path.c_str());
}
