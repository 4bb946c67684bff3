// Band runs (core/effect.h, "Rendering in bands"): the rule that decides how
// each of a frame's renders takes part in the run of band passes, and the
// run itself, which the player fills render by render and draws band by band
// where that pays.
#pragma once

#include <cstdint>

#include "core/effect.h"

// At most this many passes in a run; the next render starts a new one.
constexpr int MAX_RUN = 12;

// A render as the rule sees it: its effect's band form (null: none) and its
// src1, src2 and dst (null for none).
struct BandRender {
    const BandEffect* form;
    const Bitmap* pictures[3];
};

// What becomes of the run so far when a render comes.
enum class RunStep {
    RENDER_WHOLE,     // the run is drawn, then the render whole
    NEW_RUN,          // the run is drawn, and the render's pass starts the next
    JOIN,             // the render's pass joins the run
    JOIN_TAKING_ADD,  // it joins, and the pass just before it takes over its add
};

// The rule, for `next` after the `length` renders of the run so far. A render
// without a band form is drawn whole. A pass joins the run unless the run is
// full, or band by band some pixel would not get the value that the renders
// one after another give it: where one pass reads a picture at other rows
// than a band's while another pass works on its rows, or where the pass
// changes a palette at its start that a pass before it uses. It also stays
// out of a run it has no business in: one of passes that work on rows of
// other pictures than its own. An add in place of the picture that the pass
// just before draws (dst = src1 +| src2, src2 drawn by it) is offered to
// that pass.
RunStep next_step(const BandRender* run, int length, const BandRender& next);

// Whether a run is worth drawing band by band rather than pass after pass:
// whether a pass reads BAND_PAYING_ROWS rows or more of a picture that a
// pass before it read, and so finds them in the cache. passes[k] is the
// begun pass of run[k].
bool run_pays(const BandRender* run, const BandPass* passes, int length);

// The frame's run, for the player. Offers the render of an entry with a band
// form to the run, as the rule says: draws the run first where the rule
// ends it, then begins the render's pass. False: the render is to be drawn
// whole (the rule says so, or its start declined this frame), after the run.
bool offer_to_run(const BandEffect* form, EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                  std::int32_t elapsed, std::int32_t duration, std::uintptr_t key);
// Draws the run so far (nothing when it is empty) and empties it.
void play_run();
