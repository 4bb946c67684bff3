// The rule of the band runs, case by case: every branch of next_step (no
// band form, a full run, a picture read at other rows than another pass
// works on, a palette changed, passes that share no rows, the take-over of
// an add) and of run_pays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/band_runs.h"

namespace {

constexpr BandUse ANY = BAND_READS_ANY;
constexpr BandUse ROWS = BAND_ROWS_ONLY;
constexpr BandUse WRITTEN = BAND_ROWS_WRITTEN;
constexpr BandUse CHANGED = BAND_CHANGED;
constexpr BandUse UNUSED = BAND_UNUSED;

// The kinds of band form the show has, by how their rows use src1, src2
// and dst (the rule reads nothing else of a form).
constexpr BandEffect WARP = {nullptr, nullptr, ANY, UNUSED, WRITTEN, false};      // a map warped into dst
constexpr BandEffect ADD = {nullptr, nullptr, ROWS, ROWS, ROWS, true};            // dst = src1 +| src2
constexpr BandEffect COPY = {nullptr, nullptr, ANY, UNUSED, ROWS, false};         // a moved block added into dst
constexpr BandEffect CROSSFADE = {nullptr, nullptr, ANY, ANY, ROWS, false};       // two moved blocks
constexpr BandEffect GLOWS = {nullptr, nullptr, UNUSED, UNUSED, WRITTEN, false};  // the swarm
constexpr BandEffect PALETTE = {nullptr, nullptr, CHANGED, UNUSED, UNUSED, false};
constexpr BandEffect BLEND = {nullptr, nullptr, ROWS, UNUSED, ROWS, false};       // src1's rows into dst's
constexpr BandEffect FILTER = {nullptr, nullptr, ROWS, UNUSED, WRITTEN, false};    // src1's rows drawn over dst's

// Pictures by number, -1 for none: the rule only tells them apart.
int picture_cells[4];
const Bitmap* picture(int id) { return id >= 0 ? reinterpret_cast<const Bitmap*>(&picture_cells[id]) : nullptr; }
BandRender render(const BandEffect* form, int src1, int src2, int dst) {
    return {form, {picture(src1), picture(src2), picture(dst)}};
}
const BandRender WHOLE = render(nullptr, 0, -1, 0);

struct Case {
    const char* what;
    std::vector<BandRender> run;
    BandRender next;
    RunStep step;
};

std::string name(RunStep step) {
    switch (step) {
        case RunStep::RENDER_WHOLE: return "RENDER_WHOLE";
        case RunStep::NEW_RUN: return "NEW_RUN";
        case RunStep::JOIN: return "JOIN";
        case RunStep::JOIN_TAKING_ADD: return "JOIN_TAKING_ADD";
    }
    return "?";
}

TEST(BandRuns, TheRuleCaseByCase) {
    const Case cases[] = {
        {"a render without a band form", {render(&WARP, 3, -1, 1)}, WHOLE, RunStep::RENDER_WHOLE},
        {"a render without a band form, no run", {}, WHOLE, RunStep::RENDER_WHOLE},
        {"the first pass", {}, render(&WARP, 3, -1, 1), RunStep::JOIN},
        {"the rows of one picture, read and written by both",
         {render(&BLEND, 1, -1, 0)}, render(&ADD, 0, 2, 0), RunStep::JOIN},
        // Picture 0 read at any rows, after a pass that draws its rows.
        {"reads at other rows what an earlier pass draws",
         {render(&BLEND, 1, -1, 0)}, render(&COPY, 0, -1, 1), RunStep::NEW_RUN},
        // Picture 1 drawn at its rows, after a pass that reads it at any.
        {"draws the rows of what an earlier pass reads at any rows",
         {render(&COPY, 1, -1, 0)}, render(&BLEND, 0, -1, 1), RunStep::NEW_RUN},
        // Picture 1 drawn at its rows by a pass that reads nothing of it,
        // picture 0's rows shared by both.
        {"draws, unread, the rows of what an earlier pass reads at any rows",
         {render(&COPY, 1, -1, 0)}, render(&FILTER, 0, -1, 1), RunStep::NEW_RUN},
        {"reads at any rows what an earlier pass reads at its rows",
         {render(&BLEND, 1, -1, 0)}, render(&CROSSFADE, 2, 1, 0), RunStep::NEW_RUN},
        {"reads at any rows what an earlier pass reads at any rows",
         {render(&COPY, 1, -1, 0)}, render(&CROSSFADE, 2, 1, 0), RunStep::JOIN},
        {"changes the palette of what an earlier pass reads",
         {render(&COPY, 1, -1, 0)}, render(&PALETTE, 1, -1, -1), RunStep::NEW_RUN},
        {"changes the palette of what an earlier pass draws",
         {render(&WARP, 3, -1, 1)}, render(&PALETTE, 1, -1, -1), RunStep::NEW_RUN},
        {"reads what an earlier pass changed the palette of",
         {render(&PALETTE, 1, -1, -1)}, render(&COPY, 1, -1, 0), RunStep::JOIN},
        {"changes a palette again",
         {render(&PALETTE, 1, -1, -1)}, render(&PALETTE, 1, -1, -1), RunStep::JOIN},
        {"changes a palette that no pass uses",
         {render(&COPY, 1, -1, 0)}, render(&PALETTE, 2, -1, -1), RunStep::JOIN},
        {"no picture's rows shared",
         {render(&WARP, 3, -1, 1)}, render(&WARP, 3, -1, 2), RunStep::NEW_RUN},
        {"no rows shared, though a picture read at any rows is",
         {render(&COPY, 3, -1, 1)}, render(&COPY, 3, -1, 2), RunStep::NEW_RUN},
        {"a run that works on no rows",
         {render(&PALETTE, 1, -1, -1)}, render(&WARP, 3, -1, 2), RunStep::JOIN},
        {"a pass that works on no rows",
         {render(&WARP, 3, -1, 2)}, render(&PALETTE, 1, -1, -1), RunStep::JOIN},
        {"rows shared with an earlier pass than the last",
         {render(&WARP, 3, -1, 1), render(&GLOWS, -1, -1, 2)}, render(&ADD, 1, 0, 1), RunStep::JOIN},
        {"the add of what the pass just before draws",
         {render(&WARP, 3, -1, 1)}, render(&ADD, 0, 1, 0), RunStep::JOIN_TAKING_ADD},
        {"an add of what the pass just before draws, not in place",
         {render(&WARP, 3, -1, 1)}, render(&ADD, 2, 1, 0), RunStep::JOIN},
        {"an add of what the pass just before draws, into it",
         {render(&WARP, 3, -1, 1)}, render(&ADD, 1, 1, 1), RunStep::JOIN},
        {"an add of what an earlier pass than the last draws",
         {render(&WARP, 3, -1, 1), render(&GLOWS, -1, -1, 0)}, render(&ADD, 0, 1, 0), RunStep::JOIN},
        {"an add of what the pass just before reads",
         {render(&BLEND, 1, -1, 2)}, render(&ADD, 0, 1, 0), RunStep::JOIN},
        {"an add of what the pass just before draws, after a pass that reads it at any rows",
         {render(&COPY, 1, -1, 2), render(&WARP, 3, -1, 1)}, render(&ADD, 0, 1, 0), RunStep::NEW_RUN},
    };
    for (const Case& c : cases) {
        const RunStep step = next_step(c.run.data(), static_cast<int>(c.run.size()), c.next);
        EXPECT_EQ(name(step), name(c.step)) << c.what;
    }

    // A full run ends; one short of full takes one more.
    std::vector<BandRender> run(MAX_RUN, render(&ADD, 0, 1, 0));
    EXPECT_EQ(name(next_step(run.data(), MAX_RUN, render(&ADD, 0, 1, 0))), name(RunStep::NEW_RUN));
    EXPECT_EQ(name(next_step(run.data(), MAX_RUN - 1, render(&ADD, 0, 1, 0))), name(RunStep::JOIN));
}

BandPass rows(std::int32_t top, std::int32_t height) {
    BandPass pass{};
    pass.top = top;
    pass.height = height;
    return pass;
}

TEST(BandRuns, ARunPaysWhereAPassReadsRowsThatAPassBeforeItRead) {
    struct PaysCase {
        const char* what;
        std::vector<BandRender> run;
        std::vector<BandPass> passes;
        bool pays;
    };
    const PaysCase cases[] = {
        {"one pass", {render(&BLEND, 1, -1, 0)}, {rows(0, 128)}, false},
        {"reads what an earlier pass read", {render(&BLEND, 1, -1, 0), render(&ADD, 0, 2, 0)},
         {rows(0, 128), rows(0, 128)}, true},
        // A drawn picture is not in the cache for having been drawn.
        {"reads what an earlier pass drew", {render(&WARP, 3, -1, 1), render(&ADD, 0, 1, 0)},
         {rows(0, 128), rows(0, 128)}, false},
        {"draws what an earlier pass read", {render(&BLEND, 1, -1, 0), render(&GLOWS, -1, -1, 0)},
         {rows(0, 128), rows(0, 128)}, false},
        {"reads 32 rows that an earlier pass read", {render(&BLEND, 1, -1, 0), render(&COPY, 2, -1, 0)},
         {rows(40, 128), rows(0, 72)}, true},
        {"reads 31 rows that an earlier pass read", {render(&BLEND, 1, -1, 0), render(&COPY, 2, -1, 0)},
         {rows(41, 128), rows(0, 72)}, false},
        {"reads other rows than an earlier pass read", {render(&COPY, 2, -1, 0), render(&ADD, 0, 1, 0)},
         {rows(0, 64), rows(64, 128)}, false},
        {"reads what the first of three read", {render(&BLEND, 1, -1, 0), render(&WARP, 3, -1, 2),
                                                render(&BLEND, 0, -1, 2)},
         {rows(0, 128), rows(0, 128), rows(0, 128)}, true},
    };
    for (const PaysCase& c : cases) {
        EXPECT_EQ(run_pays(c.run.data(), c.passes.data(), static_cast<int>(c.run.size())), c.pays) << c.what;
    }
}

}  // namespace
