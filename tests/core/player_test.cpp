// The frame loop against a scripted clock and effects that record their calls.
#include <SDL.h>

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/player.h"
#include "device/video.h"
#include "pictures/slots.h"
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

void push_key(SDLKey key) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

class PlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A real (dummy-driver) screen so the present runs as in the program.
        std::string dir = scratch_dir("player");
        run_command("mkdir -p " + dir + "/gfx && head -c 256000 /dev/zero > " + dir + "/gfx/border.chk");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        init_video();
        picture_slots[SCREEN_PICTURE] = create_bitmap(160, 128, DEPTH_TRUECOLOR);
    }
    void SetUp() override {
        calls.clear();
        init_failures_left = 0;
        now_ms = 0;
        frame_index = 0;
        frame_steps = {1000};
        clock_use_source(&SCRIPTED);
        clock_reset();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    std::vector<Call> of(char what) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }
};

TEST_F(PlayerTest, PendingQuitEndsTheShowBeforeTheFirstFrame) {
    TimelineEntry track[] = {entry(0, 0, 10), END};
    TimelineEntry* list[] = {track, nullptr};
    track_list = list;
    push_key(SDLK_ESCAPE);
    EXPECT_EQ(run_timeline(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PlayerTest, EntryIsInitialisedOnceRenderedFromStartAndFinishedAtEnd) {
    frame_steps = {50};
    TimelineEntry track[] = {entry(0, 0.1, 0.3), entry(1, 0.3, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    track_list = list;
    frames_rendered = 0;
    run_timeline();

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
    track_list = list;
    run_timeline();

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
    track_list = list;
    run_timeline();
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
    track_list = list;
    run_timeline();
    auto renders = of('r');
    ASSERT_GE(renders.size(), 2u);
    EXPECT_EQ(renders[0].entry, 0);
    EXPECT_EQ(renders[1].entry, 1);
    EXPECT_EQ(list[0], empty);
}

TEST_F(PlayerTest, ShowStopsAt185SecondsAndSkipsAccumulateOnePerFrame) {
    TimelineEntry empty[] = {END};
    TimelineEntry* list[] = {empty, nullptr};
    track_list = list;
    EXPECT_EQ(run_timeline(), 185);  // frames at 0, 1, ... 184 s

    SetUp();
    track_list = list;
    push_key(SDLK_SPACE);
    push_key(SDLK_SPACE);
    EXPECT_EQ(run_timeline(), 183);
    EXPECT_EQ(show_start, -2000000);
}

TEST_F(PlayerTest, SkipShowsFromTheNextFrame) {
    TimelineEntry track[] = {entry(0, 0, 500), END};
    TimelineEntry* list[] = {track, nullptr};
    track_list = list;
    push_key(SDLK_SPACE);  // taken before the first frame
    run_timeline();
    auto renders = of('r');
    EXPECT_EQ(renders[0].frame_time, 0);
    EXPECT_EQ(renders[1].frame_time, 2000000);
}

}  // namespace
