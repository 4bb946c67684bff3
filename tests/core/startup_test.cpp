// Start-up, the end-of-run report and fatal errors, each in a child process.
#include <cstdlib>
#include <string>

#include "core/startup.h"
#include "support/test_support.h"

namespace {

// A track ends at its END_OF_TRACK entry, which has no callbacks and no pictures.
constexpr TimelineEntry END = {END_OF_TRACK, 0, 0, nullptr, nullptr, nullptr, -1, -1, -1, nullptr, 0};

// Returns a nonzero state, so the entry counts as initialised on its first try.
EffectState nothing_init(void*, Bitmap*, Bitmap*, std::int32_t) { return 1; }
void nothing_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}
void nothing_done(EffectState) {}

// A data folder with just a black border, one per test so tests can run in
// parallel.
std::string small_data_dir() {
    std::string dir = scratch_dir(std::string("startup-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only gfx/border.chk exists, as 256000 zero bytes; start-up needs it, and any other file the
    // run opens is missing.
    run_command("mkdir -p " + dir + "/gfx && head -c 256000 /dev/zero > " + dir + "/gfx/border.chk");
    return dir;
}

// A show of one track that holds nothing.
Show empty_show() {
    // Static, because the returned Show keeps pointers into these arrays after the function
    // returns.
    static TimelineEntry empty[] = {END};
    static TimelineEntry* list[] = {empty, nullptr};
    return {list, nullptr};
}

int play(const Show& show, std::initializer_list<const char*> args) {
    std::vector<char*> argv = {const_cast<char*>("sixbit")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    // argc leaves out the closing null pointer that argv still ends with; the program name comes
    // first as argv[0].
    return run_demo(static_cast<int>(argv.size()) - 1, argv.data(), show);
}

TEST(Startup, FixedStepRunOfAnEmptyScriptReportsFramesSecondsAndTimings) {
    std::string dir = small_data_dir();
    Show show = empty_show();
    // At a fixed 50 fps over the whole 185 s show, 9250 frames are rendered; without --no-menu the
    // run ends with status 1, and since the refresh time varies, only its form is matched.
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            std::exit(play(show, {"--fixed-fps", "50", "--headless", "-nosound", "--data", dir.c_str()}));
        },
        ::testing::ExitedWithCode(1),
        regex_literal("9250 Frames rendered in 185.000000 secs.\n50.000000 FPS\nTiming results (average):\n"
                      "Refresh ") +
            "[0-9]+\\.[0-9]{6}ms\n" + regex_literal("Background zoom n/a\nTwirl n/a\n"));
}

TEST(Startup, MissingPictureFileIsFatalAtTimeZero) {
    std::string dir = small_data_dir();
    // Picture 3 is read as src1, but the folder has no such file, so the run stops with a fatal
    // error at time 0.
    TimelineEntry track[] = {{0, 0, 1000000, nothing_init, nothing_render, nothing_done, 3, -1, 196, nullptr, 0}, END};
    TimelineEntry* list[] = {track, nullptr};
    Show show = {list, nullptr};
    EXPECT_FATAL(play(show, {"--headless", "-nosound", "--data", dir.c_str()}), "File not found:gfx/04.pcx");
    // The same fatal error ends the child with status 0 and reports the demo time at which it
    // happened.
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            play(show, {"--headless", "-nosound", "--data", dir.c_str()});
        },
        ::testing::ExitedWithCode(0), "at :0\\.000000\n");
}

TEST(Startup, MissingFilesAtStartUp) {
    Show show = empty_show();
    std::string bare = scratch_dir("startup-bare");
    // A folder without border.chk fails at start-up.
    EXPECT_FATAL(play(show, {"--headless", "-nosound", "--data", bare.c_str()}), "File not found:gfx/border.chk");
    // With sound on, the sample file is needed; with -nosound it is never opened.
    std::string dir = small_data_dir();
    EXPECT_FATAL(play(show, {"--headless", "--fixed-fps", "50", "--data", dir.c_str()}),
                 "File not found:sound/sound.raw");
    // The all-capitals spelling counts as -nosound, so the run reaches its end without the sample
    // file.
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            std::exit(play(show, {"--headless", "-NOSOUND", "--fixed-fps", "50", "--data", dir.c_str()}));
        },
        ::testing::ExitedWithCode(1), "9250 Frames rendered");
}

TEST(Startup, VideoModeThatCannotBeSetIsFatal) {
    std::string dir = small_data_dir();
    // Runs the built program as a process of its own; an unknown SDL video driver makes setting
    // the video mode fail, which is fatal with status 0.
    RunResult run = run_command("SDL_VIDEODRIVER=no-such-driver " + program_path() + " -nosound --data " + dir);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Fatal Error: init_video: cannot set the video mode: "), std::string::npos)
        << run.output;
}

TEST(Startup, OnlyTheExactNoSoundSpellingsSwitchTheMusicOff) {
    std::string dir = small_data_dir();
    Show show = empty_show();
    // Mixed case is not a no-sound spelling, so sound stays on and the missing sample file is
    // fatal.
    EXPECT_FATAL(play(show, {"--headless", "-NoSound", "--fixed-fps", "50", "--data", dir.c_str()}),
                 "File not found:sound/sound.raw");
}

TEST(Startup, NoMenuEndsWithStatusZeroAndUntilEndsEarly) {
    std::string dir = small_data_dir();
    Show show = empty_show();
    // 10 frames a second up to 2.5 s gives 25 frames, and --no-menu changes the ending status from
    // 1 to 0.
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            std::exit(play(show, {"--headless", "-nosound", "--fixed-fps", "10", "--until", "2.5", "--no-menu",
                                  "--data", dir.c_str()}));
        },
        ::testing::ExitedWithCode(0), regex_literal("25 Frames rendered in 2.500000 secs.\n10.000000 FPS\n"));
}

TEST(Startup, HelpVersionAndBadOptions) {
    Show show = empty_show();
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            std::exit(play(show, {"--help"}));
        },
        ::testing::ExitedWithCode(0), "Usage: sixbit");
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            std::exit(play(show, {"--version"}));
        },
        ::testing::ExitedWithCode(0), "sixbit [0-9]+\\.[0-9]+");
    struct Bad {
        std::initializer_list<const char*> args;
        const char* complaint;
    };
    // Each set of arguments must exit with status 2 and name the option at fault: a --start past
    // the 185 s show, an --until before --start, an --at time that is not a number, --at without
    // --shots, and --data with no value.
    for (const Bad& bad : {Bad{{"--fixed-fps", "zero"}, "--fixed-fps"}, Bad{{"--scale", "0"}, "--scale"},
                           Bad{{"--start", "190"}, "--start"}, Bad{{"--start", "5", "--until", "4"}, "--until"},
                           Bad{{"--at", "1,x", "--shots", "/tmp"}, "--at"}, Bad{{"--at", "3"}, "--shots"},
                           Bad{{"--data"}, "needs a value"}}) {
        EXPECT_EXIT(std::exit(play(show, bad.args)), ::testing::ExitedWithCode(2), bad.complaint);
    }
}

}  // namespace
