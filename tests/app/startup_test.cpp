// Start-up, the end-of-run report and fatal errors, each in a child process.
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "app/data_dir.h"
#include "app/startup.h"
#include "core/clock.h"
#include "platform/sdl/sdl_platform.h"
#include "script/picture_files.h"
#include "support/test_support.h"

namespace {

constexpr TimelineEntry END = {END_OF_TRACK, 0, 0, nullptr, nullptr, nullptr, -1, -1, -1, nullptr, 0};

EffectState nothing_init(void*, Bitmap*, Bitmap*, std::int32_t) { return 1; }
void nothing_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}
void nothing_done(EffectState) {}

// A data folder with just a black border, one per test so tests can run in
// parallel.
std::string small_data_dir() {
    std::string dir = scratch_dir(std::string("startup-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    run_command("mkdir -p " + dir + "/gfx && head -c 256000 /dev/zero > " + dir + "/gfx/border.chk");
    return dir;
}

// A show of one track that holds nothing.
Show empty_show() {
    static TimelineEntry empty[] = {END};
    static TimelineEntry* list[] = {empty, nullptr};
    return {list, nullptr, nullptr, picture_file, nullptr, nullptr, 0, nullptr};
}

int play(const Show& show, std::initializer_list<const char*> args) {
    std::vector<char*> argv = {const_cast<char*>("sixbit")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    return run_demo(static_cast<int>(argv.size()) - 1, argv.data(), show, &SDL_PLATFORM);
}

TEST(Startup, FixedStepRunOfAnEmptyScriptReportsFramesSecondsAndTimings) {
    std::string dir = small_data_dir();
    Show show = empty_show();
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            std::exit(play(show, {"--fixed-fps", "50", "--headless", "-nosound", "--data", dir.c_str()}));
        },
        ::testing::ExitedWithCode(1),
        regex_literal("9250 Frames rendered in 185.000000 secs.\n50.000000 FPS\nTiming results (average):\n"
                      "Refresh ") +
            "[0-9]+\\.[0-9]{6}ms\n$");
}

TEST(Startup, MissingPictureFileIsFatalAtTimeZero) {
    std::string dir = small_data_dir();
    TimelineEntry track[] = {{0, 0, 1000000, nothing_init, nothing_render, nothing_done, 3, -1, 196, nullptr, 0}, END};
    TimelineEntry* list[] = {track, nullptr};
    Show show = {list, nullptr, nullptr, picture_file, nullptr, nullptr, 0, nullptr};
    EXPECT_FATAL(play(show, {"--headless", "-nosound", "--data", dir.c_str()}), "File not found:gfx/04.pcx");
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            play(show, {"--headless", "-nosound", "--data", dir.c_str()});
        },
        ::testing::ExitedWithCode(FATAL_EXIT_STATUS), "at :0\\.000000\n");
}

TEST(Startup, MissingFilesAtStartUp) {
    Show show = empty_show();
    std::string bare = scratch_dir("startup-bare");
    run_command("mkdir -p " + bare + "/gfx");
    EXPECT_FATAL(play(show, {"--headless", "-nosound", "--data", bare.c_str()}), "File not found:gfx/border.chk");
    // With sound on, the sample file is needed; with -nosound it is never opened.
    std::string dir = small_data_dir();
    EXPECT_FATAL(play(show, {"--headless", "--fixed-fps", "50", "--data", dir.c_str()}),
                 "File not found:sound/sound.raw");
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            std::exit(play(show, {"--headless", "-NOSOUND", "--fixed-fps", "50", "--data", dir.c_str()}));
        },
        ::testing::ExitedWithCode(1), "9250 Frames rendered");
}

