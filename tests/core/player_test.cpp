// The frame loop against a scripted clock, an input double and effects that
// record their calls: playing, catching up, the reset, and pausing, stepping
// and seeking with the music following.
#include <algorithm>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/controls.h"
#include "core/music.h"
#include "core/player.h"
#include "support/test_support.h"

namespace {

// The clock: each presented frame moves it on by the next step.
std::uint32_t now_ms = 0;
std::vector<std::uint32_t> frame_steps;  // the last one repeats
std::size_t frame_index = 0;

std::uint32_t scripted_ticks() { return now_ms; }
void scripted_frame() {
    now_ms += frame_steps[frame_index < frame_steps.size() ? frame_index : frame_steps.size() - 1];
    ++frame_index;
}
const TickSource SCRIPTED = {scripted_ticks, scripted_frame};

struct Call {
    char what;  // 'i'nit, 'r'ender, 'd'one
    int entry;
    std::int32_t elapsed;
    std::int32_t duration;
    std::int32_t frame_time;
};
std::vector<Call> calls;
int init_failures_left = 0;

EffectState record_init(void* params, Bitmap*, Bitmap*, std::int32_t duration) {
    int entry = *static_cast<int*>(params);
    if (init_failures_left > 0) {
        --init_failures_left;
        calls.push_back({'i', entry, 0, duration, demo_time});
        return 0;
    }
    calls.push_back({'i', entry, 0, duration, demo_time});
    return entry + 100;
}
void record_render(EffectState state, Bitmap*, Bitmap*, Bitmap*, std::int32_t elapsed, std::int32_t duration) {
    calls.push_back({'r', static_cast<int>(state) - 100, elapsed, duration, demo_time});
}
void record_done(EffectState state) { calls.push_back({'d', static_cast<int>(state) - 100, 0, 0, demo_time}); }

int entry_ids[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TimelineEntry entry(int id, double start_s, double end_s) {
    return {0, seconds(start_s), seconds(end_s), record_init, record_render, record_done, -1, -1, -1,
            &entry_ids[id], 0};
}
constexpr TimelineEntry END = {END_OF_TRACK, 0, 0, nullptr, nullptr, nullptr, -1, -1, -1, nullptr, 0};

Bitmap* no_picture(std::int32_t) { return nullptr; }
int presents = 0;
void count_present() { ++presents; }

// Plays a track list from its start on the scripted clock.
std::int32_t play(TimelineEntry** list) {
    player_setup({list, no_picture, count_present, nullptr, 0, nullptr, 0, nullptr});
    return run_timeline();
}

// A stage that can seek: its reset puts the cursors back as the script's
// does, and counts.
int resets = 0;
void reset_tracks() {
    ++resets;
    player_reset();
}
std::int32_t play_seekable(TimelineEntry** list, std::int32_t frame_period, const Scene* scenes = nullptr,
                           int scene_count = 0) {
    player_setup({list, no_picture, count_present, reset_tracks, frame_period, scenes, scene_count, nullptr});
    return run_timeline();
}

// Keys taken before frames 0, 1, 2...: one per poll, 0 for none.
void press_before_frames(std::initializer_list<int> keys) {
    for (int key : keys) push_input(key != 0 ? INPUT_KEY_DOWN : 0, key);
}

// The audio device double: what pause was last told, and every call.
std::vector<int> audio_pauses;
void audio_open(AudioCallback) {}
void audio_pause(int paused) { audio_pauses.push_back(paused); }
void audio_close() {}
const AudioDevice AUDIO_DOUBLE = {audio_open, audio_pause, audio_close};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        init_failures_left = 0;
        now_ms = 0;
        frame_index = 0;
        frame_steps = {1000};
        presents = 0;
        show_from = 0;
        show_until = SHOW_LENGTH;
        clock_use_source(&SCRIPTED);
        clock_reset();
        devices.input = &INPUT_DOUBLE;
        clear_input();
        resets = 0;
        audio_pauses.clear();
        overlay_shown = false;
    }
    void TearDown() override {
        devices = {};
        show_from = 0;
    }
    std::vector<Call> of(char what) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }
    // The demo times of the renders, and of those of one entry.
    std::vector<std::int32_t> render_times(int only_entry = -1) const {
        std::vector<std::int32_t> out;
        for (const Call& c : of('r'))
            if (only_entry < 0 || c.entry == only_entry) out.push_back(c.frame_time);
        return out;
    }
};

