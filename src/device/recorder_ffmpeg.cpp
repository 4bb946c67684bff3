// The ffmpeg backend of the recorder. ffmpeg reads the frames on its standard
// input and the samples on descriptor 3; it is started without a shell, and
// the output name is passed as a "file:" URL so no name can turn into an
// option or another protocol.
#include "device/recorder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Holds -1 whenever no ffmpeg child is running; recorder_finish returns false in that case and
// puts -1 back after each wait.
pid_t ffmpeg_pid = -1;
int video_fd = -1;
// Stays -1 when recording without audio, so a write to it fails with EBADF and returns false.
int audio_fd = -1;

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// write may take only part of the buffer, so this loops until every byte is gone. An interrupted
// call is retried; any other error returns false, such as EPIPE once ffmpeg has exited, since
// SIGPIPE is ignored.
bool write_all(int fd, const void* data, std::size_t bytes) {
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

}  // namespace

bool recorder_start(const std::string& path, int width, int height, int fps, bool with_audio, std::string* error) {
    // A closed pipe must show up as a failed write, not end the process.
    signal(SIGPIPE, SIG_IGN);
    int video_pipe[2];
    int audio_pipe[2] = {-1, -1};
    if (pipe(video_pipe) != 0 || (with_audio && pipe(audio_pipe) != 0)) {
        *error = "cannot create pipes";
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    // bgr0 takes the bytes B, G, R, 0, which is how a 0x00RRGGBB word lies in memory on a
    // little-endian host.
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "bgr0", "-s", size, "-r", rate,
                                     "-thread_queue_size", "1024", "-i", "pipe:0"};
    // pipe:3 is the descriptor that the child's dup2 sets up below.
    if (with_audio) {
        args.insert(args.end(), {"-f", "s16le", "-ar", "44100", "-ac", "1", "-thread_queue_size", "1024", "-i",
                                 "pipe:3"});
    }
    if (ends_with(path, ".mkv")) {
        args.insert(args.end(), {"-c:v", "ffv1", "-pix_fmt", "bgr0"});
        if (with_audio) args.insert(args.end(), {"-c:a", "flac"});
    } else {
        // yuv420p gives H.264 the chroma layout that most players accept. +faststart moves the MP4
        // index to the front of the file once writing ends.
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p"});
        if (with_audio) args.insert(args.end(), {"-c:a", "aac", "-b:a", "160k"});
        args.insert(args.end(), {"-movflags", "+faststart"});
    }
    args.push_back("file:" + path);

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
        // The child must close the write ends of both pipes, or ffmpeg never sees end of input.
        // The loop below closes every descriptor from the first unused one up to 1023.
        dup2(video_pipe[0], 0);
        if (with_audio) dup2(audio_pipe[0], 3);
        for (int fd = with_audio ? 4 : 3; fd < 1024; ++fd) close(fd);
        execvp("ffmpeg", argv.data());
        std::fprintf(stderr, "sixbit: cannot run ffmpeg (install Debian's ffmpeg package)\n");
        // 127 makes recorder_finish report failure.
        _exit(127);
    }
    close(video_pipe[0]);
    video_fd = video_pipe[1];
    // Close-on-exec keeps later exec'd programs from holding the write end open, which would stop
    // ffmpeg from seeing end of input.
    fcntl(video_fd, F_SETFD, FD_CLOEXEC);
    if (with_audio) {
        close(audio_pipe[0]);
        audio_fd = audio_pipe[1];
        fcntl(audio_fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

bool recorder_write_video(const void* data, std::size_t bytes) { return write_all(video_fd, data, bytes); }

bool recorder_write_audio(const void* data, std::size_t bytes) { return write_all(audio_fd, data, bytes); }

void recorder_end_audio() {
    if (audio_fd >= 0) close(audio_fd);
    audio_fd = -1;
}

bool recorder_finish() {
    if (video_fd >= 0) close(video_fd);
    if (audio_fd >= 0) close(audio_fd);
    video_fd = audio_fd = -1;
    if (ffmpeg_pid <= 0) return false;
    int status = 0;
    while (waitpid(ffmpeg_pid, &status, 0) < 0 && errno == EINTR) {
    }
    ffmpeg_pid = -1;
    // Success means a normal exit with status 0. A non-zero status or a death by signal returns
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
