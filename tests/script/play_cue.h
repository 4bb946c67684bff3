// Plays a script's cue as the checks let it play: its effect on pictures of
// the show's shapes that the effect's checks accept, initialised, rendered
// at its start, its end and the latest demo time a frame can have, and
// finished. For the tests and the script reader's fuzz target.
#pragma once

#include <initializer_list>

#include "pictures/bitmap.h"
#include "script/file/script_model.h"

namespace play_cue_detail {

struct Pictures {
    Bitmap* clut128a = make(128, 128, DEPTH_CLUT);
    Bitmap* clut128b = make(128, 128, DEPTH_CLUT);
    Bitmap* map = make(256, 256, DEPTH_CLUT);
    Bitmap* clut160 = make(160, 128, DEPTH_CLUT);
    Bitmap* screen = make(160, 128, DEPTH_TRUECOLOR);
    Bitmap* layer = make(160, 128, DEPTH_TRUECOLOR);

    static Bitmap* make(int width, int height, int depth) {
        Bitmap* b = create_bitmap(width, height, depth);
        if (depth == DEPTH_CLUT) {
            for (int i = 0; i < 256; ++i) b->palette[i] = b->base_palette[i] = 0x3f201000u + static_cast<std::uint32_t>(i);
        }
        return b;
    }
};

inline Pictures& pictures() {
    static Pictures p;
    return p;
}

}  // namespace play_cue_detail

// The first of the show's picture sets that the effect's checks accept, in
// `chosen` (src1, src2, dst); false when none does.
inline bool show_pictures_for(const ScriptEffect& effect, Bitmap* chosen[3]) {
    play_cue_detail::Pictures& p = play_cue_detail::pictures();
    Bitmap* const sets[][3] = {
        {p.clut128a, p.clut128b, p.screen}, {p.map, nullptr, p.screen}, {p.screen, p.layer, p.screen},
        {p.map, nullptr, p.clut160},         {p.layer, p.screen, p.screen},
    };
    for (Bitmap* const* set : sets) {
        CueFault fault;
        if (!effect.pictures_fit({set[0], set[1], set[2]}, &fault)) continue;
        for (int i = 0; i < 3; ++i) chosen[i] = set[i];
        return true;
    }
    return false;
}

// Init, a render at each elapsed time, done.
inline void play_cue(const ScriptEffect& effect, RecordValues* record, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                     std::int32_t duration, std::initializer_list<std::int32_t> times) {
    const Effect& e = *effect.effect;
    EffectState state = e.init(effect.record != RECORD_NONE ? record : nullptr, src1, src2, duration);
    for (std::int32_t elapsed : times) e.render(state, src1, src2, dst, elapsed, duration);
    e.done(state);
}

// The cue at its start, its end and the latest time a frame can have.
inline void play_cue_at_its_edges(const ScriptCue& cue, RecordValues* record) {
    Bitmap* pictures[3];
    if (!show_pictures_for(*cue.effect, pictures)) return;
    const std::int32_t duration = cue.end - cue.start;
    play_cue(*cue.effect, record, pictures[0], pictures[1], pictures[2], duration,
             {0, duration, LATEST_TIME - cue.start});
}
