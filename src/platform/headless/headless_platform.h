// The headless platform: no window, no SDL. The engine composes every frame
// in memory as always; nothing shows it. No input but the quit signals (and
// keys replayed from a file); the audio device is silent, so the music is
// made offline by whoever wants it (a recording).
#pragma once

#include "platform/platform.h"

extern const Platform HEADLESS_PLATFORM;

// Scripted input for a headless run: before the `frame`-th presented frame
// (counting from 0) the event is reported. Events must come in frame order.
struct ScriptedEvent {
    long frame;
    InputEvent event;
};
// Replays these events (the array must outlive the run); null for none.
void headless_script_input(const ScriptedEvent* events, int count);
// Whether a scripted event is still to come.
bool headless_script_pending();
