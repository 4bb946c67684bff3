// Scrubbing the real show from keys files: where seeks end the show, the
// frames after a seek against those of a later start, the pause holding
// picture and music, and the time overlay kept out of the show's pictures.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_hashes.h"
#include "core/music.h"
#include "support/test_support.h"

namespace {

struct Frame {
    std::int32_t time;
    std::string hash;
    bool operator==(const Frame&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Frame& f) { return out << f.time << " " << f.hash; }

struct ShowRun {
    int status = -1;
    std::string output;
    std::vector<Frame> frames;
    std::string music;  // "samples hash", empty without music
};

std::string write_keys(const std::string& name, const std::string& lines) {
    std::string path = scratch_dir("scrub-" + name) + "/keys";
    std::ofstream(path) << lines;
    return path;
}

// Plays the show on the fixed step at 60 frames per second and reads its
// frame hashes. `program` is the headless program unless a window is asked for.
// CTest runs each test in a process of its own, side by side, so the scratch
// folder carries the test's name as well as the run's number.
ShowRun play(const std::string& options, const std::string& program = headless_program_path()) {
    static int runs = 0;
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string hashes = scratch_dir("scrub-" + test + "-" + std::to_string(runs++)) + "/hashes";
    ShowRun run;
    RunResult result = run_command(program + " --fixed-fps 60 --no-menu --data " + data_dir() + " --frame-hashes " +
                                   hashes + " " + options);
    run.status = result.status;
    run.output = result.output;
    std::ifstream in(hashes);
    std::string word;
    while (in >> word) {
        if (word == "frame") {
            long k;
            Frame f;
            in >> k >> f.time >> f.hash;
            run.frames.push_back(f);
        } else if (word == "music") {
            std::string samples, hash;
            in >> samples >> hash;
            run.music = samples + " " + hash;
        }
    }
    return run;
}

std::vector<Frame> slice(const std::vector<Frame>& frames, std::size_t from, std::size_t count) {
    if (from >= frames.size()) return {};
    return std::vector<Frame>(frames.begin() + static_cast<long>(from),
                              frames.begin() + static_cast<long>(std::min(frames.size(), from + count)));
}

TEST(Scrub, SeeksMoveTheShowsEndAsTheKeysFileExamplesSay) {
    // At 60 frames per second until 20 s: frame 300 would play at 5 s.
    struct Case {
        const char* keys;
        const char* report;
    };
    const Case cases[] = {
        {"300 right\n", "900 Frames rendered in 20.000000 secs.\n60.000004 FPS\n"},    // to 10 s, 600 frames more
        {"300 left\n", "1500 Frames rendered in 20.000000 secs.\n60.000000 FPS\n"},    // to 0 s, 1,200 frames more
        {"600 escape\n", "600 Frames rendered in 10.000000 secs.\n60.000000 FPS\n"},
        {"300 page down\n", "300 Frames rendered in 20.000000 secs.\n60.000000 FPS\n"},  // to 35 s: past the end
        {"300 home\n", "1500 Frames rendered in 20.000000 secs.\n60.000000 FPS\n"},
    };
    // The rate is the frames over the time they played, 1/60 s each on this
    // clock, in the report's single precision (900 x (1 / 15) is 60.000004).
    for (const Case& c : cases) {
        std::string keys = write_keys("examples", c.keys);
        RunResult run = run_command(headless_program_path() + " --fixed-fps 60 --until 20 --no-menu -nosound --data " +
                                    data_dir() + " --keys " + keys);
        EXPECT_EQ(run.status, 0) << c.keys << run.output;
        EXPECT_NE(run.output.find(c.report), std::string::npos) << c.keys << run.output;
    }
}

TEST(Scrub, FramesAfterASeekAreThoseOfALaterStart) {
    // A run from `start` takes `keys`; from frame `first` on, its next 60
    // frames must be those of --start `target`, demo times included.
    struct Case {
        double start;
        const char* keys;
        std::size_t first;
        const char* target;
    };
    const Case cases[] = {
        {0, "300 page down\n", 300, "35"},          // forward 30 s
        {130, "60 right\n", 60, "136"},              // forward into the 3D plane
        {150, "60 left\n", 60, "146"},               // back inside the 3D plane
        {150, "60 page up\n", 60, "121"},            // back 30 s, out of it
        {60, "60 home\n", 60, "0"},                  // back to the start
        // Paused, one step back (from 140.983 s, minus a frame, in whole
        // milliseconds), resumed: the held frame and the ones after it.
        {140, "60 p\n61 ,\n62 p\n", 61, "140.966"},
    };
    for (const Case& c : cases) {
        std::string keys = write_keys("seek", c.keys);
        // Long enough to reach the key and a second past the target.
        double until = std::max(c.start + c.first / 60.0 + 0.5, std::stod(c.target) + 1.5);
        char options[96];
        std::snprintf(options, sizeof options, "-nosound --start %g --until %g --keys ", c.start, until);
        ShowRun scrubbed = play(options + keys);
        ShowRun started = play(std::string("-nosound --until ") + std::to_string(std::stod(c.target) + 1) + " --start " +
                           c.target);
        ASSERT_EQ(scrubbed.status, 0) << scrubbed.output;
        ASSERT_EQ(started.frames.size(), 60u) << started.output;
        EXPECT_EQ(slice(scrubbed.frames, c.first, 60), started.frames) << c.keys << "from " << c.start;
    }
}

// The music a run's hashes should hold: the sample track played from
// `segments`, each (frames, first sample or -1 to go on, silent).
struct Segment {
    int frames;
    std::int64_t from_sample;
    bool silent;
};
std::string expected_music(const std::vector<Segment>& segments) {
    std::ifstream in(data_dir() + "/" + SOUND_FILE, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::copy(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), SOUND_BYTES), sound_buffer);
    music_seek(0);
    std::uint64_t hash = 1469598103934665603ull;
    std::int64_t frame = 0, samples = 0;
    for (const Segment& s : segments) {
        if (s.from_sample >= 0) music_seek(s.from_sample);
        for (int i = 0; i < s.frames; ++i, ++frame) {
            std::vector<std::int16_t> out(static_cast<std::size_t>((frame + 1) * 44100 / 60 - frame * 44100 / 60), 0);
            if (!s.silent) music_render(out.data(), static_cast<int>(out.size()));
            hash = fnv1a64(out.data(), out.size() * 2, hash);
            samples += static_cast<std::int64_t>(out.size());
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "%lld %016llx", static_cast<long long>(samples),
                  static_cast<unsigned long long>(hash));
    return text;
}

TEST(Scrub, PauseHoldsThePictureAndTheMusicAndSeeksMoveTheMusic) {
    // Paused before frame 300 and resumed before frame 400: frames 300-399
    // show frame 299 again, in silence; then the show goes on from 5 s, its
    // picture and its music where they stopped.
    ShowRun plain = play("--until 10");
    ShowRun held = play("--until 10 --keys " + write_keys("pause", "300 p\n400 p\n"));
    ASSERT_EQ(plain.frames.size(), 600u) << plain.output;
    ASSERT_EQ(held.frames.size(), 700u) << held.output;
    for (std::size_t k = 300; k < 400; ++k) EXPECT_EQ(held.frames[k], plain.frames[299]) << "frame " << k;
    EXPECT_EQ(slice(held.frames, 400, 300), slice(plain.frames, 300, 300));
    EXPECT_EQ(held.music, expected_music({{300, 0, false}, {100, -1, true}, {300, -1, false}}));

    // A seek to 10 s before frame 300: the music goes on from 10 s's sample.
    ShowRun seeked = play("--until 20 --keys " + write_keys("seek-music", "300 right\n"));
    EXPECT_EQ(seeked.music, expected_music({{300, 0, false}, {600, 441000, false}}));
}

TEST(Scrub, TheOverlayAndTheSignsAreNeverInTheShowsPictures) {
    // In a window (SDL's dummy driver draws into memory), the overlay shown
    // over most of the run, through a pause and a seek, with the signs of
    // the pause, the seek, mute and the volume: the frames and the
    // screenshots are those of the same scrubbing without Tab, M and + in a
    // window, and its frames those of the headless program, which draws
    // nothing over anything.
    std::string with_dir = scratch_dir("scrub-overlay-shots");
    std::string without_dir = scratch_dir("scrub-no-overlay-shots");
    const std::string keys = "20 p\n40 p\n100 right\n";
    auto options = [&](const std::string& dir, const std::string& keys_file) {
        return "SDL_VIDEODRIVER=dummy " + program_path() + " -nosound --until 8 --scale 2 --keys " + keys_file +
               " --shots " + dir + " --at 0.5,1,7";
    };
    ShowRun with = play("", options(with_dir, write_keys("overlay", "10 tab\n12 m\n30 button 16\n" + keys)));
    ShowRun without = play("", options(without_dir, write_keys("no-overlay", keys)));
    ShowRun headless = play("-nosound --until 8 --keys " + write_keys("headless", keys));
    ASSERT_EQ(with.status, 0) << with.output;
    EXPECT_EQ(with.output.find("no time overlay"), std::string::npos) << with.output;
    ASSERT_GT(with.frames.size(), 100u);
    EXPECT_EQ(with.frames, without.frames);
    EXPECT_EQ(without.frames, headless.frames);
    // After the pause, the seek at frame 100 goes to 6.333 s, so the first
    // frame reaching 7 s plays at 7.016 s, and its picture carries that time.
    for (const char* name : {"/sixbit-000.500s.png", "/sixbit-001.000s.png", "/sixbit-007.016s.png"}) {
        std::ifstream a(with_dir + name, std::ios::binary), b(without_dir + name, std::ios::binary);
        std::string with_png((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
        std::string without_png((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
        ASSERT_GT(with_png.size(), 1000u) << name;
        EXPECT_EQ(with_png, without_png) << name;
    }
}

}  // namespace