TEST(Startup, WindowThatCannotOpenIsFatalAndNoDisplayIsSaidPlainly) {
    std::string dir = small_data_dir();
    RunResult run = run_command("SDL_VIDEODRIVER=no-such-driver " + program_path() + " -nosound --data " + dir);
    EXPECT_EQ(run.status, FATAL_EXIT_STATUS) << run.output;
    EXPECT_NE(run.output.find("Fatal Error: init_video: cannot open the display: "), std::string::npos)
        << run.output;
    // Without a display, no terminal-art fallback: a plain word on what to do,
    // and nothing before it (a text-mode driver that starts writes escape
    // sequences to the terminal, its title among them).
    run = run_command("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + program_path() + " -nosound --data " +
                      dir);
    EXPECT_EQ(run.status, FATAL_EXIT_STATUS) << run.output;
    EXPECT_EQ(run.output.rfind("Fatal Error: no display to open a window on (DISPLAY is not set); play headless with "
                               "--headless, or record the show with --record FILE at :0.000000\n",
                               0),
              0u)
        << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
}

TEST(Startup, SoundDevicesAreOpenedOnlyForSoundAndTheirLackIsSaidOnce) {
    // SDL's dummy video, and an audio driver that does not exist: the show
    // plays silent, saying so once. With -nosound no audio subsystem starts,
    // so nothing is said of sound at all (where no sound card is, the audio
    // libraries would complain).
    std::string window = "SDL_VIDEODRIVER=dummy " + program_path() + " --fixed-fps 10 --until 0.5 --no-menu --data " +
                         data_dir();
    RunResult run = run_command("SDL_AUDIODRIVER=no-such-driver " + window);
    EXPECT_EQ(run.status, 0) << run.output;
    std::size_t at = run.output.find("sixbit: no sound device (");
    EXPECT_NE(at, std::string::npos) << run.output;
    std::size_t end = run.output.find("); the show plays silent\n", at);
    EXPECT_NE(end, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no sound device", end), std::string::npos) << run.output;

    run = run_command("env -u SDL_AUDIODRIVER " + window + " -nosound");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("5 Frames rendered"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ALSA"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("sound device"), std::string::npos) << run.output;
}

TEST(Startup, TheWorkingDirectoryIsTheDataFolderOnlyWhenItHoldsTheBorder) {
    // An unrelated gfx/ in the working directory is passed by for the
    // installed pack; a folder asked for by name needs only gfx/.
    std::string dir = scratch_dir("startup-data-search");
    run_command("mkdir -p " + dir + "/work/gfx " + dir + "/installed/gfx && touch " + dir +
                "/installed/gfx/border.chk");
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir((dir + "/work").c_str()), 0);
    DataSearch search = find_data_dir("", "", dir + "/installed");
    DataSearch given = find_data_dir(dir + "/work", "", dir + "/installed");
    run_command("touch gfx/border.chk");
    DataSearch here = find_data_dir("", "", dir + "/installed");
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(search.found, dir + "/installed");
    EXPECT_EQ(search.looked, (std::vector<std::string>{"the working directory", dir + "/installed"}));
    EXPECT_EQ(given.found, dir + "/work");
    EXPECT_EQ(here.found, ".");

    // A program in a build folder finds the pack the build made beside it,
    // from any working directory; an installed one finds share/sixbit.
    run_command("mkdir -p " + dir + "/build/data/gfx " + dir + "/usr/bin " + dir + "/usr/share/sixbit/gfx && touch " +
                dir + "/build/data/gfx/border.chk " + dir + "/usr/share/sixbit/gfx/border.chk");
    EXPECT_EQ(find_data_dir("", dir + "/build/sixbit", "").found, dir + "/build/data");
    EXPECT_EQ(find_data_dir("", dir + "/usr/bin/sixbit", "").found, dir + "/usr/bin/../share/sixbit");
}

TEST(Startup, OnlyTheExactNoSoundSpellingsSwitchTheMusicOff) {
    std::string dir = small_data_dir();
    Show show = empty_show();
    EXPECT_FATAL(play(show, {"--headless", "-NoSound", "--fixed-fps", "50", "--data", dir.c_str()}),
                 "File not found:sound/sound.raw");
}

TEST(Startup, NoMenuEndsWithStatusZeroAndUntilEndsEarly) {
    std::string dir = small_data_dir();
    std::string data_option = "--data=" + dir;
    Show show = empty_show();
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            std::exit(play(show, {"--headless", "-nosound", "--fixed-fps=10", "--until", "2.5", "--no-menu",
                                  data_option.c_str()}));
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
    for (const Bad& bad : {Bad{{"--fixed-fps", "zero"}, "--fixed-fps"}, Bad{{"--scale", "0"}, "--scale"},
                           Bad{{"--start", "190"}, "--start"}, Bad{{"--start", "5", "--until", "4"}, "--until"},
                           Bad{{"--at", "1,x", "--shots", "/tmp"}, "--at"}, Bad{{"--at", "3"}, "--shots"},
                           Bad{{"--data"}, "needs a value"}, Bad{{"--no-menu=yes"}, "takes no value"},
                           Bad{{"--record", "x.mp4", "--scale", "9"}, "--scale for a recording"}}) {
        EXPECT_EXIT(std::exit(play(show, bad.args)), ::testing::ExitedWithCode(2), bad.complaint);
    }
}

// The real show, headless, in a subprocess.
std::string show_command(const std::string& options) {
    return headless_program_path() + " --no-menu --data " + data_dir() + " " + options;
}

TEST(Startup, ReportCountsTheSecondsPlayedAndNeverPrintsNan) {
    // From 180 s at 10 frames per second: 50 frames over 5 s played.
    RunResult run = run_command(show_command("-nosound --fixed-fps 10 --start 180"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("50 Frames rendered in 185.000000 secs.\n10.000000 FPS\n"), std::string::npos)
        << run.output;

    // A quit before the first frame: no frame, no time, no rate.
    std::string dir = scratch_dir("startup-quit-at-once");
    RunResult keys = run_command("printf '0 escape\\n' > " + dir + "/keys");
    ASSERT_EQ(keys.status, 0);
    run = run_command(show_command("-nosound --fixed-fps 10 --keys " + dir + "/keys"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("0 Frames rendered in 0.000000 secs.\n0.000000 FPS\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("nan"), std::string::npos) << run.output;
}

TEST(Startup, UnknownOptionsAreIgnoredWithAWordAndMissingDataSaysWhereItLooked) {
    RunResult run = run_command(show_command("--nosound --fixed-fps 10 --until 0.5 -x"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("sixbit: unknown option --nosound ignored (did you mean -nosound?)"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("unknown option -x ignored\n"), std::string::npos) << run.output;

    run = run_command(headless_program_path() + " -nosound --data /nonexistent-sixbit-data");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("cannot find the show's data (gfx/ and sound/); looked in:\n  "
                              "/nonexistent-sixbit-data\nSay where it is with --data DIR"),
              std::string::npos)
        << run.output;
}

TEST(Startup, InterruptAndTerminateEndTheShowWithTheReport) {
    // Real time, so the show is still playing when the signal comes.
    for (const char* signal_name : {"INT", "TERM"}) {
        RunResult run = run_command(show_command("-nosound") + " & pid=$!; sleep 1; kill -" + signal_name +
                                    " $pid; wait $pid; echo status=$?");
        EXPECT_NE(run.output.find("Frames rendered in"), std::string::npos) << signal_name << run.output;
        EXPECT_NE(run.output.find("status=0"), std::string::npos) << signal_name << run.output;
    }
}

TEST(Startup, StandardOutputThatCannotTakeItAllIsAFailure) {
    // As ls and cat have it: status 3, the reason on standard error.
    std::string bare = scratch_dir("startup-stdout-full");
    run_command("mkdir -p " + bare + "/gfx");
    for (const std::string& args : {std::string("--help"), std::string("--version"),
                                    std::string("-nosound --fixed-fps 10 --until 0.5 --data " + data_dir()),
                                    std::string("-nosound --fixed-fps 10 --until 0.5 --no-menu --data " + data_dir())}) {
        RunResult run = run_command("(" + headless_program_path() + " " + args + " >/dev/full)");
        EXPECT_EQ(run.status, FATAL_EXIT_STATUS) << args << run.output;
        EXPECT_EQ(run.output, "sixbit: write error on standard output: No space left on device\n") << args;
    }
    // A fatal error whose line cannot go to standard output says it on
    // standard error instead.
    RunResult run = run_command("(" + headless_program_path() + " -nosound --data " + bare + " >/dev/full)");
    EXPECT_EQ(run.status, FATAL_EXIT_STATUS) << run.output;
    EXPECT_NE(run.output.find("Fatal Error: File not found:gfx/border.chk at :0.000000\n"), std::string::npos)
        << run.output;
}

TEST(Startup, AHeadlessPauseThatNoKeyLiftsEndsTheRun) {
    // Paused before frame 10 with nothing to resume it: the run ends at once,
    // saying so, with its report. A run that spins is killed and fails.
    std::string dir = scratch_dir("startup-held-pause");
    run_command("printf '10 p\\n' > " + dir + "/held && printf '10 p\\n20 k\\n' > " + dir + "/lifted");
    RunResult run = run_command("timeout -s KILL 60 " + show_command("-nosound --fixed-fps 60 --until 20 --keys " +
                                                                      dir + "/held"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("sixbit: the show is paused at 0.150 s and no key is left to resume it; the run ends\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("11 Frames rendered in 0.166000 secs.\n"), std::string::npos) << run.output;

    // A pause that a later key lifts holds until then, and the show goes on.
    run = run_command("timeout -s KILL 60 " + show_command("-nosound --fixed-fps 60 --until 1 --keys " + dir +
                                                           "/lifted"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("paused at"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("70 Frames rendered in 1.000000 secs.\n"), std::string::npos) << run.output;
}

TEST(Startup, TheReportOfAnHourLongPauseCountsTheHour) {
    // Held from frame 1 to frame 4000 at one frame per second: over an hour
    // played, more microseconds than 32 bits hold, at 1 frame per second.
    std::string dir = small_data_dir();
    std::string keys = dir + "/keys";
    run_command("printf '1 p\\n4000 p\\n' > " + keys);
    Show show = empty_show();
    EXPECT_EXIT(
        {
            redirect_stdout_to_stderr();
            std::exit(play(show, {"--headless", "-nosound", "--fixed-fps", "1", "--until", "3", "--no-menu", "--keys",
                                  keys.c_str(), "--data", dir.c_str()}));
        },
        ::testing::ExitedWithCode(0), regex_literal("4002 Frames rendered in 3.000000 secs.\n1.000000 FPS\n"));
}

// A window that takes its time to close.
bool slow_open(const PlatformSettings&, Devices* devices, const TickSource** ticks, std::string*) {
    *devices = {&VIDEO_DOUBLE, &INPUT_DOUBLE, nullptr, &MIXER_DOUBLE, nullptr};
    *ticks = &MONOTONIC_TICKS;
    return true;
}
void slow_close() { usleep(1500000); }
const Platform SLOW_CLOSING_WINDOW = {"slow", slow_open, slow_close, nullptr, nullptr};

TEST(Startup, TheFrameRateOfAWindowLeavesItsClosingOut) {
    // Half a second of frames on the real clock, then 1.5 s to close: the
    // rate counts the half second.
    std::string dir = small_data_dir();
    Show show = empty_show();
    // The report read from a child of our own, standard output on a pipe.
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(pipe_ends[1], 1);
        std::vector<char*> argv = {const_cast<char*>("sixbit"), const_cast<char*>("-nosound"),
                                   const_cast<char*>("--until"), const_cast<char*>("0.5"),
                                   const_cast<char*>("--no-menu"), const_cast<char*>("--data"),
                                   const_cast<char*>(dir.c_str()), nullptr};
        std::_Exit(run_demo(7, argv.data(), show, &SLOW_CLOSING_WINDOW));
    }
    close(pipe_ends[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(pipe_ends[0]);
    waitpid(child, nullptr, 0);
    long frames = 0;
    double seconds = 0, rate = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "%ld Frames rendered in %lf secs.\n%lf FPS", &frames, &seconds, &rate), 3)
        << report;
    ASSERT_GT(frames, 0);
    EXPECT_GT(rate, frames / 1.0) << report;
}

// A copy of the asset pack made of links to its files, with `file` replaced
// by `kind`: "fifo", "dir" or "zero" (a link to /dev/zero).
std::string pack_with(const std::string& name, const std::string& file, const std::string& kind) {
    std::string dir = scratch_dir("startup-pack-" + name);
    run_command("cp -rs " + data_dir() + "/. " + dir + "/ && rm -f " + dir + "/" + file);
    std::string path = dir + "/" + file;
    if (kind == "fifo") run_command("mkfifo " + path);
    if (kind == "dir") run_command("mkdir " + path);
    if (kind == "zero") run_command("ln -s /dev/zero " + path);
    return dir;
}

TEST(Startup, DataFilesThatAreNotRegularFilesAreRefusedWithoutWaiting) {
    // The show's own files end the run; the overlay's font (read when Tab
    // first shows it) and the window's icon cost only themselves. A run that
    // blocks is killed by the time limit and fails.
    struct Case {
        const char* file;
        const char* kind;
        int status;
        const char* words;
    };
    const Case cases[] = {
        {"gfx/border.chk", "fifo", FATAL_EXIT_STATUS, "Fatal Error: Not a regular file:gfx/border.chk at :0.000000"},
        {"gfx/border.chk", "dir", FATAL_EXIT_STATUS, "Fatal Error: Not a regular file:gfx/border.chk at :0.000000"},
        {"gfx/border.chk", "zero", FATAL_EXIT_STATUS, "Fatal Error: Not a regular file:gfx/border.chk at :0.000000"},
        {"sound/sound.raw", "fifo", FATAL_EXIT_STATUS, "Fatal Error: Not a regular file:sound/sound.raw at :0.000000"},
        {"sound/sound.raw", "zero", FATAL_EXIT_STATUS, "Fatal Error: Not a regular file:sound/sound.raw at :0.000000"},
        {"gfx/font.pcx", "fifo", 0, "sixbit: no time overlay: Not a regular file:gfx/font.pcx"},
        {"gfx/font.pcx", "dir", 0, "sixbit: no time overlay: Not a regular file:gfx/font.pcx"},
        {"gfx/icon.bmp", "fifo", 0, "sixbit: no window icon: Not a regular file:gfx/icon.bmp"},
        {"gfx/icon.bmp", "dir", 0, "sixbit: no window icon: Not a regular file:gfx/icon.bmp"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string dir = pack_with(std::to_string(n++), c.file, c.kind);
        std::string keys = dir + "/keys";
        run_command("printf '2 tab\\n' > " + keys);
        // A window on SDL's dummy driver, with the music read (no device).
        RunResult run = run_command("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 60 " + program_path() +
                                    " --fixed-fps 60 --until 0.5 --no-menu --keys " + keys + " --data " + dir);
        EXPECT_EQ(run.status, c.status) << c.file << " " << c.kind << run.output;
        EXPECT_NE(run.output.find(c.words), std::string::npos) << c.file << " " << c.kind << run.output;
        if (c.status == 0) {
            EXPECT_NE(run.output.find("30 Frames rendered"), std::string::npos) << run.output;
        }
    }
}

}  // namespace
