// The frame loop: finishing, initialising and rendering each track's current
// entry as the demo time requires, then the present and one command.
#include "core/player.h"

#include "core/clock.h"
#include "core/controls.h"
#include "core/profiler.h"

std::int32_t show_start = 0;
std::int32_t demo_time = 0;
std::int32_t frames_rendered = 0;
void (*frame_presented_hook)(std::int32_t) = nullptr;
std::int32_t show_from = 0;
std::int32_t show_until = SHOW_LENGTH;

namespace {

Stage stage = {nullptr, nullptr, nullptr};
// Each track's first entry, so the cursors can be put back.
TimelineEntry* first_entries[MAX_TRACKS + 1] = {};
int pending_command = CMD_NONE;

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
        Bitmap* src1 = stage.picture(e->src1);
        Bitmap* src2 = stage.picture(e->src2);
        e->state = e->init(e->params, src1, src2, e->end - e->start);
    }
    if (now >= e->start) {
        profile_start();
        Bitmap* src1 = stage.picture(e->src1);
        Bitmap* src2 = stage.picture(e->src2);
        Bitmap* dst = stage.picture(e->dst);
        e->render(e->state, src1, src2, dst, now - e->start, e->end - e->start);
        profile_stop(profile_key(e->render));
    }
}

bool any_track_behind(std::int32_t now) {
    for (TimelineEntry** cursor = stage.tracks; *cursor != nullptr; ++cursor) {
        const TimelineEntry* e = *cursor;
        if (e->init_time != END_OF_TRACK && now >= e->end) return true;
    }
    return false;
}

void play_tracks(std::int32_t now) {
    for (TimelineEntry** cursor = stage.tracks; *cursor != nullptr; ++cursor) play_track(cursor, now);
}

}  // namespace

void player_setup(const Stage& s) {
    stage = s;
    for (int i = 0; i <= MAX_TRACKS; ++i) first_entries[i] = nullptr;
    for (int i = 0; i < MAX_TRACKS && stage.tracks[i] != nullptr; ++i) first_entries[i] = stage.tracks[i];
}

void player_catch_up(std::int32_t target) {
    demo_time = target;
    while (any_track_behind(target)) play_tracks(target);
}

void player_begin() {
    frames_rendered = 0;
    if (show_from > 0) player_catch_up(show_from);
    show_start = clock_now() - show_from;
    pending_command = poll_command();
}

bool player_step() {
    if (pending_command == CMD_QUIT) return false;
    if (since_show_start() > show_until - 1) return false;
    std::int32_t now = since_show_start();
    demo_time = now;
    if (pending_command == CMD_SKIP) show_start -= 1000000;

    play_tracks(now);

    profile_start();
    stage.present();
    profile_stop(PROFILE_REFRESH);
    if (frame_presented_hook) frame_presented_hook(now);
    frames_rendered += 1;
    clock_frame_presented();
    pending_command = poll_command();
    return true;
}

std::int32_t run_timeline() {
    player_begin();
    while (player_step()) {
    }
    return frames_rendered;
}

void player_reset() {
    for (int t = 0; first_entries[t] != nullptr; ++t) {
        // Entries before the cursor were finished already; only the current
        // one may still hold a state.
        TimelineEntry* current = stage.tracks[t];
        if (current->init_time != END_OF_TRACK && current->state != 0) current->done(current->state);
        for (TimelineEntry* e = first_entries[t]; e->init_time != END_OF_TRACK; ++e) e->state = 0;
        stage.tracks[t] = first_entries[t];
    }
    demo_time = 0;
}
