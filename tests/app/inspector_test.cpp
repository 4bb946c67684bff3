// The inspector's content: what the real show's pictures hold and its
// tracks play at chosen moments, the moving values of each effect's record
// (pinned values, and held to what the effects themselves draw with), and
// the headless inspector pictures, which leave every frame as it was.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/inspector.h"
#include "core/clock.h"
#include "core/controls.h"
#include "core/display.h"
#include "core/player.h"
#include "effects/combine.h"
#include "effects/copy.h"
#include "effects/fades.h"
#include "effects/background_zoom.h"
#include "effects/paladjust.h"
#include "effects/zoomrotator.h"
#include "pictures/slots.h"
#include "script/show.h"
#include "support/test_support.h"

namespace {

void present_screen() { present_frame(pixels32(get_picture(SCREEN_PICTURE))); }

// The real show, one frame played at `seconds` on the fixed step, then
// inspected.
class ShowAtMoment : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(chdir(data_dir().c_str()), 0);
        show = sixbit_show();
        init_display();
        show.prepare();
        init_pictures(show.tracks, show.file_name);
        player_setup({show.tracks, get_picture, present_screen, show.reset, 1000000 / 60, show.scenes,
                      show.scene_count, show.band_effect});
    }
    static void TearDownTestSuite() {
        show_from = 0;
        show_until = SHOW_LENGTH;
        release_pictures();
    }

    const Inspection& at(double seconds) {
        show.reset();
        const Inspector* inspector = inspector_setup(show, nullptr);
        show_from = static_cast<std::int32_t>(seconds * 1000) * 1000;
        show_until = show_from + 1000;  // one frame
        clock_use_fixed_step(60);
        clock_reset();
        run_timeline();
        return *inspector->inspect();
    }

    static const InspectedPicture* picture(const Inspection& in, int id) {
        for (const InspectedPicture& p : in.pictures) {
            if (p.id == id) return &p;
        }
        return nullptr;
    }

    static Show show;
};
Show ShowAtMoment::show;

