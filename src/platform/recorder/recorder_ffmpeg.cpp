// The ffmpeg backend of the recorder. ffmpeg reads the frames on its standard
// input, the samples on descriptor 3, and writes its messages to a pipe that
// a thread of ours drains into memory. It is started without a shell, and the
// output name is passed as a "file:" URL so no name can turn into an option
// or another protocol.
//
// Our ends of the pipes do not block: a write waits for ffmpeg in steps of a
// tenth of a second, watching whether ffmpeg has ended (the pipe breaks),
// has said it failed, has stopped taking data, or a quit signal has come. An
// ffmpeg that cannot write its file may otherwise wait for the rest of the
// music while this program waits for it to take a frame, for ever.
// Module-wide: the process, its pipes, its messages and the abandon flag.
#include "platform/recorder/recorder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/posix/signals.h"

namespace {

using Clock = std::chrono::steady_clock;

// Packets ffmpeg may queue per input before it stops reading: enough to keep
// it busy, small enough that a slow encoder holds back the frames instead of
// buffering them (a 320x240 frame is 300 KiB).
constexpr const char* INPUT_QUEUE = "16";
// The largest scale at which H.264 keeps its lookahead and frame threads.
constexpr int LOOKAHEAD_SCALE_LIMIT = 4;

// How long a write waits for ffmpeg to take anything: once it has said it
// failed, after a quit signal, and at all. An encoder takes a frame in well
// under a second even at the largest scale.
constexpr auto WAIT_AFTER_ITS_ERROR = std::chrono::seconds(1);
constexpr auto WAIT_AFTER_QUIT = std::chrono::seconds(3);
constexpr auto WAIT_AT_MOST = std::chrono::seconds(30);
// How long ffmpeg gets to end once the recording is given up, and to finish
// its file once a quit signal has come (it takes a second or two; a large
// .mp4 rewritten for streaming on a slow disk, some more). A second quit
// signal ends this program at once, and ffmpeg finishes on its own.
constexpr auto WAIT_FOR_ITS_END = std::chrono::seconds(5);
constexpr auto WAIT_FOR_ITS_FILE_AFTER_QUIT = std::chrono::seconds(30);

// The containers we record, by the file's ending, with their encoders.
struct Container {
    const char* ending;
    const char* video_encoder;
    const char* audio_encoder;
};
const Container CONTAINERS[] = {
    {".mp4", "libx264", "aac"},
    {".mov", "libx264", "aac"},
    {".mkv", "ffv1", "flac"},
    {".webm", "libvpx-vp9", "libopus"},
};

pid_t ffmpeg_pid = -1;
int video_fd = -1;
int audio_fd = -1;
std::thread* message_reader = nullptr;
std::mutex message_lock;
std::string messages;
std::atomic<bool> ffmpeg_spoke{false};
std::atomic<bool> abandoned{false};

const Container* container_of(const std::string& path) {
    for (const Container& c : CONTAINERS) {
        std::string ending = c.ending;
        if (path.size() <= ending.size()) continue;
        std::string tail = path.substr(path.size() - ending.size());
        for (char& ch : tail) {
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        }
        if (tail == ending) return &c;
    }
    return nullptr;
}

// Runs ffmpeg with `args` (after the program's name) without a shell and
// returns what it printed on standard output; false when it cannot run or
// fails.
bool ffmpeg_output(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> words = {"ffmpeg"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0) return false;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(output[0]);
        close(output[1]);
        return false;
    }
    if (pid == 0) {
        int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, 0);
        dup2(output[1], 1);
        dup2(nothing, 2);
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        execvp("ffmpeg", argv.data());
        _exit(127);
    }
    close(output[1]);
    char buffer[4096];
    for (;;) {
        ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out->append(buffer, static_cast<std::size_t>(n));
    }
    close(output[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether ffmpeg's encoder list (lines " V....D name  description") holds `name`.
bool lists_encoder(const std::string& list, const std::string& name) {
    std::size_t at = 0;
    while ((at = list.find(" " + name + " ", at)) != std::string::npos) {
        std::size_t line_start = list.rfind('\n', at);
        line_start = line_start == std::string::npos ? 0 : line_start + 1;
        // The flags are the line's first word; the name is its second.
        std::size_t flags_end = list.find(' ', list.find_first_not_of(' ', line_start));
        if (flags_end == at) return true;
        at += name.size();
    }
    return false;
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
        ffmpeg_spoke = true;
    }
    close(fd);
}

// Whether a write that ffmpeg has taken nothing of for `waited` gives up.
bool give_up(Clock::duration waited) {
    if (abandoned) return true;
    if (ffmpeg_spoke && waited >= WAIT_AFTER_ITS_ERROR) return true;
    if (quit_signal_pending() && waited >= WAIT_AFTER_QUIT) return true;
    return waited >= WAIT_AT_MOST;
}

bool write_all(int fd, const void* data, std::size_t bytes) {
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    Clock::time_point last_taken = Clock::now();
    while (bytes > 0) {
        ssize_t n = write(fd, p, bytes);
        if (n > 0) {
            p += n;
            bytes -= static_cast<std::size_t>(n);
            last_taken = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A broken pipe: ffmpeg has ended.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        if (give_up(Clock::now() - last_taken)) return false;
        pollfd wanted = {fd, POLLOUT, 0};
        poll(&wanted, 1, 100);
    }
    return true;
}

void close_fd(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

}  // namespace

bool recorder_check(const RecorderSettings& s, std::string* error) {
    const Container* c = container_of(s.path);
    if (c == nullptr) {
        *error = "cannot record to " + s.path +
                 ": a recording is a .mp4 or .mov file (H.264 and AAC), .mkv (lossless FFV1 and FLAC) or .webm "
                 "(VP9 and Opus)";
        return false;
    }
    std::string list;
    if (!ffmpeg_output({"-hide_banner", "-encoders"}, &list)) {
        *error = "cannot run ffmpeg (install Debian's ffmpeg package)";
        return false;
    }
    for (const char* encoder : {c->video_encoder, s.with_audio ? c->audio_encoder : nullptr}) {
        if (encoder != nullptr && !lists_encoder(list, encoder)) {
            *error = std::string("cannot record to ") + s.path + ": this ffmpeg has no " + encoder + " encoder";
            return false;
        }
    }
    return true;
}

bool recorder_start(const RecorderSettings& s, std::string* error) {
    // A closed pipe must show up as a failed write, not end the process.
    signal(SIGPIPE, SIG_IGN);
    {
        std::lock_guard<std::mutex> hold(message_lock);
        messages.clear();
    }
    ffmpeg_spoke = false;
    abandoned = false;
    const Container* c = container_of(s.path);
    if (c == nullptr) {
        *error = "cannot record to " + s.path;
        return false;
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
        args.insert(args.end(), {"-f", "s16le", "-ar", std::to_string(s.sample_rate), "-ac", "1", "-probesize", "32",
                                 "-analyzeduration", "0", "-thread_queue_size", INPUT_QUEUE, "-i", "pipe:3"});
    }
    if (s.scale > 1) args.insert(args.end(), {"-vf", scaled});
    const std::string video = c->video_encoder;
    if (video == "ffv1") {
        args.insert(args.end(), {"-c:v", "ffv1", "-pix_fmt", "bgr0"});
    } else if (video == "libvpx-vp9") {
        // The encoder's real-time speed; constant quality.
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-deadline", "realtime", "-cpu-used",
                                 "8", "-row-mt", "1", "-crf", "24", "-b:v", "0"});
    } else {
        // yuv420p for every player's sake; an even scale keeps each pixel's
        // colour samples inside its own block. Above 1280x960 the encoder
        // works without lookahead and frame threads, which would otherwise
        // hold many large frames at once.
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "superfast", "-crf", "20", "-pix_fmt", "yuv420p"});
        if (s.scale > LOOKAHEAD_SCALE_LIMIT) args.insert(args.end(), {"-tune", "zerolatency"});
        args.insert(args.end(), {"-movflags", "+faststart"});
    }
    if (s.with_audio) {
        const std::string audio = c->audio_encoder;
        args.insert(args.end(), {"-c:a", audio});
        if (audio != "flac") args.insert(args.end(), {"-b:a", "160k"});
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
        // ffmpeg starts with the signals' own actions, not the ones this
        // program ignores.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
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
    fcntl(video_fd, F_SETFD, FD_CLOEXEC);
    fcntl(video_fd, F_SETFL, O_NONBLOCK);
    fcntl(message_pipe[0], F_SETFD, FD_CLOEXEC);
    if (s.with_audio) {
        close(audio_pipe[0]);
        audio_fd = audio_pipe[1];
        fcntl(audio_fd, F_SETFD, FD_CLOEXEC);
        fcntl(audio_fd, F_SETFL, O_NONBLOCK);
    }
    message_reader = new std::thread(read_messages, message_pipe[0]);
    return true;
}

