// What each sign says, from the state before and after a frame's command.
#include "app/signs.h"

#include <cstdio>

#include "core/controls.h"

// The seek count, not the time, marks a seek, so a seek that lands on the time already shown still
// counts.
ControlState current_control_state() {
    return {paused, muted, static_cast<int>(volume_left), static_cast<int>(volume_right), last_seek.count, demo_time};
}

std::string clock_text(std::int32_t time) {
    // Negative times show as 0:00.0. Example: 140,050,000 µs gives 1400 tenths, so 2 minutes, 1400
    // / 10 % 60 = 20 seconds and 0 tenths: "2:20.0".
    if (time < 0) time = 0;
    std::int32_t tenths = time / 100000;
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d.%d", static_cast<int>(tenths / 600), static_cast<int>(tenths / 10 % 60),
                  static_cast<int>(tenths % 10));
    return text;
}

SignWanted sign_for_change(const ControlState& before, const ControlState& now, const SeekRecord& seek,
                           const Scene* scenes, int scene_count) {
    // The level is always the left volume; symbol and text are filled below.
    SignWanted sign = {true, 0, now.volume_left, ""};
    if (now.seek_count != before.seek_count) {
        // The target against the time before the seek: an earlier target is a seek back, an equal
        // or later one forward.
        sign.symbol = seek.target < before.time ? SIGN_SEEK_BACK : SIGN_SEEK_FORWARD;
        sign.text = clock_text(seek.target);
        if (seek.command == CMD_NEXT_SCENE || seek.command == CMD_PREVIOUS_SCENE) {
            // Each scene starting exactly at the target adds its name on a line of its own.
            for (int i = 0; i < scene_count; ++i) {
                if (scenes[i].start != seek.target) continue;
                sign.text += '\n';
                sign.text += scenes[i].name;
            }
        }
    } else if (now.paused != before.paused) {
        sign.symbol = now.paused ? SIGN_PAUSED : SIGN_PLAYING;
    } else if (now.muted != before.muted) {
        // Unmuted: the level that plays again.
        sign.symbol = now.muted ? SIGN_MUTED : SIGN_VOLUME;
        if (now.muted) sign.text = "Muted";
    } else if (now.volume_left != before.volume_left || now.volume_right != before.volume_right) {
        sign.symbol = SIGN_VOLUME;
    } else {
        sign.shown = false;
    }
    // Reached by a volume change and by unmuting; channels that differ show both, as "Volume
    // 80/60".
    if (sign.shown && sign.symbol == SIGN_VOLUME) {
        char text[32];
        if (now.volume_right != now.volume_left) {
            std::snprintf(text, sizeof text, "Volume %d/%d", now.volume_left, now.volume_right);
        } else {
            std::snprintf(text, sizeof text, "Volume %d", now.volume_left);
        }
        sign.text = text;
    }
    return sign;
}

SignWanted screenshot_sign(const ScreenshotSaved& result) {
    // Screenshot signs carry level 0.
    if (result.saved) return {true, SIGN_SCREENSHOT, 0, result.name};
    return {true, SIGN_SCREENSHOT_FAILED, 0, "No screenshot:\n" + result.why};
}