TEST_F(ShowAtMoment, ThePlaneSceneLabelsEachPictureAndTrack) {
    const Inspection& in = at(140.0);
    EXPECT_EQ(in.time, 140000000);
    ASSERT_EQ(in.tracks.size(), 11u);

    // Track 1 draws the plane into 188 from the fire texture 167, track 2
    // fades it over the screen; tracks 3 to 9 wait.
    const InspectedTrack& plane = in.tracks[1];
    EXPECT_TRUE(plane.playing);
    EXPECT_EQ(plane.now.effect, "3D plane");
    EXPECT_EQ(plane.now.src1, 167);
    EXPECT_EQ(plane.now.dst, 188);
    EXPECT_EQ(plane.now.start, 139000000);
    EXPECT_EQ(plane.now.end, 141000000);
    EXPECT_EQ(plane.now.values.rfind("t 0.50  camera ", 0), 0u) << plane.now.values;
    ASSERT_EQ(plane.next.size(), 3u);
    EXPECT_EQ(plane.next[0].start, 141000000);
    EXPECT_EQ(in.tracks[2].now.effect, "Mask fade");
    EXPECT_TRUE(in.tracks[2].playing);
    EXPECT_FALSE(in.tracks[3].playing);
    EXPECT_EQ(in.tracks[3].now.start, 156000000);

    struct Case {
        int id;
        PictureState state;
        const char* holds;
    };
    const Case cases[] = {
        {188, PictureState::WRITTEN_NOW, "3D plane t1"},
        // The background, the mask fade and the text strip all draw the screen.
        {196, PictureState::WRITTEN_NOW, "Copy blending t10 +2"},
        {197, PictureState::LEFT, "Zoomrotator t2 to 135.00"},
        {198, PictureState::LEFT, "Blur t3 to 95.00"},
        {199, PictureState::UNUSED, "not drawn yet"},
        {167, PictureState::FILE, "gfx/palbig.pcx; fire: 3D plane t1"},
    };
    for (const Case& c : cases) {
        const InspectedPicture* p = picture(in, c.id);
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_EQ(p->state, c.state) << c.id;
        EXPECT_EQ(p->holds, c.holds) << c.id;
    }
    // The sixteen work pictures first, then the files the playing cues read.
    ASSERT_GE(in.pictures.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(in.pictures[i].id, 184 + i);
    const InspectedPicture* screen = picture(in, 196);
    EXPECT_FALSE(screen->clut);
    EXPECT_EQ(screen->words, pixels32(picture_slots[196]));
    const InspectedPicture* plane_picture = picture(in, 188);
    EXPECT_TRUE(plane_picture->clut);
    EXPECT_EQ(plane_picture->palette, picture_slots[188]->palette);
}

TEST_F(ShowAtMoment, APaletteFadeNamesThePictureItChangesAndTheScriptIsWhole) {
    const Inspection& in = at(4.5);
    const InspectedPicture* faded = picture(in, 73);
    ASSERT_NE(faded, nullptr);
    EXPECT_EQ(faded->holds, std::string(show.file_name(73)) + "; palette: Palette fade t1");
    EXPECT_EQ(in.tracks[1].now.values, "t 0.50  level 0.50");

    // Every entry of every track is on the strip, each effect named once.
    show.reset();
    std::size_t entries = 0;
    for (TimelineEntry** t = show.tracks; *t != nullptr; ++t) {
        for (const TimelineEntry* e = *t; e->init_time != END_OF_TRACK; ++e) ++entries;
    }
    EXPECT_EQ(in.script.size(), entries);
    EXPECT_EQ(in.effects.front(), "Background zoom");
    ASSERT_EQ(in.scenes.size(), static_cast<std::size_t>(show.scene_count));
    EXPECT_EQ(in.scenes[6].name, "3D plane");
    EXPECT_EQ(in.show_length, SHOW_LENGTH);
}

// Playing, paused, stepping and after a seek: each inspection is of the
// frame on the screen.
TEST_F(ShowAtMoment, FollowsPausesStepsAndSeeks) {
    show.reset();
    const Inspector* inspector = inspector_setup(show, nullptr);
    show_from = 140000000;
    show_until = SHOW_LENGTH;
    clock_use_fixed_step(60);
    clock_reset();
    devices.input = &INPUT_DOUBLE;
    clear_input();
    player_begin();
    ASSERT_TRUE(player_step());
    EXPECT_EQ(inspector->inspect()->time, 140000000);
    push_input(INPUT_KEY_DOWN, KEY_P);
    ASSERT_TRUE(player_step());
    ASSERT_TRUE(player_step());
    const std::int32_t held = inspector->inspect()->time;
    EXPECT_TRUE(inspector->inspect()->paused);
    ASSERT_TRUE(player_step());
    EXPECT_EQ(inspector->inspect()->time, held);
    push_input(INPUT_KEY_DOWN, KEY_PERIOD);  // one frame on
    ASSERT_TRUE(player_step());
    ASSERT_TRUE(player_step());
    // The next frame of the fixed step, 16 or 17 ms on.
    EXPECT_GT(inspector->inspect()->time, held);
    EXPECT_LE(inspector->inspect()->time, held + 17000);
    player_seek(80000000);
    ASSERT_TRUE(player_step());
    const Inspection* in = inspector->inspect();
    EXPECT_EQ(in->time, 80000000);
    EXPECT_EQ(in->tracks[1].now.effect, "Swarm");
    EXPECT_TRUE(in->tracks[1].playing);
    const InspectedPicture* trails = picture(*in, 198);
    ASSERT_NE(trails, nullptr);
    EXPECT_EQ(trails->holds, "Blur t3 +1");
    EXPECT_EQ(picture(*in, 188)->holds, "not drawn yet");
    devices.input = nullptr;
    paused = false;
}

// ---- the moving values, entry by entry

TimelineEntry entry_of(EffectRender render, double start, double end, int src1, int dst, void* params) {
    return {0, seconds(start), seconds(end), nullptr, render, nullptr, src1, -1, dst, params, 1};
}

TEST(CueValues, EachEffectsMovingValues) {
    BackgroundZoomParams zoom = {4.0f, -1.8f, 9.8f, 4.0f, 20.0f, 1.0f, 0.5f};
    PaladjustParams fade = {0.0f, 0.8f};
    ZoomrotatorParams rotator = {0.0f, 32.0f, 5.0f, 0.0f, 720.0f, 1.0f};
    WeightedCopyParams strip = {{0, 56, 159, 71, 0, 111, 159, 127, 0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.3f, 0, 0, 0, 0};
    CopyParams scroll = {0, 950, 159, 1728, 0, 0, 159, 127, 0.0f, 777.6f, 0.0f, 0.0f};
    TestPicture text(160, 128, DEPTH_CLUT), tall(160, 1729, DEPTH_CLUT), screen(160, 128, DEPTH_TRUECOLOR);
    picture_slots[127] = text;
    picture_slots[126] = tall;
    picture_slots[196] = screen;
    struct Case {
        TimelineEntry entry;
        double at;
        const char* values;
    };
    const Case cases[] = {
        // Halfway: zooms 4 -> -1.8 (folded above 1) and 9.8 -> 4, brightness 1 -> 0.5.
        {entry_of(background_zoom_render, 0, 5, 109, 196, &zoom), 2.5, "t 0.50  zoom 1.10 and 6.90  bright 0.75"},
        {entry_of(paladjust_render, 4, 5, 73, -1, &fade), 4.25, "t 0.25  level 0.20"},
        // After the end a palette fade holds its last level.
        {entry_of(paladjust_render, 4, 5, 73, -1, &fade), 5.5, "t 1.50  level 0.80"},
        {entry_of(zoomrotator_render, 50, 70, 107, 197, &rotator), 50, "t 0.00  zoom 32.00  angle 720.0 deg"},
        {entry_of(Copytrans_render, 0, 150, 127, 196, &strip), 75,
         "t 0.50  weight 0.15  from 0,56 to 0,111 size 160x16"},
        {entry_of(Copyadd_render, 67, 85, 126, 196, &scroll), 76, "t 0.50  from 0,1338 to 0,0 size 160x128"},
        // At the end only the source's last two rows are left to copy.
        {entry_of(Copyadd_render, 67, 85, 126, 196, &scroll), 85, "t 1.00  from 0,1727 to 0,0 size 160x2"},
        {entry_of(AddCombine_render, 0, 20, 196, 196, nullptr), 5, "t 0.25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cue_values(c.entry, seconds(c.at)), c.values) << c.values;
    }
    picture_slots[127] = picture_slots[126] = picture_slots[196] = nullptr;
}

// The mask fade's weights are the ones the effect draws: shadem writes them
// into a picture, its top left pixel the top left weight.
TEST(CueValues, MaskWeightsAreTheMaskTheEffectDraws) {
    MaskParams mask = {13, 223, 45, 24};
    TestPicture weights(160, 128, DEPTH_CLUT);
    const TimelineEntry e = entry_of(fadem_render, 135, 155, 188, 196, &mask);
    for (int ms = 0; ms < 20000; ms += 1370) {
        shadem_render(reinterpret_cast<EffectState>(&mask), nullptr, nullptr, weights, ms * 1000, e.end - e.start);
        const std::string values = cue_values(e, e.start + ms * 1000);
        const std::size_t at = values.find("mask ");
        ASSERT_NE(at, std::string::npos) << values;
        EXPECT_EQ(std::stoi(values.substr(at + 5)), weights.index(0, 0)) << values;
    }
}

// The zoomrotator's zoom and angle are the ones its view is turned by: the
// view's corner lies at zoom (cos, sin) of the angle from (32, 32), with the
// show's 3.14 for a half turn.
TEST(CueValues, ZoomAndAngleAreTheZoomrotatorsView) {
    ZoomrotatorParams rotator = {0.0f, 32.0f, 5.0f, 0.0f, 720.0f, 1.0f};
    const TimelineEntry e = entry_of(zoomrotator_render, 50, 70, 107, 197, &rotator);
    for (int ms = 0; ms < 20000; ms += 777) {
        const std::string values = cue_values(e, e.start + ms * 1000);
        float zoom = 0, angle = 0;
        ASSERT_EQ(std::sscanf(values.c_str(), "t %*f  zoom %f  angle %f deg", &zoom, &angle), 2) << values;
        const ZoomrotatorView view = zoomrotator_view(rotator, ms * 1000, e.end - e.start, 160, 128);
        // The angle is written to a tenth of a degree: at a zoom of 32 its
        // rounding moves the corner by 0.03 at most.
        const double a = angle / 180.0 * 3.14;
        EXPECT_NEAR(view.corner_u - 32.0, zoom * std::cos(a), 0.03) << values;
        EXPECT_NEAR(view.corner_v - 32.0, zoom * std::sin(a), 0.03) << values;
    }
}

// ---- headless inspector pictures

RunResult play(const std::string& options) {
    return run_command("exec timeout -s KILL 300 " + headless_program_path() +
                       " -nosound --fixed-fps 60 --no-menu --data " + data_dir() + " " + options);
}

std::string file_bytes(const std::string& path) { return run_command("od -An -tx1 -v '" + path + "' | tr -d ' \\n'").output; }

TEST(InspectorShots, WrittenAtTheirMomentsLeavingEveryFrameAsItWas) {
    const std::string dir = scratch_dir("inspector-shots");
    const RunResult plain = play("--start 139 --until 141 --frame-hashes " + dir + "/plain.txt --shots " + dir +
                                 "/plain --at 139.5,140.25");
    ASSERT_EQ(plain.status, 0) << plain.output;
    const RunResult inspected =
        play("--start 139 --until 141 --frame-hashes " + dir + "/inspected.txt --shots " + dir + "/inspected --at 139.5,140.25" +
             " --inspect-shots " + dir + "/views --scale 3");
    ASSERT_EQ(inspected.status, 0) << inspected.output;
    EXPECT_EQ(file_bytes(dir + "/inspected.txt"), file_bytes(dir + "/plain.txt"));
    for (const char* shot : {"sixbit-139.500s.png", "sixbit-140.250s.png"}) {
        EXPECT_EQ(file_bytes(dir + "/inspected/" + shot), file_bytes(dir + "/plain/" + shot)) << shot;
    }
    // 960x720 PNG pictures of the inspector at those frames.
    for (const char* view : {"sixbit-inspector-139.500s.png", "sixbit-inspector-140.250s.png"}) {
        const std::string path = dir + "/views/" + view;
        EXPECT_EQ(run_command("file -b '" + path + "'").output.substr(0, 32), "PNG image data, 960 x 720, 8-bit") << view;
    }
}

// The window with the inspector open from the start (on SDL's dummy
// driver): its frames and screenshots are the headless program's.
TEST(InspectorShots, AWindowWithTheInspectorOpenShowsTheSameFrames) {
    const std::string dir = scratch_dir("inspector-window");
    const std::string common = " -nosound --fixed-fps 60 --no-menu --data " + data_dir() + " --start 154 --until 156";
    const RunResult headless = run_command(headless_program_path() + common + " --frame-hashes " + dir +
                                           "/headless.txt --shots " + dir + "/headless --at 155");
    ASSERT_EQ(headless.status, 0) << headless.output;
    const RunResult window = run_command("SDL_VIDEODRIVER=dummy " + program_path() + common + " --inspector --frame-hashes " +
                                         dir + "/window.txt --shots " + dir + "/window --at 155");
    ASSERT_EQ(window.status, 0) << window.output;
    EXPECT_EQ(file_bytes(dir + "/window.txt"), file_bytes(dir + "/headless.txt"));
    EXPECT_EQ(file_bytes(dir + "/window/sixbit-155.000s.png"), file_bytes(dir + "/headless/sixbit-155.000s.png"));
}

// A recording made with the inspector's pictures is the recording made
// without them, frame for frame.
TEST(InspectorShots, RecordingsHoldTheSameFrames) {
    const std::string dir = scratch_dir("inspector-record");
    const std::string common = program_path() + " --scale 1 --start 70 --until 71 --no-menu --data " + data_dir();
    ASSERT_EQ(run_command(common + " --record " + dir + "/plain.mkv").status, 0);
    ASSERT_EQ(run_command(common + " --record " + dir + "/inspected.mkv --inspect-shots " + dir + " --at 70.5").status, 0);
    auto frames = [&](const std::string& file) {
        return run_command("ffmpeg -v error -i " + dir + "/" + file + " -map 0:v -f framemd5 - 2>/dev/null | grep -v '^#'")
            .output;
    };
    const std::string plain = frames("plain.mkv");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 60);
    EXPECT_EQ(frames("inspected.mkv"), plain);
    EXPECT_EQ(run_command("test -s " + dir + "/sixbit-inspector-070.500s.png").status, 0);
}

TEST(InspectorShots, TimesNotReachedAndMissingTimesFail) {
    const std::string dir = scratch_dir("inspector-shots-missed");
    // Escape before the moment comes.
    run_command("echo '5 escape' > " + dir + "/keys");
    const RunResult missed = play("--start 139 --until 140 --keys " + dir + "/keys --inspect-shots " + dir + " --at 139.5");
    EXPECT_EQ(missed.status, FATAL_EXIT_STATUS);
    EXPECT_NE(missed.output.find("Fatal Error: Screenshot time not reached:139.5 at :"), std::string::npos)
        << missed.output;
    const RunResult no_times = play("--until 1 --at 0.5");
    EXPECT_EQ(no_times.status, 2);
    EXPECT_NE(no_times.output.find("--at needs --shots DIR or --inspect-shots DIR"), std::string::npos);
}

}  // namespace
