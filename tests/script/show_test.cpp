// The show's script: its shape, its records, and the whole show played
// headless on the fixed-step clock.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/player.h"
#include "core/profiler.h"
#include "effects/background_zoom.h"
#include "effects/combine.h"
#include "effects/copy.h"
#include "effects/crossfade.h"
#include "effects/fades.h"
#include "effects/paladjust.h"
#include "effects/plane3d.h"
#include "effects/swarm.h"
#include "effects/tile_effects.h"
#include "effects/zoomrotator.h"
#include "script/show.h"
#include "support/test_support.h"

namespace {

// The show's track list ends with a null pointer; the tracks before it are gathered so they can be
// counted and indexed.
std::vector<TimelineEntry*> tracks() {
    std::vector<TimelineEntry*> out;
    for (TimelineEntry** t = show_track_list(); *t != nullptr; ++t) out.push_back(*t);
    return out;
}

// A track ends at an entry whose init_time is END_OF_TRACK. That entry is not counted, so the
// result is the number of real entries.
int length(const TimelineEntry* track) {
    int n = 0;
    while (track[n].init_time != END_OF_TRACK) ++n;
    return n;
}

TEST(ShowScript, ShapeOfTheTracks) {
    auto list = tracks();
    std::vector<int> lengths;
    for (TimelineEntry* t : list) lengths.push_back(length(t));
    // Eleven tracks, holding 200 entries in all; the first, 79 long, is the background.
    EXPECT_EQ(lengths, (std::vector<int>{79, 46, 17, 7, 3, 1, 1, 1, 37, 5, 3}));

    for (std::size_t t = 0; t < list.size(); ++t) {
        for (int i = 0; i < length(list[t]); ++i) {
            const TimelineEntry& e = list[t][i];
            // Every entry is expected to start with init_time 0 and state 0.
            EXPECT_EQ(e.init_time, 0);
            EXPECT_EQ(e.state, 0);
            EXPECT_LT(e.start, e.end) << "track " << t << " entry " << i;
            if (i > 0) {
                // Entries on one track may touch but never overlap: each starts at or after the
                // end of the one before it.
                EXPECT_GE(e.start, list[t][i - 1].end) << "track " << t << " entry " << i;
            }
        }
    }
    const TimelineEntry* background = list[0];
    // Along the background track, each entry crossfades into the next: its src2 is the next
    // entry's src1, and it ends exactly where the next one starts.
    for (int i = 0; i + 1 < 79; ++i) {
        EXPECT_EQ(background[i].src2, background[i + 1].src1) << i;
        EXPECT_EQ(background[i].end, background[i + 1].start) << i;
        EXPECT_EQ(background[i].dst, 196);
    }
    // Times are exact microseconds.
    EXPECT_EQ(list[1][1].end, 4994000);
    EXPECT_EQ(list[8][36].end, 1999000000);
    EXPECT_EQ(list[0][78].end, 180000000);
    EXPECT_EQ(list[8][5].start, 28250000);
}

TEST(ShowScript, SourcesAreExactlyTheEightySevenFilePictures) {
    std::set<int> named;
    for (TimelineEntry* t : tracks()) {
        for (int i = 0; i < length(t); ++i) {
            for (int id : {t[i].src1, t[i].src2}) {
                // Only numbers 0 to 168, the file pictures, are gathered; work pictures and the -1
                // of "none" are left out, and dst is not looked at.
                if (id >= 0 && id < 169) named.insert(id);
            }
        }
    }
    std::set<int> expected;
    for (int id = 1; id <= 26; ++id) expected.insert(id);
    for (int id = 28; id <= 41; ++id) expected.insert(id);
    for (int id = 105; id <= 131; ++id) expected.insert(id);
    for (int id : {43, 73, 74, 87, 91, 92, 96, 102, 133, 135, 138, 139, 151, 152, 154, 156, 157, 158, 167, 168}) {
        expected.insert(id);
    }
    // 26 + 14 + 27 + 20 = 87.
    EXPECT_EQ(expected.size(), 87u);
    EXPECT_EQ(named, expected);
}

// The script is written with effect records: every entry's render has the
// name its record gives, and the report's rows come from the records that
// carry one, in the report's order after "Refresh".
TEST(ShowScript, EntriesAreNamedAndReportRowsComeFromTheRecords) {
    for (TimelineEntry* t : tracks()) {
        // effect_name gives "?" for a render that no record names, as the zoom_render check below
        // shows.
        for (int i = 0; i < length(t); ++i) EXPECT_STRNE(effect_name(t[i].render), "?") << i;
    }
    EXPECT_STREQ(effect_name(fadem_render), "Mask fade");
    EXPECT_STREQ(effect_name(CopyXfade_render), "Crossfade scroller");
    EXPECT_STREQ(effect_name(zoom_render), "?");  // an effect the script does not use
    // prepare_show builds profile_table. Row 0 is "Refresh", so the effect rows start at index 1.
    prepare_show();
    const struct {
        EffectRender render;
        const char* name;
    } rows[] = {{background_zoom_render, "Background zoom"}, {twirl_render, "Twirl"},
                {AddCombine_render, "Adding with clamping"}, {zoomrotator_render, "Zoomrotator"},
                {CopyXfade_render, "Crossfade Scrollers"},   {plane3d_render, "3D plane"}};
    for (int row = 0; row < 6; ++row) {
        // The row names come from the records and can differ from the effects' names: "Adding with
        // clamping" rather than "Add", and "Crossfade Scrollers" rather than "Crossfade scroller".
        EXPECT_EQ(profile_table[row + 1].key, profile_key(rows[row].render)) << row;
        EXPECT_STREQ(profile_table[row + 1].name, rows[row].name) << row;
    }
}

TEST(ShowScript, RecordsHoldTheirValuesAndAreShared) {
    auto list = tracks();
    // The params of a background entry point to its background-zoom record, so entries that name
    // the same record return the same pointer.
    auto zoom = [&](int i) { return static_cast<const BackgroundZoomParams*>(list[0][i].params); };
    const BackgroundZoomParams* z1 = zoom(0);
    EXPECT_EQ(z1->zoom1_from, 4.0f);
    EXPECT_EQ(z1->zoom1_to, -1.8f);
    EXPECT_EQ(z1->zoom2_from, 9.8f);
    EXPECT_EQ(z1->zoom2_to, 4.0f);
    EXPECT_EQ(z1->drift, 20.0f);
    EXPECT_EQ(z1->bright_from, 1.0f);
    EXPECT_EQ(z1->bright_to, 1.0f);
    EXPECT_EQ(zoom(4), z1);  // entries that name Z1 share one record
    const BackgroundZoomParams* z2 = zoom(5);
    EXPECT_EQ(z2->zoom1_to, -0.1f);
    EXPECT_EQ(z2->zoom2_from, 8.1f);
    EXPECT_EQ(z2->bright_from, 0.6f);
    const BackgroundZoomParams* z3 = zoom(43);
    EXPECT_EQ(z3->bright_from, 0.6f);
    EXPECT_EQ(z3->bright_to, 0.45f);
    // Entries 53 and 54 meet at a brightness of 0.45, so the brightness carries on unbroken across
    // the boundary between them.
    EXPECT_EQ(zoom(53)->bright_to, 0.45f);
    EXPECT_EQ(zoom(54)->bright_to, 0.6f);
    EXPECT_EQ(zoom(54)->bright_from, 0.45f);

    auto level = [&](int i) { return static_cast<const PaladjustParams*>(list[1][i].params); };
    // Entry 0 fades the level in from 0 to 1 and entry 1 fades it back out; entry 28 ends at 0.8,
    // where entry 29 starts.
    EXPECT_EQ(level(0)->from_level, 0.0f);
    EXPECT_EQ(level(0)->to_level, 1.0f);
    EXPECT_EQ(level(1)->from_level, 1.0f);
    EXPECT_EQ(level(1)->to_level, 0.0f);
    EXPECT_EQ(level(28)->to_level, 0.8f);
    EXPECT_EQ(level(29)->from_level, 0.8f);

    const auto* r1 = static_cast<const ZoomrotatorParams*>(list[2][7].params);
    // Entries 7 and 12 name the same record, so their params are one pointer.
    EXPECT_EQ(r1, list[2][12].params);
    EXPECT_EQ(r1->zoom_swing, 32.0f);
    EXPECT_EQ(r1->zoom_cycles, 5.0f);
    EXPECT_EQ(r1->angle_swing, 720.0f);
    EXPECT_EQ(r1->angle_cycles, 1.0f);

    const auto* w1 = static_cast<const CameraWaypoint*>(list[1][30].params);
    // These match the written record W1, position=4288.5083,3423.8762,-7471.815
    // rotation=-88,360,-324: x is the first position value, z the third, and rot_x the first
    // rotation value.
    EXPECT_EQ(w1->x, 4288.5083f);
    EXPECT_EQ(w1->z, -7471.815f);
    EXPECT_EQ(w1->rot_x, -88.0f);
    const auto* w10 = static_cast<const CameraWaypoint*>(list[1][39].params);
    EXPECT_EQ(w10->z, -12408.0f);
    EXPECT_EQ(w10->rot_z, 468.0f);

    const auto* s1 = static_cast<const SwarmParams*>(list[1][17].params);
    EXPECT_EQ(s1->count, 256);
    EXPECT_EQ(s1->damping, 0.999f);
    const auto* s2 = static_cast<const SwarmParams*>(list[4][2].params);
    EXPECT_EQ(s2->count, 1536);
    EXPECT_EQ(s2->radius_x, 64.0f);
    EXPECT_EQ(s2->rate_y, 0.3f);

    const auto* m1 = static_cast<const MaskParams*>(list[2][13].params);
    EXPECT_EQ(m1->rate_tl, 13);
    EXPECT_EQ(m1->rate_bl, 223);
    EXPECT_EQ(m1->rate_tr, 45);
    EXPECT_EQ(m1->rate_br, 24);

    const auto* c2 = static_cast<const CopyParams*>(list[8][34].params);
    EXPECT_EQ(c2->src_y0, 950);
    EXPECT_EQ(c2->src_y1, 1728);
    EXPECT_EQ(c2->src_move_y, 777.6f);

    const auto* x7 = static_cast<const WeightedCopyParams*>(list[9][1].params);
    // These match the written record X7. src=175,511,335,639 gives src_x0 175 and src_x1 335;
    // src_move=-319,-639 gives the two moves; weight=-1,0 begins with -1; and wave1=2,0.25 gives
    // amplitude 2 and frequency 0.25.
    EXPECT_EQ(x7->rectangle.src_x0, 175);
    EXPECT_EQ(x7->rectangle.src_x1, 335);
    EXPECT_EQ(x7->rectangle.src_move_x, -319.0f);
    EXPECT_EQ(x7->rectangle.src_move_y, -639.0f);
    EXPECT_EQ(x7->weight_start, -1.0f);
    EXPECT_EQ(x7->wave1_amplitude, 2.0f);
    EXPECT_EQ(x7->wave1_frequency, 0.25f);
    const auto* t2 = static_cast<const WeightedCopyParams*>(list[10][1].params);
    EXPECT_EQ(t2->rectangle.dst_y0, 111);
    EXPECT_EQ(t2->weight_start, 0.3f);
    EXPECT_EQ(t2->weight_change, 0.7f);
    const auto* x1 = static_cast<const WeightedCopyParams*>(list[8][0].params);
    // Entries 0 and 2 of track 8 share one record.
    EXPECT_EQ(x1, list[8][2].params);
    EXPECT_EQ(x1->rectangle.dst_x0, 16);
    EXPECT_EQ(x1->weight_change, 1.0f);
}

// The whole show, played by the real program.

std::string show_command(const std::string& options) {
    // The real program is run headless and without sound, reading the test data folder; the test's
    // options are appended at the end.
    return program_path() + " --headless -nosound --data " + data_dir() + " " + options;
}

// The seconds at which screenshots are taken, from 2 s to 182 s of the 185 s show.
const char* const MOMENTS = "2,12,27,46,60,80,100,125,140,160,170,179,182";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WholeShow, PlaysToTheEndDeterministically) {
    std::string first = scratch_dir("show-first");
    std::string second = scratch_dir("show-second");
    RunResult run = run_command(show_command("--fixed-fps 60 --shots " + first + " --at " + MOMENTS));
    // A run without --no-menu is expected to exit with status 1; each run below that passes
    // --no-menu expects 0.
    ASSERT_EQ(run.status, 1) << run.output;
    // 11100 frames is 185 s × 60 frames per second on the fixed step.
    EXPECT_NE(run.output.find("11100 Frames rendered in 185.000000 secs.\n60.000000 FPS\nTiming results (average):\n"),
              std::string::npos)
        << run.output;
    for (const char* row : {"Refresh ", "Background zoom ", "Twirl ", "Adding with clamping ", "Zoomrotator ",
                            "Crossfade Scrollers ", "3D plane "}) {
        std::size_t at = run.output.find(std::string("\n") + row);
        ASSERT_NE(at, std::string::npos) << row;
        // The three characters after a row's name are its first timing; "n/a" there means the
        // effect never ran.
        EXPECT_NE(run.output.substr(at + 1 + std::string(row).size(), 3), "n/a") << row << "never ran";
    }
    EXPECT_EQ(run.output.find("Fatal"), std::string::npos);
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos);

    RunResult again = run_command(show_command("--fixed-fps 60 --shots " + second + " --at " + MOMENTS));
    ASSERT_EQ(again.status, 1) << again.output;

    std::vector<std::string> pictures;
    std::stringstream moments(MOMENTS);
    for (std::string t; std::getline(moments, t, ',');) {
        char name[48];
        // Seconds are written with three decimals, zero-padded to seven characters: 2 gives
        // "/sixbit-002.000s.png", and 140 gives "/sixbit-140.000s.png".
        std::snprintf(name, sizeof name, "/sixbit-%07.3fs.png", std::stod(t));
        std::string a = read_file(first + name);
        ASSERT_FALSE(a.empty()) << name;
        // The same PNG bytes from both runs show that the fixed step makes every frame
        // deterministic.
        EXPECT_EQ(a, read_file(second + name)) << name << " differs between two runs";
        pictures.push_back(a);
        // Not blank: the picture band holds more than a handful of colours.
        RunResult colours = run_command("convert " + first + name +
                                        " -crop 320x128+0+56 -format %k info: 2>/dev/null");
        EXPECT_GT(std::atoi(colours.output.c_str()), 4) << name << " looks blank";
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            // Every pair of moments has to differ, so a show stuck on one picture fails.
            EXPECT_NE(pictures[i], pictures[j]) << "moments " << i << " and " << j << " look the same";
        }
    }
}

