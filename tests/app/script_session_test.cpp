// The script file on the command line, end to end with the real program:
// the written built-in show plays the built-in show's frames and music, the
// options' faults, and a watched script saved while it plays (a faulty save
// and then a good one) at the same demo time.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes through a file beside it and a rename, as many editors save.
void save(const std::string& path, const std::string& text) {
    std::ofstream(path + ".new", std::ios::binary) << text;
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

std::string program(const std::string& options) {
    return headless_program_path() + " --no-menu --data " + data_dir() + " " + options;
}

// frame K TIME HASH lines: the hash of the first frame at each time.
std::map<int, std::string> hashes_by_time(const std::string& text) {
    std::map<int, std::string> by_time;
    std::istringstream in(text);
    std::string word, hash;
    long frame;
    int time;
    while (in >> word) {
        if (word == "frame" && in >> frame >> time >> hash) {
            by_time.emplace(time, hash);
        } else {
            std::getline(in, word);
        }
    }
    return by_time;
}

TEST(ScriptSession, TheWrittenShowPlaysTheBuiltInShowsFramesAndMusic) {
    const std::string dir = scratch_dir("script_written");
    RunResult written = run_command(program("--write-script " + dir + "/show.script"));
    ASSERT_EQ(written.status, 0) << written.output;
    // With the music, whose hash ends the output.
    RunResult builtin = run_command(program("--fixed-fps 7 --frame-hashes -"));
    RunResult scripted = run_command(program("--fixed-fps 7 --frame-hashes - --script " + dir + "/show.script"));
    ASSERT_NE(builtin.output.find("\nmusic "), std::string::npos) << builtin.output.substr(0, 200);
    auto hashes = [](const std::string& output) { return output.substr(0, output.find("\nmusic ")); };
    EXPECT_TRUE(hashes(builtin.output) == hashes(scripted.output)) << "the script's frames differ";
    EXPECT_EQ(builtin.output.substr(builtin.output.find("\nmusic "), 40),
              scripted.output.substr(scripted.output.find("\nmusic "), 40));
    // Written again from the file read, the text is the same.
    RunResult again = run_command(program("--script " + dir + "/show.script --write-script -"));
    ASSERT_EQ(again.status, 0);
    EXPECT_TRUE(again.output == read_file(dir + "/show.script"));
}

TEST(ScriptSession, FaultsEndTheProgramBeforeTheShowStarts) {
    const std::string dir = scratch_dir("script_faults");
    const struct {
        std::string options;
        int status;
        std::string said;
    } cases[] = {
        {"--script " + dir + "/none.script", 2, dir + "/none.script: expected a script file, found none"},
        {"--script " + dir, 2, "expected a script file, found something else"},
        {"--watch", 2, "--watch needs --script FILE"},
        {"--script=", 2, "option --script needs a value, not an empty one"},
        {"--write-script " + dir + "/no/such/folder.script", 3,
         "Fatal Error: Cannot write:" + dir + "/no/such/folder.script at :"},
    };
    for (const auto& c : cases) {
        RunResult r = run_command(program(c.options));
        EXPECT_EQ(r.status, c.status) << c.options << "\n" << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.options << "\n" << r.output;
        EXPECT_EQ(r.output.find("Frames rendered"), std::string::npos) << c.options;
    }
    // A fault inside the file: its place, and nothing played.
    std::ofstream(dir + "/bad.script") << "sixbit-script 1\nscene 0 \"x\"\nscene 0 \"y\"\nend\n";
    RunResult bad = run_command(program("--script " + dir + "/bad.script"));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("sixbit: " + dir + "/bad.script:3:7: expected scenes in order"), std::string::npos)
        << bad.output;
}

