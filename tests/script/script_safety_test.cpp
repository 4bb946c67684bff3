// What a script may ask of an effect, played: every picture combination the
// checks accept renders without a fault, and the values at the edges of the
// ranges render at every time a frame can reach. The sanitizer build runs
// these too, where a read outside a picture, an undefined conversion or a
// division by zero stops the test.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "script/file/script_model.h"
#include "script/file/script_show.h"
#include "script/file/script_text.h"
#include "script/play_cue.h"
#include "support/test_support.h"

namespace {

// A record of each kind from the built-in show.
RecordValues builtin_record(RecordKind kind) {
    for (const ScriptRecord& r : builtin_script_model().records) {
        if (r.kind == kind) return r.values;
    }
    return RecordValues{};
}

void prepare_every_effect() {
    std::vector<const Effect*> all;
    for (const ScriptEffect& e : script_effects()) all.push_back(e.effect);
    prepare_effects(all);
}

struct Shape {
    int width, height, depth;
};

TEST(ScriptSafety, EveryPictureCombinationTheChecksAcceptRenders) {
    prepare_every_effect();
    // The shapes of the show, and others at the edges of what the effects take.
    const Shape shapes[] = {{128, 128, DEPTH_CLUT},      {160, 128, DEPTH_CLUT},      {256, 256, DEPTH_CLUT},
                            {1, 1, DEPTH_CLUT},          {128, 128, DEPTH_TRUECOLOR}, {160, 128, DEPTH_TRUECOLOR},
                            {300, 2, DEPTH_TRUECOLOR},   {160, 1100, DEPTH_CLUT},     {167, 8, DEPTH_TRUECOLOR},
                            {128, 300, DEPTH_CLUT}};
    constexpr int N = sizeof shapes / sizeof shapes[0];
    // Three pictures of each shape, one for each role.
    std::vector<std::unique_ptr<TestPicture>> pictures;
    for (int role = 0; role < 3; ++role) {
        for (const Shape& s : shapes) pictures.push_back(std::make_unique<TestPicture>(s.width, s.height, s.depth));
    }
    auto picture = [&](int role, int shape) -> Bitmap* {
        return shape < 0 ? nullptr : pictures[static_cast<std::size_t>(role * N + shape)]->bitmap;
    };
    int accepted = 0;
    for (const ScriptEffect& effect : script_effects()) {
        RecordValues record = builtin_record(effect.record);
        for (int a = -1; a < N; ++a) {
            for (int b = -1; b < N; ++b) {
                for (int d = -1; d < N; ++d) {
                    CueFault fault;
                    const CuePictures given = {picture(0, a), picture(1, b), picture(2, d)};
                    if (!effect.pictures_fit(given, &fault)) continue;
                    ++accepted;
                    SCOPED_TRACE(std::string(effect.effect->name) + " " + std::to_string(a) + " " +
                                 std::to_string(b) + " " + std::to_string(d));
                    play_cue(effect, &record, picture(0, a), picture(1, b), picture(2, d), 1000000,
                             {0, 500000, 1000000});
                }
            }
        }
    }
    EXPECT_GT(accepted, 1000);
}

// The records at the edges of their ranges, each over the shortest cue its
// checks let it have, rendered at the cue's start, its end and the latest
// time a frame can have (a late frame, or a seek's catch-up).
TEST(ScriptSafety, ValuesAtTheirEdgesRenderAtEveryReachableTime) {
    prepare_every_effect();
    const char* kinds[] = {
        "record R background-zoom zoom1=1000000,1000000 zoom2=-999998,-999998 drift=1000 bright=1,1",
        "record R background-zoom zoom1=1000000,1000000 zoom2=1,1 drift=-1000 bright=0,1",
        "record R background-zoom zoom1=4,-1.8 zoom2=9.8,4 drift=1000 bright=1,0",
        "record R palette-fade level=0,1",
        "record R zoomrotator zoom=1000000,1000000,1000000 angle=1000000,-1000000,1000000",
        "record R zoomrotator zoom=-1000000,-1000000,-1000000 angle=0,0,0",
        "record R camera position=1000000,-1000000,1000000 rotation=-1000000,1000000,1000000",
        "record R camera position=0,0,0 rotation=0,0,0",
        "record R swarm radius=1000000,-1000000 rate=1000000,1000000 damping=1000000 inertia=0 count=4096",
        "record R swarm radius=1,1 rate=0,0 damping=-1000000 inertia=-1000000 count=4096",
        "record R mask rates=1000000,-1000000,1000000,-1000000",
        "record R copy src=-1000000,-1000000,1000000,1000000 dst=-1000000,1000000,1000000,-1000000 "
        "src_move=1000000,-1000000 dst_move=-1000000,1000000",
        "record R weighted-copy src=0,0,1000000,1000000 dst=-5,-5,1000000,1000000 src_move=-1000000,1000000 "
        "dst_move=1000000,1000000 weight=1000000,-1000000 wave1=1000000,1000000 wave2=-1000000,0.000001",
    };
    const char* effects_of[] = {"Background zoom", "Palette fade", "Zoomrotator", "3D plane", "Swarm", "Mask fade",
                                "Copy", "Copy adding", "Copy blending", "Crossfade scroller"};
    const std::int32_t starts[] = {0, 185000000, LATEST_TIME - 2 * SHORTEST_CUE};
    const std::int32_t durations[] = {SHORTEST_CUE, 2 * SHORTEST_CUE, 250000, 5000000};
    int played = 0;
    for (const char* line : kinds) {
        ScriptModel model;
        ScriptFault fault;
        ASSERT_TRUE(read_script_text(std::string("sixbit-script 1\n") + line + "\nend\n", &model, &fault))
            << fault_text(line, fault);
        ScriptRecord& record = model.records[0];
        for (const char* name : effects_of) {
            const ScriptEffect* effect = script_effect_named(name);
            if (effect->record != record.kind) continue;
            for (std::int32_t start : starts) {
                for (std::int32_t duration : durations) {
                    if (duration > LATEST_TIME - start) continue;
                    ScriptCue cue;
                    cue.effect = effect;
                    cue.start = start;
                    cue.end = start + duration;
                    cue.record = 0;
                    model.tracks = {{"", {cue}, {}}};
                    if (!check_script(model, &fault)) continue;
                    ++played;
                    SCOPED_TRACE(std::string(name) + " " + line + " at " + std::to_string(start) + " for " +
                                 std::to_string(duration));
                    play_cue_at_its_edges(cue, &record.values);
                }
            }
        }
    }
    EXPECT_GT(played, 100);
}

}  // namespace