bool recorder_write_video(const void* data, std::size_t bytes) { return write_all(video_fd, data, bytes); }

bool recorder_write_audio(const void* data, std::size_t bytes) { return write_all(audio_fd, data, bytes); }

void recorder_end_audio() { close_fd(&audio_fd); }

void recorder_abandon() { abandoned = true; }

bool recorder_finish() {
    close_fd(&video_fd);
    close_fd(&audio_fd);
    if (ffmpeg_pid <= 0) return false;
    // Both streams have ended, so ffmpeg finishes the file and ends; unless it
    // has failed, or a quit signal says not to wait long, it takes the time
    // that needs. (An ffmpeg that waits to open its file, a FIFO say, would
    // otherwise be waited for as long.)
    int status = -1;
    const Clock::time_point since = Clock::now();
    Clock::time_point quit_since{};
    for (;;) {
        pid_t done = waitpid(ffmpeg_pid, &status, WNOHANG);
        if (done == ffmpeg_pid || (done < 0 && errno != EINTR)) break;
        const Clock::time_point now = Clock::now();
        if (quit_signal_pending() && quit_since == Clock::time_point{}) quit_since = now;
        bool failed = (abandoned || ffmpeg_spoke) && now - since >= WAIT_FOR_ITS_END;
        bool quit = quit_since != Clock::time_point{} && now - quit_since >= WAIT_FOR_ITS_FILE_AFTER_QUIT;
        if (failed || quit) {
            kill(ffmpeg_pid, SIGKILL);
            while (waitpid(ffmpeg_pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        poll(nullptr, 0, 20);
    }
    ffmpeg_pid = -1;
    if (message_reader != nullptr) {
        message_reader->join();
        delete message_reader;
        message_reader = nullptr;
    }
    // A signal (a file size limit, or ours after it stopped) ends ffmpeg
    // without a word of its own.
    if (WIFSIGNALED(status)) {
        std::lock_guard<std::mutex> hold(message_lock);
        if (!messages.empty() && messages.back() != '\n') messages += '\n';
        messages += std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                    strsignal(WTERMSIG(status)) + ")";
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string recorder_error() {
    std::lock_guard<std::mutex> hold(message_lock);
    std::size_t end = messages.find_last_not_of("\r\n");
    return end == std::string::npos ? std::string() : messages.substr(0, end + 1);
}
