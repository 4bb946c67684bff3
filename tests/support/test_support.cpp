// Shared helpers for the tests.
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

std::string regex_literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) out += '\\';
        out += c;
    }
    return out;
}

void redirect_stdout_to_stderr() {
    std::fflush(stdout);
    dup2(2, 1);
}

TestPicture::TestPicture(int width, int height, int depth) : bitmap(create_bitmap(width, height, depth)) {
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
        std::memset(bitmap->pixels, static_cast<int>(value & 0xff), static_cast<std::size_t>(n));
    }
}

RunResult run_command(const std::string& command) {
    RunResult result{-1, ""};
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    int status = pclose(pipe);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

std::string program_path() { return SIXBIT_PROGRAM; }
std::string data_dir() { return SIXBIT_DATA_DIR; }

std::string scratch_dir(const std::string& name) {
    std::string dir = std::string(SIXBIT_TEST_TMP) + "/" + name;
    run_command("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
    return dir;
}