// A track whose first cue is the 3D plane, started past it: the catch-up
// passes the cue without setting it up, and finishes nothing it did not set
// up (the plane's done reads its state).
TEST(ScriptSession, AStartPastATracksFirstCueFinishesNothingNotSetUp) {
    const std::string dir = scratch_dir("script_plane_first");
    std::ofstream(dir + "/plane.script") << "sixbit-script 1\npicture 167 palbig gfx/palbig.pcx\npicture 188 plane\n"
                                            "record W camera position=2000,2000,-12408 rotation=-144,48,468\n"
                                            "track\n  0 2 \"3D plane\" palbig - plane W\n"
                                            "  2 4 \"3D plane\" palbig - plane W\nend\n";
    for (const char* start : {"1", "3", "5"}) {
        RunResult r = run_command(program("-nosound --fixed-fps 10 --until 6 --start " + std::string(start) +
                                          " --script " + dir + "/plane.script"));
        EXPECT_EQ(r.status, 0) << start << "\n" << r.output;
    }
}

// Played headless on the real clock, so that the saves come while it plays:
// before the first good save every frame is the first script's frame of its
// time, after it the second's; a faulty save in between changes nothing but
// what standard error says. The references play each script on a fixed step
// of one millisecond, so they hold a frame of every time the real clock can
// give.
TEST(ScriptSession, AWatchedScriptSavedWhilePlayingGoesOnAtTheSameDemoTime) {
    const std::string dir = scratch_dir("script_watch");
    const std::string path = dir + "/show.script";
    ASSERT_EQ(run_command(program("--write-script " + path)).status, 0);
    const std::string first = read_file(path);
    // The second script opens on another picture.
    const std::string cue = "  0      5      \"Background zoom\"    black    ifive ";
    std::string second = first;
    ASSERT_NE(second.find(cue), std::string::npos);
    second.replace(second.find(cue), cue.size(), "  0      5      \"Background zoom\"    balls01  ifive ");
    save(dir + "/first.script", first);
    save(dir + "/second.script", second);

    const std::string hashes = dir + "/hashes.txt";
    RunResult run;
    std::thread player([&] {
        run = run_command(program("-nosound --until 3 --watch --script " + path + " --frame-hashes " + hashes));
    });
    // Waits until the run has played to `ms` of demo time.
    auto reach = [&](int ms) {
        for (int i = 0; i < 400; ++i) {
            std::map<int, std::string> seen = hashes_by_time(read_file(hashes));
            if (!seen.empty() && seen.rbegin()->first >= ms * 1000) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    reach(800);
    save(path, first.substr(0, first.size() / 2));  // saved half-way
    reach(1600);
    save(path, second);
    player.join();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(path + ":"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the show goes on with the last good script"), std::string::npos) << run.output;
    const std::string again = path + " read again, playing on at ";
    ASSERT_NE(run.output.find(again), std::string::npos) << run.output;
    // The demo time of the last frame of the first script.
    const int switched =
        static_cast<int>(std::stod(run.output.substr(run.output.find(again) + again.size())) * 1000 + 0.5) * 1000;
    EXPECT_GT(switched, 1500000);
    EXPECT_LT(switched, 2900000);

    std::map<int, std::string> one = hashes_by_time(
        run_command(program("-nosound --until 3 --fixed-fps 1000 --frame-hashes - --script " + dir + "/first.script")).output);
    std::map<int, std::string> two = hashes_by_time(
        run_command(program("-nosound --until 3 --fixed-fps 1000 --frame-hashes - --script " + dir + "/second.script")).output);
    ASSERT_EQ(two.size(), 3000u);
    int like_first = 0, like_second = 0, differing = 0;
    std::istringstream in(read_file(hashes));
    std::string word, hash;
    long frame;
    int time;
    while (in >> word) {
        if (word != "frame" || !(in >> frame >> time >> hash)) {
            std::getline(in, word);
            continue;
        }
        // Frames of the switching millisecond come from either script.
        const bool first_script = time < switched || (time == switched && hash == one[time]);
        if (hash != (first_script ? one[time] : two[time])) ++differing;
        if (one[time] != two[time]) ++(first_script ? like_first : like_second);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(like_first, 10);
    EXPECT_GT(like_second, 10);
}

}  // namespace
