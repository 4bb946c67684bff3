// The on-screen signs' content: what changed since the last frame that a
// viewer should see (a pause, a resume, a seek, the volume, mute) becomes a
// sign for the platform to show, as video players show theirs; so does what
// the screenshot key did.
#pragma once

#include <cstdint>
#include <string>

#include "app/screenshot.h"
#include "core/player.h"
#include "platform/platform.h"

// What a viewer controls: the player's and the controls' state.
struct ControlState {
    bool paused;
    bool muted;
    int volume_left;
    int volume_right;
    int seek_count;     // last_seek.count
    std::int32_t time;  // the demo time of the frame shown
};
ControlState current_control_state();

// The sign for the change from `before` to `now` (a seek first, then a pause
// or resume, then mute, then the volume); `shown` false when nothing a viewer
// should see changed. A scene key's seek names the scene it went to.
struct SignWanted {
    bool shown;
    int symbol;
    int level;
    std::string text;
};
SignWanted sign_for_change(const ControlState& before, const ControlState& now, const SeekRecord& seek,
                           const Scene* scenes, int scene_count);

// The screenshot key's sign: the picture's name, or why there is none.
SignWanted screenshot_sign(const ScreenshotSaved& result);

// A demo time as the page's clock shows it: minutes, seconds and tenths
// ("2:20.0"), cut down to the tenth.
std::string clock_text(std::int32_t time);
