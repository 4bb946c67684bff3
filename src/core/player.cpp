// The frame loop: walks every track each frame, finishing, initialising and
// rendering each track's current entry as the demo time requires, then
// presents the screen picture and takes one command.
#include "core/player.h"

#include "core/clock.h"
#include "core/profiler.h"
#include "device/controls.h"
#include "device/video.h"
#include "pictures/bitmap.h"
#include "pictures/slots.h"

TrackList track_list = nullptr;
std::int32_t show_start = 0;
std::int32_t demo_time = 0;
std::int32_t frames_rendered = 0;
void (*frame_presented_hook)(std::int32_t) = nullptr;
std::int32_t show_from = 0;
std::int32_t show_until = SHOW_LENGTH;

namespace {

// All demo-time arithmetic is signed 32-bit and wraps like the machine does.
std::int32_t since_show_start() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(clock_now()) -
                                     static_cast<std::uint32_t>(show_start));
}

void play_track(TimelineEntry** cursor, std::int32_t now) {
    TimelineEntry* e = *cursor;
    if (e->init_time == END_OF_TRACK) return;
    // At most one entry per track finishes per frame, so a track that fell
    // behind catches up one entry at a time and every entry is drawn once.
    if (now >= e->end) {
        e->done(e->state);
        e = ++*cursor;
        if (e->init_time == END_OF_TRACK) return;
    }
    if (now >= e->init_time && e->state == 0) {
        Bitmap* src1 = get_picture(e->src1);
        Bitmap* src2 = get_picture(e->src2);
        e->state = e->init(e->params, src1, src2, e->end - e->start);
    }
    if (now >= e->start) {
        profile_start();
        Bitmap* src1 = get_picture(e->src1);
        Bitmap* src2 = get_picture(e->src2);
        Bitmap* dst = get_picture(e->dst);
        e->render(e->state, src1, src2, dst, now - e->start, e->end - e->start);
        profile_stop(profile_key(e->render));
    }
}

bool any_track_behind(std::int32_t now) {
    for (TimelineEntry** cursor = track_list; *cursor != nullptr; ++cursor) {
        const TimelineEntry* e = *cursor;
        if (e->init_time != END_OF_TRACK && now >= e->end) return true;
    }
    return false;
}

void play_tracks(std::int32_t now) {
    for (TimelineEntry** cursor = track_list; *cursor != nullptr; ++cursor) play_track(cursor, now);
}

}  // namespace

std::int32_t run_timeline() {
    frames_rendered = 0;
    if (show_from > 0) {
        // Frames that are played but never shown, as a very long first frame
        // would play them, so stateful effects are where they would be.
        demo_time = show_from;
        while (any_track_behind(show_from)) play_tracks(show_from);
    }
    show_start = clock_now() - show_from;
    int command = poll_command();

    for (;;) {
        if (command == CMD_QUIT) break;
        if (since_show_start() > show_until - 1) break;
        std::int32_t now = since_show_start();
        demo_time = now;
        if (command == CMD_SKIP) show_start -= 1000000;

        play_tracks(now);

        profile_start();
        present_frame(pixels32(get_picture(SCREEN_PICTURE)));
        profile_stop(PROFILE_REFRESH);
        if (frame_presented_hook) frame_presented_hook(now);
        frames_rendered += 1;
        clock_frame_presented();
        command = poll_command();
    }
    return frames_rendered;
}
