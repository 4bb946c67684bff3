// Recording the show to a video file through ffmpeg, checked with ffprobe.
#include <cstdlib>
#include <string>

#include "core/fatal.h"
#include "support/test_support.h"

namespace {

std::string quiet(const std::string& command) { return command + " 2>/dev/null"; }

long long to_number(const std::string& text) { return std::atoll(text.c_str()); }

TEST(Recording, LosslessRecordingHoldsEveryFrameAndItsMusic) {
    std::string dir = scratch_dir("record-mkv");
    RunResult run = run_command(program_path() + " --record " + dir + "/show.mkv --scale 1 --until 3 --no-menu" +
                                " --shots " + dir + " --at 0 --data " + data_dir());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("180 Frames rendered in 3.000000 secs."), std::string::npos) << run.output;

    // 3 s at 60 frames per second, and 3 s of music at 44,100 Hz.
    RunResult frames = run_command(quiet("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                         "stream=nb_read_frames -of csv=p=0 " + dir + "/show.mkv"));
    EXPECT_EQ(to_number(frames.output), 180);
    RunResult samples = run_command(quiet("ffmpeg -v error -i " + dir + "/show.mkv -map 0:a -f s16le - | wc -c"));
    EXPECT_EQ(to_number(samples.output), 3 * 44100 * 2);

    // The first frame is the screen of the first presented frame, pixel for pixel.
    RunResult first = run_command(quiet("ffmpeg -v error -i " + dir + "/show.mkv -map 0:v -frames:v 1 -f rawvideo "
                                        "-pix_fmt rgb24 - | md5sum"));
    RunResult shot = run_command(quiet("ffmpeg -v error -i " + dir + "/sixbit-000.000s.png -f rawvideo "
                                       "-pix_fmt rgb24 - | md5sum"));
    EXPECT_EQ(first.output.substr(0, 32), shot.output.substr(0, 32));
    EXPECT_NE(first.output.substr(0, 32), "d41d8cd98f00b204e9800998ecf8427e");  // not empty
}

TEST(Recording, Mp4StreamsLastAsLongAsTheShow) {
    std::string dir = scratch_dir("record-mp4");
    RunResult run = run_command(program_path() + " --record " + dir + "/show.mp4 --fixed-fps 30 --until 3 " +
                                "--no-menu --data " + data_dir());
    ASSERT_EQ(run.status, 0) << run.output;
    RunResult probe = run_command(quiet("ffprobe -v error -show_entries stream=codec_type,width,height,duration "
                                        "-of csv=p=0 " + dir + "/show.mp4"));
    // One line per stream: "video,1280,960,3.000000" and "audio,3.0xxxxx".
    double video_s = -1, audio_s = -1;
    std::size_t at = 0;
    while (at < probe.output.size()) {
        std::size_t end = probe.output.find('\n', at);
        std::string line = probe.output.substr(at, end - at);
        if (line.rfind("video,1280,960,", 0) == 0) video_s = std::atof(line.c_str() + 15);
        if (line.rfind("audio,", 0) == 0) audio_s = std::atof(line.c_str() + 6);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    EXPECT_NEAR(video_s, 3.0, 1.0 / 30) << probe.output;
    EXPECT_NEAR(audio_s, 3.0, 1.0 / 30) << probe.output;
}

TEST(Recording, ContainersThatCannotBeRecordedAreRefusedBeforeTheShow) {
    // Status 2 at once: no file made, no frame played.
    std::string dir = scratch_dir("record-refused");
    for (const std::string& path : {dir + "/show.gif", dir + "/show.unknown-extension", std::string("/dev/full")}) {
        RunResult run = run_command(program_path() + " --record '" + path + "' --until 1 --no-menu --data " +
                                    data_dir());
        EXPECT_EQ(run.status, 2) << path << run.output;
        EXPECT_NE(run.output.find("sixbit: cannot record to " + path + ": a recording is a .mp4 or .mov file"),
                  std::string::npos)
            << path << run.output;
        EXPECT_EQ(run.output.find("Frames rendered"), std::string::npos) << path << run.output;
        EXPECT_EQ(run_command("test -e '" + path + "' && test ! -c '" + path + "'").status, 1) << path;
    }
}

TEST(Recording, FilesThatCannotBeWrittenEndWithinSecondsWithFfmpegsReasonAndNoPartialFile) {
    // A full disk (/dev/full behind the name, or a file size limit), a missing
    // folder: each ends with the fatal error naming the file, status 3, well
    // within the time limit (a run that hangs is killed and fails), and no
    // partial file is left.
    std::string dir = scratch_dir("record-fail");
    run_command("ln -s /dev/full " + dir + "/full.mkv && ln -s /dev/full " + dir + "/full.mp4");
    struct Case {
        std::string path;
        const char* limit;   // a shell's ulimit before the run, or ""
        const char* reason;  // part of ffmpeg's own words
    };
    const Case cases[] = {
        {"/nonexistent-dir/show.mkv", "", "No such file or directory"},
        {dir + "/full.mkv", "", "No space left on device"},
        {dir + "/full.mp4", "", "No space left on device"},
        {dir + "/limited.mkv", "ulimit -f 1000; ", "File size limit exceeded"},
        {dir + "/limited.mp4", "ulimit -f 1000; ", "File size limit exceeded"},
    };
    for (const Case& c : cases) {
        RunResult run = run_command(std::string("(") + c.limit + "exec timeout -s KILL 60 " + program_path() +
                                    " --record '" + c.path + "' --overwrite --until 6 --no-menu --data " + data_dir() +
                                    ")");
        EXPECT_EQ(run.status, FATAL_EXIT_STATUS) << c.path << run.output;
        EXPECT_NE(run.output.find("\nffmpeg: "), std::string::npos) << c.path << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.path << run.output;
        EXPECT_NE(run.output.find("Fatal Error: Recording failed:" + c.path + " at :"), std::string::npos)
            << c.path << run.output;
        EXPECT_EQ(run.output.find("Frames rendered"), std::string::npos) << c.path << run.output;
        EXPECT_EQ(run_command("test -f '" + c.path + "'").status, 1) << c.path << " was left behind";
    }
}

TEST(Recording, AnExistingFileIsReplacedOnlyWhenToldAndNeverWhenReadOnly) {
    // As ffmpeg does without -y: status 2 before the show, the file as it was.
    std::string dir = scratch_dir("record-existing");
    const std::string path = dir + "/show.mkv";
    auto record = [&](const std::string& flag) {
        return run_command("timeout -s KILL 120 " + program_path() + " --record " + path + flag +
                           " --scale 1 --until 0.5 --no-menu --data " + data_dir());
    };
    ASSERT_EQ(run_command("echo earlier > " + path).status, 0);
    RunResult run = record("");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("sixbit: " + path + " exists already; --overwrite (or -y) replaces it"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Frames rendered"), std::string::npos) << run.output;
    EXPECT_EQ(run_command("grep -qx earlier " + path).status, 0) << "the file was changed";

    // A file nobody may write is kept, even for root, even when told.
    ASSERT_EQ(run_command("chmod a-w " + path).status, 0);
    run = record(" --overwrite");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("sixbit: " + path + " is read-only; it is not replaced"), std::string::npos)
        << run.output;
    EXPECT_EQ(run_command("grep -qx earlier " + path).status, 0) << "the read-only file was changed";

    ASSERT_EQ(run_command("chmod u+w " + path).status, 0);
    for (const char* flag : {" --overwrite", " -y"}) {
        run = record(flag);
        EXPECT_EQ(run.status, 0) << flag << run.output;
        RunResult frames = run_command(quiet("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                             "stream=nb_read_frames -of csv=p=0 " + path));
        EXPECT_EQ(to_number(frames.output), 30) << flag;
    }
}

TEST(Recording, AQuitSignalEndsARecordingThatFfmpegStoppedTaking) {
    // ffmpeg waits for ever to open a FIFO that no one reads, and takes no
    // frame meanwhile: the signal ends the run within seconds.
    std::string dir = scratch_dir("record-stuck");
    ASSERT_EQ(run_command("mkfifo " + dir + "/stuck.mkv").status, 0);
    // The signal comes a second after ffmpeg has started, when the first
    // frame waits for it; timeout passes it on once (--foreground: not to
    // the whole group as well, which would make it a second signal). Reading
    // the FIFO at the end lets an ffmpeg that was left waiting go.
    RunResult run = run_command("timeout --foreground -s KILL 60 " + program_path() + " --record " + dir +
                                "/stuck.mkv -y --no-menu --data " + data_dir() +
                                " & pid=$!; for i in $(seq 300); do pgrep -f '^ffmpeg .*" + dir + "/stuck.mkv' > /dev/null && break; "
                                "sleep 0.1; done; sleep 1; kill -TERM $pid; wait $pid; echo status=$?; timeout 5 cat " +
                                dir + "/stuck.mkv > /dev/null");
    EXPECT_NE(run.output.find("status=3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Fatal Error: Recording failed:" + dir + "/stuck.mkv at :"), std::string::npos)
        << run.output;
}

TEST(Recording, WebmHoldsVp9AndOpus) {
    std::string dir = scratch_dir("record-webm");
    RunResult run = run_command("timeout -s KILL 120 " + program_path() + " --record " + dir +
                                "/show.webm --scale 1 --until 1 --no-menu --data " + data_dir());
    ASSERT_EQ(run.status, 0) << run.output;
    RunResult probe = run_command(quiet("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + dir +
                                        "/show.webm"));
    EXPECT_EQ(probe.output, "vp9\nopus\n");
}

TEST(Recording, InterruptedRecordingIsAPlayableFileOfEveryFrameSent) {
    // Ctrl+C, and the terminal closing (SIGHUP), end the show as kill does.
    for (const char* signal_name : {"INT", "HUP"}) {
        std::string dir = scratch_dir(std::string("record-interrupted-") + signal_name);
        // The signal comes a second after the first progress line (the first
        // frame sent), however long start-up takes (under qemu, on a busy
        // machine).
        RunResult run = run_command(program_path() + " --record " + dir + "/show.mkv --scale 1 --no-menu --data " +
                                    data_dir() + " >" + dir + "/run.txt 2>&1 & pid=$!; for i in $(seq 600); do " +
                                    "grep -q 'frames/s' " + dir + "/run.txt && break; sleep 0.1; done; sleep 1; kill -" +
                                    signal_name + " $pid; wait $pid; echo status=$?; cat " + dir + "/run.txt");
        EXPECT_NE(run.output.find("status=0"), std::string::npos) << signal_name << run.output;
        std::size_t at = run.output.find("recorded ");
        ASSERT_NE(at, std::string::npos) << signal_name << run.output;
        long long sent = std::atoll(run.output.c_str() + at + 9);
        EXPECT_GT(sent, 0);
        EXPECT_LT(sent, 11100);  // stopped before the end
        RunResult frames = run_command(quiet("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                             "stream=nb_read_frames -of csv=p=0 " + dir + "/show.mkv"));
        EXPECT_EQ(to_number(frames.output), sent) << signal_name;
        RunResult samples =
            run_command(quiet("ffmpeg -v error -i " + dir + "/show.mkv -map 0:a -f s16le - | wc -c"));
        // The music may run up to 4096 samples ahead of the last frame sent.
        long long music = to_number(samples.output) / 2;
        EXPECT_GE(music, sent * 44100 / 60) << signal_name;
        EXPECT_LE(music, sent * 44100 / 60 + 4096) << signal_name;
    }
}

}  // namespace
