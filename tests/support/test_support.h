// Shared helpers for the tests: fatal-error expectations, small pictures and
// running the program in a subprocess.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/devices.h"
#include "core/fatal.h"
#include "kernels/numbers/float_bits.h"
#include "pictures/bitmap.h"

// Escapes a literal text for use as a death-test regular expression.
std::string regex_literal(const std::string& text);

// Runs `statement` in a death-test child and expects it to end through
// fatal_error with exactly this message (its own status, "Fatal Error: <message> at :").
#define EXPECT_FATAL(statement, message)                                                 \
    EXPECT_EXIT(                                                                         \
        {                                                                                \
            redirect_stdout_to_stderr();                                                 \
            statement;                                                                   \
        },                                                                               \
        ::testing::ExitedWithCode(FATAL_EXIT_STATUS), regex_literal(std::string("Fatal Error: ") + (message) + " at :"))

// fatal_error prints on standard output; death tests read standard error.
void redirect_stdout_to_stderr();

// Pictures owned by the test; released at the end of the test.
struct TestPicture {
    Bitmap* bitmap;
    TestPicture(int width, int height, int depth);
    ~TestPicture();
    TestPicture(const TestPicture&) = delete;
    TestPicture& operator=(const TestPicture&) = delete;
    Bitmap* operator->() const { return bitmap; }
    operator Bitmap*() const { return bitmap; }
    std::uint32_t& word(int x, int y) const { return pixels32(bitmap)[y * bitmap->width + x]; }
    std::uint8_t& index(int x, int y) const { return pixels8(bitmap)[y * bitmap->width + x]; }
    void fill(std::uint32_t value) const;  // every word (depth 18) or byte (depth 8)
};

// Result of running a command through the shell.
struct RunResult {
    int status;          // exit status, or -1 when the process did not exit normally
    std::string output;  // standard output and standard error together
};
RunResult run_command(const std::string& command);

// Device doubles. The input double hands out queued events one per poll; the
// mixer double holds one word and records every write; the video double
// counts frames and keeps the last screen.
extern const InputDevice INPUT_DOUBLE;
void push_input(int type, int code);
void clear_input();
extern const Mixer MIXER_DOUBLE;
extern std::int32_t mixer_double_word;
extern std::vector<std::int32_t> mixer_double_writes;
extern const VideoDevice VIDEO_DOUBLE;
extern int video_double_frames;
extern std::vector<std::uint32_t> video_double_screen;

// The program, the generated asset pack and a scratch folder for this build.
std::string program_path();
std::string headless_program_path();
std::string data_dir();
std::string scratch_dir(const std::string& name);  // made fresh and empty

// Writes a well-formed 8-bit PCX file (run-length coded) with every pixel
// `index` and palette entry i = (i, i, i) in 8-bit components.
void write_test_pcx(const std::string& path, int width, int height, std::uint8_t index);
