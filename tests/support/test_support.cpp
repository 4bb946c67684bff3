// Shared helpers for the tests.
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>

// Puts a backslash before each regex metacharacter, so "a.b(1)" becomes "a\.b\(1\)" and matches
// only itself.
std::string regex_literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) out += '\\';
        out += c;
    }
    return out;
}

void redirect_stdout_to_stderr() {
    // Text already buffered for standard output is written out first, so it is not later sent to
    // standard error, where the death test reads.
    std::fflush(stdout);
    dup2(2, 1);
}

TestPicture::TestPicture(int width, int height, int depth) : bitmap(create_bitmap(width, height, depth)) {
    // Pixels and both palettes start at zero, so each test starts from the same known picture.
    fill(0);
    if (depth != DEPTH_TRUECOLOR) {
        for (int i = 0; i < 256; ++i) bitmap->palette[i] = bitmap->base_palette[i] = 0;
    }
}

TestPicture::~TestPicture() { release_bitmap(bitmap); }

void TestPicture::fill(std::uint32_t value) const {
    int n = bitmap->width * bitmap->height;
    if (bitmap->depth == DEPTH_TRUECOLOR) {
        for (int i = 0; i < n; ++i) pixels32(bitmap)[i] = value;
    } else {
        // Only the low byte is used at depth 8, so fill(0x1ff) stores 0xff in each pixel.
        std::memset(bitmap->pixels, static_cast<int>(value & 0xff), static_cast<std::size_t>(n));
    }
}

RunResult run_command(const std::string& command) {
    RunResult result{-1, ""};
    // Appending 2>&1 gathers both streams into one pipe, so output keeps their interleaved order.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    int status = pclose(pipe);
    // Status stays -1 when the child ended by a signal rather than by exiting.
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

namespace {

// A first-in, first-out queue shared by push_input, clear_input and double_poll; polling an empty
// queue reports no event.
std::deque<InputEvent> queued_input;

bool double_poll(InputEvent* event) {
    if (queued_input.empty()) return false;
    *event = queued_input.front();
    queued_input.pop_front();
    return true;
}

bool double_read_pcm(std::int32_t* word) {
    *word = mixer_double_word;
    return true;
}
void double_write_pcm(std::int32_t word) { mixer_double_writes.push_back(word); }

void double_show(const std::uint32_t* screen) {
    ++video_double_frames;
    // Copies one full 320 by 240 screen, so the pointer must reach that many words.
    video_double_screen.assign(screen, screen + 320 * 240);
}

}  // namespace

const InputDevice INPUT_DOUBLE = {double_poll};
void push_input(int type, int code) { queued_input.push_back({type, code}); }
void clear_input() { queued_input.clear(); }

const Mixer MIXER_DOUBLE = {double_read_pcm, double_write_pcm};
std::int32_t mixer_double_word = 0;
std::vector<std::int32_t> mixer_double_writes;

const VideoDevice VIDEO_DOUBLE = {double_show};
int video_double_frames = 0;
std::vector<std::uint32_t> video_double_screen;

std::string program_path() { return SIXBIT_PROGRAM; }
std::string headless_program_path() { return SIXBIT_HEADLESS_PROGRAM; }
std::string data_dir() { return SIXBIT_DATA_DIR; }

std::string scratch_dir(const std::string& name) {
    std::string dir = std::string(SIXBIT_TEST_TMP) + "/" + name;
    // The path is single-quoted for the shell, and any earlier contents are removed.
    run_command("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
    return dir;
}

void write_test_pcx(const std::string& path, int width, int height, std::uint8_t index) {
    std::vector<unsigned char> f(128, 0);
    // PCX header: maker 10, version 5, run-length encoding 1, 8 bits per pixel; bytes 8 to 11 hold
    // the largest x and y, little-endian.
    f[0] = 10;
    f[1] = 5;
    f[2] = 1;
    f[3] = 8;
    f[8] = static_cast<unsigned char>((width - 1) & 0xff);
    f[9] = static_cast<unsigned char>((width - 1) >> 8);
    f[10] = static_cast<unsigned char>((height - 1) & 0xff);
    f[11] = static_cast<unsigned char>((height - 1) >> 8);
    f[65] = 1;
    f[66] = static_cast<unsigned char>(width & 0xff);
    f[67] = static_cast<unsigned char>(width >> 8);
    for (int y = 0; y < height; ++y) {
        for (int left = width; left > 0;) {
            // A run byte keeps its count in the low six bits under the 0xC0 marker, so the count
            // is at most 63; a width of 130 gives runs of 63, 63 and 4.
            int n = left > 63 ? 63 : left;
            f.push_back(static_cast<unsigned char>(0xC0 | n));
            f.push_back(index);
            left -= n;
        }
    }
    // Byte 12 marks the 256-entry palette that follows the pixel data: 768 bytes forming a grey
    // ramp.
    f.push_back(12);
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) f.push_back(static_cast<unsigned char>(i));
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
}
