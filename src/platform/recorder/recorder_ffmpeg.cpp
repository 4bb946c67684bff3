// The ffmpeg backend of the recorder. ffmpeg reads the frames on its standard
// input, the samples on descriptor 3, and writes its messages to a pipe that
// a thread of ours drains into memory. It is started without a shell, and the
// output name is passed as a "file:" URL so no name can turn into an option
// or another protocol. Module-wide: the process, its pipes and its messages.
#include "platform/recorder/recorder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Packets ffmpeg may queue per input before it stops reading: enough to keep
// it busy, small enough that a slow encoder holds back the frames instead of
// buffering them (a 320x240 frame is 300 KiB).
constexpr const char* INPUT_QUEUE = "16";
// The largest scale at which H.264 keeps its lookahead and frame threads.
constexpr int LOOKAHEAD_SCALE_LIMIT = 4;

pid_t ffmpeg_pid = -1;
int video_fd = -1;
int audio_fd = -1;
int message_fd = -1;
std::thread* message_reader = nullptr;
std::mutex message_lock;
std::string messages;

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool write_all(int fd, const void* data, std::size_t bytes) {
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        ssize_t n = write(fd, p, bytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// Keeps the last few KiB of what ffmpeg says.
void read_messages(int fd) {
    char buffer[1024];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::lock_guard<std::mutex> hold(message_lock);
        messages.append(buffer, static_cast<std::size_t>(n));
        if (messages.size() > 8192) messages.erase(0, messages.size() - 8192);
    }
    close(fd);
}

void close_fd(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

}  // namespace

bool recorder_start(const RecorderSettings& s, std::string* error) {
    // A closed pipe must show up as a failed write, not end the process.
    signal(SIGPIPE, SIG_IGN);
    {
        std::lock_guard<std::mutex> hold(message_lock);
        messages.clear();
    }
    int video_pipe[2];
    int audio_pipe[2] = {-1, -1};
    int message_pipe[2];
    if (pipe(video_pipe) != 0 || pipe(message_pipe) != 0 || (s.with_audio && pipe(audio_pipe) != 0)) {
        *error = "cannot create pipes";
        return false;
    }
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    const std::string rate = std::to_string(s.fps);
    const std::string scaled = "scale=iw*" + std::to_string(s.scale) + ":ih*" + std::to_string(s.scale) +
                               ":flags=neighbor";
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "bgr0", "-s", size, "-r", rate,
                                     "-thread_queue_size", INPUT_QUEUE, "-i", "pipe:0"};
    if (s.with_audio) {
        // The samples' format is given in full, so ffmpeg need not wait for
        // more music than the frames sent so far hold before it starts.
        args.insert(args.end(), {"-f", "s16le", "-ar", std::to_string(s.sample_rate), "-ac", "1", "-probesize", "32", "-analyzeduration",
                                 "0", "-thread_queue_size", INPUT_QUEUE, "-i", "pipe:3"});
    }
    if (s.scale > 1) args.insert(args.end(), {"-vf", scaled});
    if (ends_with(s.path, ".mkv")) {
        args.insert(args.end(), {"-c:v", "ffv1", "-pix_fmt", "bgr0"});
        if (s.with_audio) args.insert(args.end(), {"-c:a", "flac"});
    } else {
        // yuv420p for every player's sake; an even scale keeps each pixel's
        // colour samples inside its own block. Above 1280x960 the encoder
        // works without lookahead and frame threads, which would otherwise
        // hold many large frames at once.
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "superfast", "-crf", "20", "-pix_fmt", "yuv420p"});
        if (s.scale > LOOKAHEAD_SCALE_LIMIT) args.insert(args.end(), {"-tune", "zerolatency"});
        if (s.with_audio) args.insert(args.end(), {"-c:a", "aac", "-b:a", "160k"});
        if (ends_with(s.path, ".mp4") || ends_with(s.path, ".mov")) args.insert(args.end(), {"-movflags", "+faststart"});
    }
    args.push_back("file:" + s.path);

    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    ffmpeg_pid = fork();
    if (ffmpeg_pid < 0) {
        *error = "cannot start ffmpeg";
        return false;
    }
    if (ffmpeg_pid == 0) {
        setpgid(0, 0);
        dup2(video_pipe[0], 0);
        dup2(message_pipe[1], 2);
        if (s.with_audio) dup2(audio_pipe[0], 3);
        for (int fd = s.with_audio ? 4 : 3; fd < 1024; ++fd) close(fd);
        execvp("ffmpeg", argv.data());
        std::fprintf(stderr, "cannot run ffmpeg (install Debian's ffmpeg package)\n");
        _exit(127);
    }
    close(video_pipe[0]);
    close(message_pipe[1]);
    video_fd = video_pipe[1];
    message_fd = message_pipe[0];
    fcntl(video_fd, F_SETFD, FD_CLOEXEC);
    fcntl(message_fd, F_SETFD, FD_CLOEXEC);
    if (s.with_audio) {
        close(audio_pipe[0]);
        audio_fd = audio_pipe[1];
        fcntl(audio_fd, F_SETFD, FD_CLOEXEC);
    }
    message_reader = new std::thread(read_messages, message_fd);
    return true;
}

bool recorder_write_video(const void* data, std::size_t bytes) { return write_all(video_fd, data, bytes); }

bool recorder_write_audio(const void* data, std::size_t bytes) { return write_all(audio_fd, data, bytes); }

void recorder_end_audio() { close_fd(&audio_fd); }

bool recorder_finish() {
    close_fd(&video_fd);
    close_fd(&audio_fd);
    if (ffmpeg_pid <= 0) return false;
    int status = 0;
    while (waitpid(ffmpeg_pid, &status, 0) < 0 && errno == EINTR) {
    }
    ffmpeg_pid = -1;
    if (message_reader != nullptr) {
        message_reader->join();
        delete message_reader;
        message_reader = nullptr;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string recorder_error() {
    std::lock_guard<std::mutex> hold(message_lock);
    std::size_t end = messages.find_last_not_of("\r\n");
    return end == std::string::npos ? std::string() : messages.substr(0, end + 1);
}
