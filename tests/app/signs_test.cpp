// What the on-screen signs say: the clock's words and the sign for each
// change a viewer makes.
#include <string>

#include "app/signs.h"
#include "core/controls.h"
#include "support/test_support.h"

namespace {

// Times are in microseconds (100000 is 0.1 s), and tenths are cut down, not rounded: 184983333 is
// 184.983 s and shows as 3:04.9, while 99999 still shows 0:00.0. A negative time shows as zero.
TEST(Signs, ClockTextIsMinutesSecondsAndTenthsCutDown) {
    const struct {
        std::int32_t time;
        const char* text;
    } cases[] = {
        {0, "0:00.0"},          {99999, "0:00.0"},     {100000, "0:00.1"},    {61500000, "1:01.5"},
        {140000000, "2:20.0"},  {184983333, "3:04.9"}, {185000000, "3:05.0"}, {-5, "0:00.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(clock_text(c.time), c.text) << c.time;
}

TEST(Signs, EachChangeHasItsSignAndASeekComesFirst) {
    const Scene scenes[] = {{0, "Twirls"}, {seconds(135), "3D plane"}};
    // The first five fields, as the cases below set them, are paused, muted, left volume, right
    // volume and seek count.
    const ControlState before = {false, false, 80, 80, 3, seconds(50)};
    // Copies `before` and applies one change, so each case differs from `before` only in what its
    // lambda sets.
    auto with = [&](auto change) {
        ControlState now = before;
        change(now);
        return now;
    };
    struct Case {
        const char* what;
        ControlState now;
        SeekRecord seek;
        bool shown;
        int symbol;
        std::string text;
    };
    // Its count of 3 equals `before`'s seek count, so it does not read as a new seek. Cases that
    // raise the count to 4 or 5 pair that count with a record of the same number.
    const SeekRecord old_seek = {3, CMD_SEEK_FORWARD, seconds(40)};
    // A seek's sign names its target time, and a next-scene seek adds the scene's name on a second
    // line. In "seek and pause", the seek's sign wins over the pause.
    const Case cases[] = {
        {"nothing", before, old_seek, false, 0, ""},
        {"paused", with([](ControlState& s) { s.paused = true; }), old_seek, true, SIGN_PAUSED, ""},
        {"muted", with([](ControlState& s) { s.muted = true; }), old_seek, true, SIGN_MUTED, "Muted"},
        {"louder", with([](ControlState& s) { s.volume_left = s.volume_right = 90; }), old_seek, true, SIGN_VOLUME,
         "Volume 90"},
        {"unbalanced", with([](ControlState& s) { s.volume_left = 90, s.volume_right = 70; }), old_seek, true,
         SIGN_VOLUME, "Volume 90/70"},
        {"on", with([](ControlState& s) { s.seek_count = 4; }), {4, CMD_JUMP_FORWARD, seconds(60.5)}, true,
         SIGN_SEEK_FORWARD, "1:00.5"},
        {"back", with([](ControlState& s) { s.seek_count = 4; }), {4, CMD_SEEK_BACK_LONG, seconds(12)}, true,
         SIGN_SEEK_BACK, "0:12.0"},
        {"scene", with([](ControlState& s) { s.seek_count = 4; }), {4, CMD_NEXT_SCENE, seconds(135)}, true,
         SIGN_SEEK_FORWARD, "2:15.0\n3D plane"},
        {"seek and pause", with([](ControlState& s) { s.seek_count = 5, s.paused = true; }),
         {5, CMD_SEEK_BACK, seconds(45)}, true, SIGN_SEEK_BACK, "0:45.0"},
    };
    for (const Case& c : cases) {
        // The 2 is the number of entries in `scenes`.
        SignWanted got = sign_for_change(before, c.now, c.seek, scenes, 2);
        EXPECT_EQ(got.shown, c.shown) << c.what;
        // When no sign is wanted, its symbol and text are not checked.
        if (!c.shown) continue;
        EXPECT_EQ(got.symbol, c.symbol) << c.what;
        EXPECT_EQ(got.text, c.text) << c.what;
    }

    // From paused and muted: resuming shows the play sign, unmuting the level.
    ControlState paused_muted = with([](ControlState& s) { s.paused = true, s.muted = true; });
    // Only the pause is lifted and mute stays on, so the play sign is shown, not a mute or volume
    // sign.
    EXPECT_EQ(sign_for_change(paused_muted, with([](ControlState& s) { s.muted = true; }), old_seek, scenes, 2).symbol,
              SIGN_PLAYING);
    // Going from muted back to `before` shows the volume sign with its level, 80.
    SignWanted unmuted = sign_for_change(with([](ControlState& s) { s.muted = true; }), before, old_seek, scenes, 2);
    EXPECT_EQ(unmuted.symbol, SIGN_VOLUME);
    EXPECT_EQ(unmuted.level, 80);
    EXPECT_EQ(unmuted.text, "Volume 80");
}

TEST(Signs, TheScreenshotKeyNamesItsPictureOrSaysWhyThereIsNone) {
    const std::string dir = scratch_dir("screenshot-key");
    set_screenshot_dir(dir);
    // Each save takes the next number in the folder, starting from 001.
    ScreenshotSaved first = save_screenshot();
    ScreenshotSaved second = save_screenshot();
    EXPECT_TRUE(first.saved && second.saved);
    EXPECT_EQ(first.name, "sixbit-shot-001.png");
    EXPECT_EQ(second.name, "sixbit-shot-002.png");
    EXPECT_EQ(run_command("test -s " + dir + "/sixbit-shot-002.png").status, 0);
    SignWanted saved = screenshot_sign(second);
    EXPECT_EQ(saved.symbol, SIGN_SCREENSHOT);
    EXPECT_EQ(saved.text, "sixbit-shot-002.png");

    // The next name is a link into a folder that is not there.
    run_command("ln -s " + dir + "/missing/shot.png " + dir + "/sixbit-shot-003.png");
    // The next name, 003, is a link whose folder is missing, so this save fails.
    ScreenshotSaved failed = save_screenshot();
    EXPECT_FALSE(failed.saved);
    // `test -e` gives status 1, showing the failed save created no folder.
    EXPECT_EQ(run_command("test -e " + dir + "/missing").status, 1);
    SignWanted said = screenshot_sign(failed);
    EXPECT_EQ(said.symbol, SIGN_SCREENSHOT_FAILED);
    EXPECT_EQ(said.text, "No screenshot:\ncannot write sixbit-shot-003.png");
}

}  // namespace
