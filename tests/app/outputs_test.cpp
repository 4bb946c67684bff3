// The program's outputs besides recordings: screenshots at given moments and
// frame hashes. Every write is checked: one that fails ends the run with the
// fatal error naming the file, and leaves no partial file behind.
#include <string>

#include "core/fatal.h"
#include "support/test_support.h"

namespace {

// The headless show on the fixed step, in a subshell that may set limits first.
RunResult play(const std::string& options, const std::string& limit = "") {
    return run_command("(" + limit + "exec timeout -s KILL 120 " + headless_program_path() +
                       " -nosound --fixed-fps 60 --no-menu --data " + data_dir() + " " + options + ")");
}

bool exists(const std::string& path) { return run_command("test -e '" + path + "'").status == 0; }

TEST(Outputs, WritesThatFailAreFatalAndLeaveNoPartialFile) {
    std::string dir = scratch_dir("outputs-fail");
    run_command("mkdir -p " + dir + "/full-shots && ln -s /dev/full " + dir + "/full-shots/sixbit-000.500s.png");
    struct Case {
        std::string options;
        std::string limit;  // a file size limit standing in for a full disk
        std::string file;   // named by the fatal error
        bool removed;       // a regular file there must be gone
    };
    const Case cases[] = {
        // A picture that cannot be written: /dev/full, or a disk that fills.
        {"--until 1 --shots " + dir + "/full-shots --at 0.5", "", dir + "/full-shots/sixbit-000.500s.png", false},
        {"--until 1 --shots " + dir + "/limited-shots --at 0.5", "ulimit -f 8; ",
         dir + "/limited-shots/sixbit-000.500s.png", true},
        // Frame hashes: /dev/full, a disk that fills mid-line, standard output
        // on a full disk.
        {"--until 1 --frame-hashes /dev/full", "", "/dev/full", false},
        {"--until 10 --frame-hashes " + dir + "/hashes", "ulimit -f 8; ", dir + "/hashes", true},
        {"--until 1 --frame-hashes - > /dev/full", "", "standard output", false},
    };
    for (const Case& c : cases) {
        RunResult run = play(c.options, c.limit);
        EXPECT_EQ(run.status, FATAL_EXIT_STATUS) << c.options << run.output;
        // Our words only: the libraries' own (libpng's "Write Error") stay out.
        EXPECT_EQ(run.output.find("libpng"), std::string::npos) << c.options << run.output;
        if (c.file != "standard output") {
            EXPECT_NE(run.output.find("Fatal Error: Cannot write:" + c.file + " at :"), std::string::npos)
                << c.options << run.output;
        }
        if (c.removed) {
            EXPECT_FALSE(exists(c.file)) << c.file << " was left behind";
        }
    }
    // What stood in the picture's place stays.
    EXPECT_EQ(run_command("test -L " + dir + "/full-shots/sixbit-000.500s.png").status, 0);
}

TEST(Outputs, ScreenshotFoldersAreMadeAndNamesCarryTheFramesTime) {
    std::string dir = scratch_dir("outputs-shots") + "/new/folder";
    // From 139 s, the first frame reaching 1 s and 2 s is the 139 s frame;
    // at 60 frames per second 139.01 s is first reached at 139.016 s.
    RunResult run = play("--start 139 --until 139.5 --shots " + dir + " --at 1,2,139.01");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(exists(dir + "/sixbit-139.000s.png"));
    EXPECT_TRUE(exists(dir + "/sixbit-139.016s.png"));
    EXPECT_FALSE(exists(dir + "/sixbit-001.000s.png"));
    EXPECT_EQ(run_command("ls " + dir + " | wc -l").output, "2\n");

    run = play("--until 1 --shots /dev/null/shots --at 0.5");
    EXPECT_EQ(run.status, FATAL_EXIT_STATUS) << run.output;
    EXPECT_NE(run.output.find("Fatal Error: Cannot create folder:/dev/null/shots at :0.000000"), std::string::npos)
        << run.output;
}

TEST(Outputs, ScreenshotTimesTheRunNeverReachesFail) {
    std::string dir = scratch_dir("outputs-unreached");
    // At or after the end: refused before the show.
    for (const char* options : {"--until 2 --at 2", "--at 185", "--at 1,200"}) {
        RunResult run = play(std::string(options) + " --shots " + dir);
        EXPECT_EQ(run.status, 2) << options << run.output;
        EXPECT_NE(run.output.find("--at needs times before the end of the show"), std::string::npos) << run.output;
    }
    // A show quit before them: the report, then the times not reached.
    run_command("printf '30 escape\\n' > " + dir + "/keys");
    RunResult run = play("--shots " + dir + " --at 0.25,1,2.5 --keys " + dir + "/keys");
    EXPECT_EQ(run.status, FATAL_EXIT_STATUS) << run.output;
    EXPECT_NE(run.output.find("30 Frames rendered in 0.500000 secs."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Fatal Error: Screenshot time not reached:1,2.5 at :"), std::string::npos)
        << run.output;
    EXPECT_TRUE(exists(dir + "/sixbit-000.250s.png"));
}

}  // namespace
