// libFuzzer target for the script reader (built with -DSIXBIT_FUZZ=ON by
// clang, run by scripts/fuzz.sh). Each input is a whole script's text.
//
// Besides what the sanitizers catch, an input fails when the reader breaks
// its own contract: a fault placed outside the text, or a script that reads
// but does not write back as text that reads as the same script and writes
// the same again. What reads is also played as its checks let it: each
// cue's effect on pictures of the show's shapes, at its start, its end and
// the latest time a frame can have, so that a value the checks let through
// but the effect cannot take shows as a sanitizer's report (clang's include
// float-to-int conversions out of range).
#include <cstdint>
#include <string>
#include <string_view>

#include "script/file/script_text.h"
#include "script/play_cue.h"

namespace {

// The line count of the text, as the reader counts them.
int lines_of(std::string_view text) {
    int lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

void prepare_once() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    std::vector<const Effect*> all;
    for (const ScriptEffect& e : script_effects()) all.push_back(e.effect);
    prepare_effects(all);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    prepare_once();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ScriptModel model;
    ScriptFault fault;
    if (!read_script_text(text, &model, &fault)) {
        if (fault.message.empty() || fault.place.line < 0 || fault.place.line > lines_of(text) + 1) __builtin_trap();
        return 0;
    }
    const std::string written = write_script_text(model);
    ScriptModel again;
    if (!read_script_text(written, &again, &fault) || write_script_text(again) != written) __builtin_trap();

    // A few cues a run, so each input stays quick.
    int played = 0;
    for (const ScriptTrack& track : model.tracks) {
        for (const ScriptCue& cue : track.cues) {
            if (played++ == 16) return 0;
            RecordValues* record = cue.record >= 0 ? &model.records[static_cast<std::size_t>(cue.record)].values
                                                   : nullptr;
            play_cue_at_its_edges(cue, record);
        }
    }
    return 0;
}
