// The rule of the band runs and the frame's run. Module-wide: the run being
// gathered, its renders and their begun passes.
#include "core/band_runs.h"

#include "core/profiler.h"

namespace {

bool at_rows(BandUse use) { return use == BAND_ROWS_ONLY || use == BAND_ROWS_WRITTEN; }

BandUse use_of(const BandRender& render, int i) {
    const BandEffect& form = *render.form;
    return i == 0 ? form.src1 : i == 1 ? form.src2 : form.dst;
}

// Whether a picture that an earlier pass of the run and a later one both
// use keeps, band by band, the pixels and palette each pass would see with
// the renders one after another.
bool uses_agree(BandUse earlier, BandUse later) {
    if (earlier == BAND_UNUSED || later == BAND_UNUSED) return true;
    // A palette changed at an earlier pass's start is changed before every
    // row of the run, as it would be before the later render.
    if (earlier == BAND_CHANGED) return true;
    // One changed at a later pass's start would be changed before the
    // earlier pass's rows.
    if (later == BAND_CHANGED) return false;
    // Band k of both is done before band k + 1 of either.
    if (at_rows(earlier) && at_rows(later)) return true;
    // Read at other rows than a band's: only where neither pass writes it.
    return earlier == BAND_READS_ANY && later == BAND_READS_ANY;
}

}  // namespace

RunStep next_step(const BandRender* run, int length, const BandRender& next) {
    if (next.form == nullptr) return RunStep::RENDER_WHOLE;
    if (length == MAX_RUN) return RunStep::NEW_RUN;
    // Every picture that a pass of the run and this one both use: used so
    // that band by band each pass sees what it would see whole, and whether
    // the two work on its rows.
    bool run_at_rows = false;
    bool rows_shared = false;
    for (int k = 0; k < length; ++k) {
        for (int i = 0; i < 3; ++i) {
            const BandUse earlier = use_of(run[k], i);
            run_at_rows = run_at_rows || at_rows(earlier);
            for (int j = 0; j < 3; ++j) {
                if (run[k].pictures[i] == nullptr || run[k].pictures[i] != next.pictures[j]) continue;
                const BandUse later = use_of(next, j);
                if (!uses_agree(earlier, later)) return RunStep::NEW_RUN;
                rows_shared = rows_shared || (at_rows(earlier) && at_rows(later));
            }
        }
    }
    // Passes that share no picture's rows only crowd each other out of the
    // cache; one that works on no rows, or a run that does, costs nothing.
    const bool next_at_rows = at_rows(next.form->src1) || at_rows(next.form->src2) || at_rows(next.form->dst);
    if (run_at_rows && next_at_rows && !rows_shared) return RunStep::NEW_RUN;
    // dst = src1 +| src2 in place, src2 being what the pass just before
    // draws at its rows: that pass may add each row as it draws it.
    if (next.form->adds_src2 && length > 0) {
        const BandRender& last = run[length - 1];
        const Bitmap* src1 = next.pictures[0];
        const Bitmap* src2 = next.pictures[1];
        const Bitmap* dst = next.pictures[2];
        if (src1 == dst && src2 != dst && last.pictures[2] == src2 && at_rows(last.form->dst)) {
            return RunStep::JOIN_TAKING_ADD;
        }
    }
    return RunStep::JOIN;
}

bool run_pays(const BandRender* run, const BandPass* passes, int length) {
    for (int later = 1; later < length; ++later) {
        for (int j = 0; j < 3; ++j) {
            if (use_of(run[later], j) != BAND_ROWS_ONLY) continue;
            for (int k = 0; k < later; ++k) {
                const std::int32_t top = passes[later].top > passes[k].top ? passes[later].top : passes[k].top;
                const std::int32_t end =
                    passes[later].height < passes[k].height ? passes[later].height : passes[k].height;
                if (end - top < BAND_PAYING_ROWS) continue;
                for (int i = 0; i < 3; ++i) {
                    if (use_of(run[k], i) == BAND_ROWS_ONLY && run[k].pictures[i] == run[later].pictures[j]) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

namespace {

// The run gathered so far this frame, in track order.
BandRender run_renders[MAX_RUN];
BandPass run_passes[MAX_RUN];
int run_length = 0;
std::int32_t run_rows = 0;

// Every pass's rows of a band, band by band down the pictures. Out of line,
// so that the instruction counter books it under its own name.
__attribute__((noinline)) void band_run_render() {
    for (std::int32_t first = 0; first < run_rows; first += BAND_ROWS) {
        const std::int32_t end = first + BAND_ROWS < run_rows ? first + BAND_ROWS : run_rows;
        for (int k = 0; k < run_length; ++k) {
            BandPass& pass = run_passes[k];
            if (pass.rows != nullptr) pass.rows(pass, first, end);
        }
    }
}

// One pass's rows, all of them. Out of line, as band_run_render.
__attribute__((noinline)) void pass_render(BandPass& pass) { pass.rows(pass, pass.top, pass.height); }

}  // namespace

// The profiler gets the time of a run drawn band by band in equal shares,
// one for each pass with rows (timing each pass's rows of each band would
// read the clock a hundred times a frame).
void play_run() {
    if (run_length == 0) return;
    if (run_pays(run_renders, run_passes, run_length)) {
        std::uintptr_t keys[MAX_RUN];
        int with_rows = 0;
        for (int k = 0; k < run_length; ++k) {
            if (run_passes[k].rows != nullptr) keys[with_rows++] = run_passes[k].key;
        }
        profile_start();
        band_run_render();
        profile_stop_shared(keys, with_rows);
    } else {
        for (int k = 0; k < run_length; ++k) {
            BandPass& pass = run_passes[k];
            if (pass.rows == nullptr) continue;
            profile_start();
            pass_render(pass);
            profile_stop_part(pass.key);
        }
    }
    run_length = 0;
    run_rows = 0;
}

bool offer_to_run(const BandEffect* form, EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                  std::int32_t elapsed, std::int32_t duration, std::uintptr_t key) {
    const BandRender render = {form, {src1, src2, dst}};
    const RunStep step = next_step(run_renders, run_length, render);
    if (step == RunStep::RENDER_WHOLE || step == RunStep::NEW_RUN) play_run();
    if (step == RunStep::RENDER_WHOLE) return false;
    BandPass& pass = run_passes[run_length];
    pass.rows = nullptr;
    pass.take_add = nullptr;
    pass.key = key;
    pass.top = 0;
    pass.height = 0;
    profile_start();
    if (!form->begin(state, src1, src2, dst, elapsed, duration, &pass)) {
        profile_stop_part(key);  // the render that follows is the call
        play_run();
        return false;
    }
    profile_stop(key);
    // The pass before adds each row into dst as it draws it, so src2 is not
    // read back; where it cannot, this pass adds as ever.
    if (step == RunStep::JOIN_TAKING_ADD) {
        BandPass& before = run_passes[run_length - 1];
        if (before.take_add != nullptr && before.take_add(before, src2, dst, pass.height)) pass.rows = nullptr;
    }
    run_renders[run_length++] = render;
    if (pass.height > run_rows) run_rows = pass.height;
    return true;
}