TEST(WholeShow, TwoFramesASecondCatchUpEntryByEntry) {
    RunResult run = run_command(show_command("--fixed-fps 2"));
    ASSERT_EQ(run.status, 1) << run.output;
    // 370 frames is 185 s × 2. Each frame covers half a second, so the player catches up through
    // the entries that fall between frames.
    EXPECT_NE(run.output.find("370 Frames rendered in 185.000000 secs."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos);
}

TEST(WholeShow, StartAtTheThreeDPlaneShowsItAtOnce) {
    std::string dir = scratch_dir("show-start");
    // Starts at 140 s and stops at 141 s, taking one shot at 140 s.
    RunResult run = run_command(show_command("--fixed-fps 60 --start 140 --until 141 --no-menu --shots " + dir +
                                             " --at 140"));
    ASSERT_EQ(run.status, 0) << run.output;
    // 60 frames from 140 s, none of them a catch-up frame.
    EXPECT_NE(run.output.find("60 Frames rendered in 141.000000 secs."), std::string::npos) << run.output;
    RunResult colours = run_command("convert " + dir + "/sixbit-140.000s.png -crop 320x128+0+56 -format %k info:");
    EXPECT_GT(std::atoi(colours.output.c_str()), 4);
}

TEST(WholeShow, LateStartGivesTheSameFramesWhateverMemoryHeld) {
    // The catch-up to 140 s runs effects that read work picture 188 before the
    // plane has drawn it. MALLOC_PERTURB_ makes glibc fill every new block
    // with the complement of its byte: the frames must not notice.
    std::string first;
    // Under glibc, a MALLOC_PERTURB_ of 0 leaves new blocks untouched and 165 fills them, so the
    // two runs start from different memory contents.
    for (const char* perturb : {"0", "165"}) {
        std::string dir = scratch_dir(std::string("show-perturb-") + perturb);
        RunResult run = run_command(std::string("MALLOC_PERTURB_=") + perturb + " " +
                                    show_command("--fixed-fps 60 --start 140 --until 141 --no-menu --shots " + dir +
                                                 " --at 140,140.5"));
        ASSERT_EQ(run.status, 0) << run.output;
        // Both shots are joined, so a difference in either one fails the comparison; the size
        // check catches shots that are missing.
        std::string frames = read_file(dir + "/sixbit-140.000s.png") + read_file(dir + "/sixbit-140.500s.png");
        ASSERT_GT(frames.size(), 1000u) << "perturb " << perturb;
        if (first.empty()) {
            first = frames;
        } else {
            EXPECT_EQ(frames, first) << "MALLOC_PERTURB_=" << perturb << " changes the frames";
        }
    }
}

// Quit and skip commands given to the real show from a keys file.
TEST(WholeShow, PendingQuitAndSkips) {
    std::string dir = scratch_dir("show-keys");
    // The keys file gives a frame number and a key: escape at frame 0 quits before any frame is
    // drawn.
    run_command("printf '0 escape\\n' > " + dir + "/quit");
    RunResult run = run_command(show_command("--fixed-fps 60 --no-menu --keys " + dir + "/quit"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("0 Frames rendered in 0.000000 secs."), std::string::npos) << run.output;

    // Nineteen skips of one second at 60 frames per second, before frames
    // 500, 1000, ... 9500: each takes 60 frames off the 11,100 of the show.
    run_command("for k in $(seq 500 500 9500); do echo \"$k space\"; done > " + dir + "/skips");
    run = run_command(show_command("--fixed-fps 60 --no-menu --keys " + dir + "/skips"));
    EXPECT_EQ(run.status, 0) << run.output;
    // 19 × 60 = 1140 frames skipped, and 11100 − 1140 = 9960; the clock still reaches 185 s.
    EXPECT_NE(run.output.find("9960 Frames rendered in 185.000000 secs."), std::string::npos) << run.output;
}

}  // namespace