TEST_F(PlayerTest, PendingQuitEndsTheShowBeforeTheFirstFrame) {
    TimelineEntry track[] = {entry(0, 0, 10), END};
    TimelineEntry* list[] = {track, nullptr};
    push_input(INPUT_KEY_DOWN, KEY_ESCAPE);
    EXPECT_EQ(play(list), 0);
    EXPECT_EQ(presents, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PlayerTest, EntryIsInitialisedOnceRenderedFromStartAndFinishedAtEnd) {
    frame_steps = {50};
    TimelineEntry track[] = {entry(0, 0.1, 0.3), entry(1, 0.3, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    play(list);

    auto inits = of('i');
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[0].entry, 0);
    EXPECT_EQ(inits[0].frame_time, 0);  // initialised as soon as it is current
    EXPECT_EQ(inits[0].duration, 200000);

    std::vector<std::int32_t> elapsed0;
    for (const Call& c : of('r'))
        if (c.entry == 0) {
            elapsed0.push_back(c.elapsed);
            EXPECT_EQ(c.duration, 200000);
        }
    EXPECT_EQ(elapsed0, (std::vector<std::int32_t>{0, 50000, 100000, 150000}));

    auto dones = of('d');
    ASSERT_EQ(dones.size(), 1u);  // the last entry outlives the show and is never finished
    EXPECT_EQ(dones[0].entry, 0);
    EXPECT_EQ(dones[0].frame_time, 300000);
    EXPECT_EQ(inits[1].frame_time, 300000);  // the next entry starts in the same frame
}

TEST_F(PlayerTest, TrackThatFellBehindCatchesUpOneEntryPerFrame) {
    // One long frame of 1 s passes three short entries at once.
    frame_steps = {1000, 10};
    TimelineEntry track[] = {entry(0, 0, 0.1), entry(1, 0.1, 0.2), entry(2, 0.2, 0.3), entry(3, 0.3, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    play(list);

    auto renders = of('r');
    std::vector<int> order;
    for (const Call& c : renders) order.push_back(c.entry);
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), (std::vector<int>{0, 1, 2, 3, 3}));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_GE(renders[i].elapsed, renders[i].duration) << "entry " << i;
        EXPECT_EQ(renders[i].frame_time, 1000000 + (i - 1) * 10000);
    }
    auto dones = of('d');
    ASSERT_EQ(dones.size(), 3u);
    EXPECT_EQ(dones[0].frame_time, 1000000);
    EXPECT_EQ(dones[1].frame_time, 1010000);
    EXPECT_EQ(dones[2].frame_time, 1020000);
}

TEST_F(PlayerTest, InitReturningZeroIsRetriedNextFrame) {
    init_failures_left = 2;
    TimelineEntry track[] = {entry(0, 2.5, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    play(list);
    auto inits = of('i');
    ASSERT_EQ(inits.size(), 3u);
    EXPECT_EQ(inits[0].frame_time, 0);
    EXPECT_EQ(inits[1].frame_time, 1000000);
    EXPECT_EQ(inits[2].frame_time, 2000000);
    EXPECT_EQ(of('r').front().frame_time, 3000000);
}

TEST_F(PlayerTest, EmptyTrackIsSkippedAndTracksPlayInListOrder) {
    TimelineEntry empty[] = {END};
    TimelineEntry first[] = {entry(0, 0, 500), END};
    TimelineEntry second[] = {entry(1, 0, 500), END};
    TimelineEntry* list[] = {empty, first, second, nullptr};
    play(list);
    auto renders = of('r');
    ASSERT_GE(renders.size(), 2u);
    EXPECT_EQ(renders[0].entry, 0);
    EXPECT_EQ(renders[1].entry, 1);
    EXPECT_EQ(list[0], empty);
}

TEST_F(PlayerTest, ShowStopsAt185SecondsAndSkipsAccumulateOnePerFrame) {
    TimelineEntry empty[] = {END};
    TimelineEntry* list[] = {empty, nullptr};
    EXPECT_EQ(play(list), 185);  // frames at 0, 1, ... 184 s
    EXPECT_EQ(presents, 185);

    SetUp();
    push_input(INPUT_KEY_DOWN, KEY_SPACE);
    push_input(INPUT_KEY_DOWN, KEY_SPACE);
    EXPECT_EQ(play(list), 183);
    EXPECT_EQ(show_start, -2000000);
}

TEST_F(PlayerTest, SkipShowsFromTheNextFrame) {
    TimelineEntry track[] = {entry(0, 0, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    push_input(INPUT_KEY_DOWN, KEY_SPACE);  // taken before the first frame
    play(list);
    auto renders = of('r');
    EXPECT_EQ(renders[0].frame_time, 0);
    EXPECT_EQ(renders[1].frame_time, 2000000);
}

TEST_F(PlayerTest, LaterStartPlaysEveryPassedEntryOnceInOrderBeforeTheFirstFrame) {
    TimelineEntry track[] = {entry(0, 0, 1), entry(1, 1, 2), entry(2, 2, 3), entry(3, 3, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    show_from = seconds(2.5);
    show_until = seconds(4.5);
    EXPECT_EQ(play(list), 2);  // frames at 2.5 and 3.5 s

    // Catching up as one very long first frame at 2.5 s would: entry 0, never
    // initialised, is passed (it holds no state for done to finish); every
    // later passed entry is initialised, rendered once with its whole
    // duration elapsed, and finished; nothing is presented until the first
    // frame.
    std::string order;
    for (const Call& c : calls) order += std::string(1, c.what) + std::to_string(c.entry) + " ";
    EXPECT_EQ(order, "i1 r1 d1 i2 r2 r2 d2 i3 r3 ");
    EXPECT_EQ(calls[1].elapsed, 1500000);
    EXPECT_EQ(calls[4].elapsed, 500000);
    // The first frame draws entry 2 at 2.5 s, the second finishes it at 3.5 s.
    EXPECT_EQ(calls[5].frame_time, 2500000);
    EXPECT_EQ(calls[5].elapsed, 500000);
    EXPECT_EQ(calls[6].frame_time, 3500000);
    EXPECT_EQ(presents, 2);
}

TEST_F(PlayerTest, ResetFinishesCurrentEntriesAndPlaysTheSameAgain) {
    TimelineEntry track[] = {entry(0, 0, 1.5), entry(1, 1.5, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    show_until = seconds(3);
    play(list);
    std::vector<Call> first = calls;
    ASSERT_EQ(list[0], &track[1]);

    calls.clear();
    player_reset();
    // Only the entry that still held a state is finished by the reset.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, 'd');
    EXPECT_EQ(calls[0].entry, 1);
    EXPECT_EQ(list[0], &track[0]);
    EXPECT_EQ(track[0].state, 0);
    EXPECT_EQ(track[1].state, 0);

    calls.clear();
    now_ms = 0;
    frame_index = 0;
    clock_reset();
    play(list);
    ASSERT_EQ(calls.size(), first.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].what, first[i].what) << i;
        EXPECT_EQ(calls[i].entry, first[i].entry) << i;
        EXPECT_EQ(calls[i].frame_time, first[i].frame_time) << i;
    }
}

TEST_F(PlayerTest, PauseHoldsTheFrameAndResumesWhereItStopped) {
    TimelineEntry track[] = {entry(0, 0, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    show_until = seconds(6);
    press_before_frames({0, 0, KEY_P, 0, KEY_P});
    // Frames 2 and 3 present the held screen; frame 4 plays 2 s, where the
    // pause began, and the show still plays every time up to its end.
    EXPECT_EQ(play_seekable(list, 250000), 8);
    EXPECT_EQ(presents, 8);
    EXPECT_EQ(render_times(), (std::vector<std::int32_t>{0, 1000000, 2000000, 3000000, 4000000, 5000000}));
    EXPECT_FALSE(paused);
}

TEST_F(PlayerTest, StepsMoveOneFramePeriodWhilePausedAndStepBackSeeks) {
    TimelineEntry track[] = {entry(0, 0, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    show_until = seconds(4);
    // Steps before pausing do nothing; paused before frame 2, two steps on,
    // one back, resumed before frame 6.
    press_before_frames({KEY_PERIOD, KEY_COMMA, KEY_P, KEY_PERIOD, KEY_PERIOD, KEY_COMMA, KEY_P});
    play_seekable(list, 250000);
    EXPECT_EQ(render_times(),
              (std::vector<std::int32_t>{0, 1000000, 2000000, 2250000, 2000000, 2250000, 3250000}));
    EXPECT_EQ(resets, 1);  // only the step back seeks
}

TEST_F(PlayerTest, SeeksCatchUpFromTheStartClampAtZeroAndEndPastTheEnd) {
    TimelineEntry track[] = {entry(0, 0, 3), entry(1, 3, 6), entry(2, 6, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    show_until = seconds(10);
    // Before frame 2 (which would play at 2 s) Right goes to 7 s; before
    // frame 4 (9 s) Left to 4 s; Page Up clamps at 0; Home goes to 0 too;
    // Page Down from 2 s goes past the end.
    press_before_frames({0, 0, KEY_RIGHT, 0, KEY_LEFT, KEY_PAGE_UP, KEY_HOME, KEY_PAGE_DOWN});
    EXPECT_EQ(play_seekable(list, 250000), 7);
    // Each seek catches up as a later start does (entry 1 at 7 s, passed, is
    // played once before entry 2), then the frame plays at the target.
    std::string renders;
    for (const Call& c : of('r')) renders += std::to_string(c.entry) + "@" + std::to_string(c.frame_time / 1000000) + " ";
    EXPECT_EQ(renders, "0@0 0@1 1@7 2@7 2@7 2@8 1@4 1@4 0@0 0@0 ");
    EXPECT_EQ(resets, 4);
    // The show ended as it does at its end: demo time reached is show_until.
    EXPECT_EQ(clock_now() - show_start, seconds(10));
}

TEST_F(PlayerTest, JumpsAndSceneKeysSeekAndARecordOfEachSeekIsKept) {
    TimelineEntry track[] = {entry(0, 0, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    const Scene scenes[] = {{0, "A"}, {seconds(10), "B"}, {seconds(20), "C"}, {seconds(40), "D"}};
    show_until = seconds(60);
    last_seek = {0, CMD_NONE, 0};
    // L and J jump 10 s from the next frame's time; N goes to the next
    // scene's start after the frame shown; Shift+N within 2 s of a scene's
    // start goes to the scene before, later to the scene's own start; N in
    // the last scene does nothing.
    press_before_frames({0, 0, KEY_L, KEY_J, KEY_N, KEY_N, KEY_SHIFT_N, 0, 0, KEY_SHIFT_N, KEY_N, KEY_N, KEY_N,
                         KEY_ESCAPE});
    play_seekable(list, 250000, scenes, 4);
    std::vector<std::int32_t> seconds_shown;
    for (std::int32_t t : render_times()) seconds_shown.push_back(t / 1000000);
    EXPECT_EQ(seconds_shown, (std::vector<std::int32_t>{0, 1, 12, 3, 10, 20, 10, 11, 12, 10, 20, 40, 41}));
    EXPECT_EQ(last_seek.count, 8);
    EXPECT_EQ(last_seek.command, CMD_NEXT_SCENE);
    EXPECT_EQ(last_seek.target, seconds(40));

    // Without scenes the scene keys do nothing; a step back is not a seek.
    SetUp();
    last_seek = {0, CMD_NONE, 0};
    show_until = seconds(5);
    press_before_frames({0, KEY_N, KEY_SHIFT_N, KEY_P, KEY_COMMA, KEY_ESCAPE});
    play_seekable(list, 250000);
    EXPECT_EQ(render_times(), (std::vector<std::int32_t>{0, 1000000, 2000000, 1750000}));
    EXPECT_EQ(last_seek.count, 0);
    EXPECT_EQ(resets, 1);
}

TEST_F(PlayerTest, PlayAndHoldCommandsOnlyActWhenTheyChangeSomething) {
    TimelineEntry track[] = {entry(0, 0, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    show_until = seconds(6);
    // Play while playing and hold while paused do nothing: the run is that of
    // P before frames 2 and 4.
    push_input(0, 0);
    push_input(INPUT_COMMAND, CMD_PLAY);
    push_input(INPUT_COMMAND, CMD_HOLD);
    push_input(INPUT_COMMAND, CMD_HOLD);
    push_input(INPUT_COMMAND, CMD_PLAY);
    EXPECT_EQ(play_seekable(list, 250000), 8);
    EXPECT_EQ(render_times(), (std::vector<std::int32_t>{0, 1000000, 2000000, 3000000, 4000000, 5000000}));
    EXPECT_FALSE(paused);
}

TEST_F(PlayerTest, StageWithoutResetIgnoresTheSeekKeys) {
    TimelineEntry track[] = {entry(0, 0, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    show_until = seconds(3);
    press_before_frames({KEY_RIGHT, KEY_HOME, KEY_TAB});
    EXPECT_EQ(play(list), 3);
    EXPECT_EQ(render_times(), (std::vector<std::int32_t>{0, 1000000, 2000000}));
    EXPECT_TRUE(overlay_shown);  // the overlay's switch needs no reset
}

TEST_F(PlayerTest, MusicPausesWithTheShowAndFollowsSeeks) {
    devices.audio = &AUDIO_DOUBLE;
    no_sound = false;
    TimelineEntry track[] = {entry(0, 0, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    show_until = seconds(60);
    sound_position = 12345;
    // Paused before frame 1 and resumed before frame 2: the device pauses and
    // resumes, the position is left alone. Right before frame 3 (at 2 s):
    // the device pauses while the position moves to 7 s, then resumes.
    press_before_frames({0, KEY_P, KEY_P, KEY_RIGHT, KEY_ESCAPE});
    play_seekable(list, 250000);
    EXPECT_EQ(audio_pauses, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(sound_position, 7 * 44100 / 4);
    // A seek while paused moves the music to the frame after the one shown
    // and leaves it paused.
    SetUp();
    devices.audio = &AUDIO_DOUBLE;
    sound_position = 12345;
    press_before_frames({0, KEY_P, KEY_RIGHT, KEY_ESCAPE});
    play_seekable(list, 1000000);
    EXPECT_EQ(audio_pauses, (std::vector<int>{1, 1}));
    EXPECT_EQ(sound_position, 7 * 44100 / 4);  // the seek to 6 s shows 6 s; the next frame is at 7 s
    EXPECT_TRUE(paused);
}

}  // namespace

// Band renders (core/effect.h). Five kinds, each logging its init, start,
// rows and done: W draws picture dst's rows and takes over an add of them; A adds
// src2's rows into dst = src1; B adds src1's rows into dst's; R reads src1
// at any rows and adds into dst's rows; C changes src1 as a whole at its
// start.
std::vector<std::string> band_log;
Bitmap band_pictures[3];
Bitmap* band_picture(std::int32_t id) { return id >= 0 && id < 3 ? &band_pictures[id] : nullptr; }
void log_present() { band_log.push_back("|"); }

void band_rows(BandPass& pass, std::int32_t first, std::int32_t) {
    band_log.push_back(std::string(1, static_cast<char>(pass.data[0])) + std::to_string(first));
}
bool band_take_add(BandPass& pass, const Bitmap*, Bitmap*, std::int32_t) {
    band_log.push_back(std::string(1, static_cast<char>(pass.data[0])) + "+");
    return true;
}
template <char NAME>
void band_whole(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {
    band_log.push_back(std::string("whole ") + NAME);
}
template <char NAME>
bool band_begin(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t, BandPass* pass) {
    band_log.push_back(std::string("begin ") + NAME);
    pass->data[0] = NAME;
    pass->rows = NAME == 'C' ? nullptr : band_rows;
    pass->take_add = NAME == 'W' ? band_take_add : nullptr;
    pass->height = BAND_PAYING_ROWS;
    return true;
}
constexpr BandEffect BAND_KINDS[] = {
    {band_whole<'W'>, band_begin<'W'>, BAND_UNUSED, BAND_UNUSED, BAND_ROWS_WRITTEN, false},
    {band_whole<'A'>, band_begin<'A'>, BAND_ROWS_ONLY, BAND_ROWS_ONLY, BAND_ROWS_ONLY, true},
    {band_whole<'B'>, band_begin<'B'>, BAND_ROWS_ONLY, BAND_UNUSED, BAND_ROWS_ONLY, false},
    {band_whole<'R'>, band_begin<'R'>, BAND_READS_ANY, BAND_UNUSED, BAND_ROWS_ONLY, false},
    {band_whole<'C'>, band_begin<'C'>, BAND_CHANGED, BAND_UNUSED, BAND_UNUSED, false},
};
const BandEffect* band_kind(EffectRender render) {
    for (const BandEffect& kind : BAND_KINDS) {
        if (kind.render == render) return &kind;
    }
    return nullptr;
}
EffectState band_init(void*, Bitmap*, Bitmap*, std::int32_t) {
    band_log.push_back("init");
    return 1;
}
void band_done(EffectState) { band_log.push_back("done"); }
TimelineEntry band_entry(EffectRender render, std::int32_t src1, std::int32_t src2, std::int32_t dst,
                         double start_s = 0, double end_s = 10) {
    return {0, seconds(start_s), seconds(end_s), band_init, render, band_done, src1, src2, dst, nullptr, 0};
}

// The second frame's log (the first initialises every entry, and the run so
// far is drawn before each init).
std::vector<std::string> second_frame(TimelineEntry** list) {
    band_log.clear();
    show_until = seconds(1.5);
    player_setup({list, band_picture, log_present, nullptr, 0, nullptr, 0, band_kind});
    run_timeline();
    const auto first_end = std::find(band_log.begin(), band_log.end(), "|");
    return {first_end + 1, band_log.end() - 1};
}

TEST_F(PlayerTest, BandRendersRunBandByBandAndAnAddIsTakenOver) {
    TimelineEntry w[] = {band_entry(band_whole<'W'>, -1, -1, 1), END};
    TimelineEntry a[] = {band_entry(band_whole<'A'>, 0, 1, 0), END};
    TimelineEntry r[] = {band_entry(band_whole<'R'>, 2, -1, 0), END};
    TimelineEntry* list[] = {w, a, r, nullptr};
    EXPECT_EQ(second_frame(list), (std::vector<std::string>{"begin W", "begin A", "W+", "begin R", "W0", "R0", "W8",
                                                            "R8", "W16", "R16", "W24", "R24"}));
}

TEST_F(PlayerTest, BandRunEndsWhereItsPicturesDoNotAllow) {
    // R reads at any rows the picture W draws: W's bands come first. C then
    // changes the picture that R reads: R's bands come before C's start. A
    // render without a band form ends the run too.
    TimelineEntry w[] = {band_entry(band_whole<'W'>, -1, -1, 1), END};
    TimelineEntry r[] = {band_entry(band_whole<'R'>, 1, -1, 0), END};
    TimelineEntry c[] = {band_entry(band_whole<'C'>, 1, -1, -1), END};
    TimelineEntry w2[] = {band_entry(band_whole<'W'>, -1, -1, 2), END};
    TimelineEntry plain[] = {entry(1, 0, 10), END};
    TimelineEntry w3[] = {band_entry(band_whole<'W'>, -1, -1, 2), END};
    TimelineEntry* list[] = {w, r, c, w2, plain, w3, nullptr};
    // Each run here has one pass with rows, which draws them in one go.
    EXPECT_EQ(second_frame(list), (std::vector<std::string>{"begin W", "W0", "begin R", "R0", "begin C", "begin W",
                                                            "W0", "begin W", "W0"}));
}

TEST_F(PlayerTest, BandRunIsDrawnBandByBandOnlyWhereItPays) {
    // W draws 1 and B reads it: B's rows are not in the cache for having
    // been written, so that run is drawn pass after pass. W then draws 2,
    // which shares no picture with the run: it starts a run of its own, which
    // R ends (it reads 2 at any rows). R and B both read 0: band by band.
    TimelineEntry w[] = {band_entry(band_whole<'W'>, -1, -1, 1), END};
    TimelineEntry b[] = {band_entry(band_whole<'B'>, 1, -1, 0), END};
    TimelineEntry w2[] = {band_entry(band_whole<'W'>, -1, -1, 2), END};
    TimelineEntry r[] = {band_entry(band_whole<'R'>, 2, -1, 0), END};
    TimelineEntry b2[] = {band_entry(band_whole<'B'>, 0, -1, 0), END};
    TimelineEntry* list[] = {w, b, w2, r, b2, nullptr};
    EXPECT_EQ(second_frame(list),
              (std::vector<std::string>{"begin W", "begin B", "W0", "B0", "begin W", "W0", "begin R", "begin B", "R0",
                                        "B0", "R8", "B8", "R16", "B16", "R24", "B24"}));
}

TEST_F(PlayerTest, BandRunEndsBeforeAPassReadsAtAnyRowsWhatItDraws) {
    // B draws picture 0's rows; R reads picture 0 at any rows (and adds into
    // its rows): R may only start once B has drawn every band.
    TimelineEntry b[] = {band_entry(band_whole<'B'>, 1, -1, 0), END};
    TimelineEntry r[] = {band_entry(band_whole<'R'>, 0, -1, 0), END};
    TimelineEntry* list[] = {b, r, nullptr};
    EXPECT_EQ(second_frame(list), (std::vector<std::string>{"begin B", "B0", "begin R", "R0"}));
}

// Another show taken in place of the one playing: the old one's entries
// are finished at once, and the next frame plays the new one caught up to
// that frame's time, as a seek there would, without a restart of the clock.
// A paused show draws its held frame's time again with the new show.
TEST_F(PlayerTest, AShowTakenInPlacePlaysOnAtTheSameTime) {
    TimelineEntry old_track[] = {entry(0, 0, 500), END};
    TimelineEntry* old_list[] = {old_track, nullptr};
    TimelineEntry new_track[] = {entry(1, 0, 1), entry(2, 1, 500), END};
    TimelineEntry* new_list[] = {new_track, nullptr};
    const Stage stage = {old_list, no_picture, count_present, reset_tracks, 1000, nullptr, 0, nullptr};
    player_setup(stage);
    player_begin();
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(player_step());  // frames at 0, 1 and 2 s
    calls.clear();
    Stage replaced = stage;
    replaced.tracks = new_list;
    player_replace_show(replaced);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, 'd');
    EXPECT_EQ(calls[0].entry, 0);
    EXPECT_EQ(demo_time, 2000000);
    calls.clear();
    ASSERT_TRUE(player_step());
    EXPECT_EQ(resets, 1);
    // Caught up to 3 s (entry 1 passed without a state), then the frame.
    EXPECT_EQ(render_times(2), (std::vector<std::int32_t>{3000000, 3000000}));
    EXPECT_EQ(render_times(1), (std::vector<std::int32_t>{}));
    EXPECT_EQ(demo_time, 3000000);

    // Paused: the held frame is drawn again with the next show.
    push_input(INPUT_KEY_DOWN, KEY_P);
    ASSERT_TRUE(player_step());
    ASSERT_TRUE(player_step());
    ASSERT_TRUE(paused);
    const std::int32_t held = demo_time;
    calls.clear();
    player_replace_show(stage);
    ASSERT_TRUE(player_step());
    EXPECT_EQ(render_times(0), (std::vector<std::int32_t>{held}));
    EXPECT_EQ(demo_time, held);
    paused = false;
}

TEST_F(PlayerTest, BandRunIsDrawnBeforeAnEntryIsInitialisedOrFinished) {
    // An init or a done may touch what the run's rows use: W's rows come
    // before the first B's init in the first frame and before its done in
    // the second, which initialises the second B.
    TimelineEntry w[] = {band_entry(band_whole<'W'>, -1, -1, 1), END};
    TimelineEntry b[] = {band_entry(band_whole<'B'>, 1, -1, 0, 0, 1), band_entry(band_whole<'B'>, 1, -1, 0, 1, 10),
                         END};
    TimelineEntry* list[] = {w, b, nullptr};
    band_log.clear();
    show_until = seconds(1.5);
    player_setup({list, band_picture, log_present, nullptr, 0, nullptr, 0, band_kind});
    run_timeline();
    EXPECT_EQ(band_log, (std::vector<std::string>{"init", "begin W", "W0", "init", "begin B", "B0", "|", "begin W",
                                                  "W0", "done", "init", "begin B", "B0", "|"}));
}
