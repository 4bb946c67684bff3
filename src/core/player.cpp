// The frame loop: finishing, initialising and rendering each track's current
// entry as the demo time requires, then the present and one command; the
// pause, the steps and the seeks. Module-wide: the stage, each track's first
// entry, the pending command and the demo time a paused show holds.
#include "core/player.h"

#include "core/band_runs.h"
#include "core/clock.h"
#include "core/controls.h"
#include "core/music.h"
#include "core/profiler.h"

std::int32_t show_start = 0;
std::int32_t demo_time = 0;
std::int32_t frames_rendered = 0;
void (*frame_presented_hook)(std::int32_t) = nullptr;
std::int32_t show_from = 0;
std::int32_t show_until = SHOW_LENGTH;
bool paused = false;
bool overlay_shown = false;
SeekRecord last_seek = {0, CMD_NONE, 0};

namespace {

Stage stage = {nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
// Each track's first entry, so the cursors can be put back.
TimelineEntry* first_entries[MAX_TRACKS + 1] = {};
int pending_command = CMD_NONE;
// While paused: the demo time the next played frame will have.
std::int32_t paused_time = 0;
// A show taken in place of the one playing, not yet caught up.
bool show_replaced = false;
// Where a seek asked for by player_seek goes.
std::int32_t requested_target = 0;
// The command player_seek leaves for the next frame; not a key's.
constexpr int CMD_SEEK_TO = -2;

constexpr std::int32_t SHORT_SEEK = 5000000;
constexpr std::int32_t JUMP = 10000000;
constexpr std::int32_t LONG_SEEK = 30000000;
// Within this long of a scene's start, the previous-scene key goes to the
// scene before it, as a player's previous-track button does.
constexpr std::int32_t SCENE_RESTART_GRACE = 2000000;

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
    // The run so far is drawn before an entry's done or init, which may
    // touch what its rows use.
    // An entry that holds no state (the first of a track caught up past its
    // end, or one whose init declined) has nothing for done to finish.
    if (now >= e->end) {
        play_run();
        if (e->state != 0) e->done(e->state);
        e = ++*cursor;
        if (e->init_time == END_OF_TRACK) return;
    }
    if (now >= e->init_time && e->state == 0) {
        play_run();
        Bitmap* src1 = stage.picture(e->src1);
        Bitmap* src2 = stage.picture(e->src2);
        e->state = e->init(e->params, src1, src2, e->end - e->start);
    }
    if (now >= e->start) {
        Bitmap* src1 = stage.picture(e->src1);
        Bitmap* src2 = stage.picture(e->src2);
        Bitmap* dst = stage.picture(e->dst);
        if (stage.band_effect != nullptr && offer_to_run(stage.band_effect(e->render), e->state, src1, src2, dst,
                                                         now - e->start, e->end - e->start, profile_key(e->render))) {
            return;
        }
        profile_start();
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
    play_run();
}

bool is_seek(int command) {
    switch (command) {
        case CMD_SEEK_BACK:
        case CMD_SEEK_FORWARD:
        case CMD_SEEK_BACK_LONG:
        case CMD_SEEK_FORWARD_LONG:
        case CMD_SEEK_START:
        case CMD_SEEK_TO:
        case CMD_JUMP_BACK:
        case CMD_JUMP_FORWARD:
        case CMD_NEXT_SCENE:
        case CMD_PREVIOUS_SCENE:
            return true;
        case CMD_STEP_BACK:
            return paused;
        default:
            return false;
    }
}

// Where a seek goes: `next` is the demo time the next frame would play at
// (as the examples count: a seek 5 s on from a frame at 5 s goes to 10 s); a
// step back goes one frame before the frame on the screen, and the scene
// keys count from the frame on the screen. False when there is nowhere to
// go (no scene after the last).
bool seek_target(int command, std::int32_t next, std::int32_t* target) {
    switch (command) {
        case CMD_SEEK_BACK:
            *target = next - SHORT_SEEK;
            return true;
        case CMD_SEEK_FORWARD:
            *target = next + SHORT_SEEK;
            return true;
        case CMD_JUMP_BACK:
            *target = next - JUMP;
            return true;
        case CMD_JUMP_FORWARD:
            *target = next + JUMP;
            return true;
        case CMD_SEEK_BACK_LONG:
            *target = next - LONG_SEEK;
            return true;
        case CMD_SEEK_FORWARD_LONG:
            *target = next + LONG_SEEK;
            return true;
        case CMD_STEP_BACK: {
            // In whole milliseconds, as --start takes them.
            std::int32_t previous = demo_time - stage.frame_period;
            *target = previous >= 0 ? previous / 1000 * 1000 : 0;
            return true;
        }
        case CMD_SEEK_TO:
            *target = requested_target;
            return true;
        case CMD_NEXT_SCENE: {
            int next_scene = scene_at(demo_time) + 1;
            if (next_scene >= stage.scene_count) return false;
            *target = stage.scenes[next_scene].start;
            return true;
        }
        case CMD_PREVIOUS_SCENE: {
            if (stage.scene_count == 0) return false;
            int scene = scene_at(demo_time);
            if (scene > 0 && demo_time - stage.scenes[scene].start < SCENE_RESTART_GRACE) --scene;
            *target = scene >= 0 ? stage.scenes[scene].start : 0;
            return true;
        }
        default:
            *target = 0;
            return true;
    }
}

// The show from its start, caught up to `target` as a later start does, and
// the clock restarted there: on the fixed step the next frames play at
// target + floor(k * 1000 / fps) ms, exactly as after --start.
void seek_to(std::int32_t target) {
    show_replaced = false;
    stage.reset();
    if (target > 0) player_catch_up(target);
    clock_set_fixed_frame(0);
    clock_reset();
    show_start = clock_now() - target;
}

// The music goes to the sample of `time`; the device is paused while its
// position moves, since it pulls the stream on its own thread.
void music_to(std::int32_t time) {
    pause_music();
    music_seek(music_sample_at(time));
    if (!paused) resume_music();
}

}  // namespace

std::int64_t music_sample_at(std::int32_t time) { return static_cast<std::int64_t>(time) * OUTPUT_RATE / 1000000; }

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
    paused = false;
    if (show_from > 0) player_catch_up(show_from);
    show_start = clock_now() - show_from;
    pending_command = poll_command();
}

bool player_step() {
    const int command = pending_command;
    if (command == CMD_QUIT) return false;
    // While paused the demo clock stands still: the show's start moves along
    // with the clock.
    if (paused) show_start = clock_now() - paused_time;
    // Whether this frame plays the tracks: always unless paused; while paused
    // only a step or a seek does.
    bool play = !paused;
    if (command == CMD_PAUSE || (command == CMD_PLAY && paused) || (command == CMD_HOLD && !paused)) {
        paused = !paused;
        play = !paused;
        if (paused) {
            paused_time = since_show_start();
            pause_music();
        } else {
            resume_music();
        }
    } else if (command == CMD_OVERLAY) {
        overlay_shown = !overlay_shown;
    } else if (command == CMD_STEP_FORWARD && paused) {
        play = true;
    } else if (is_seek(command) && stage.reset != nullptr) {
        std::int32_t target = 0;
        if (seek_target(command, since_show_start(), &target)) {
            if (target < 0) target = 0;
            if (command != CMD_STEP_BACK) last_seek = {last_seek.count + 1, command, target};
            if (target > show_until - 1) {
                // Past the end: the show has reached its end.
                show_start = clock_now() - show_until;
                return false;
            }
            seek_to(target);
            if (!paused) music_to(target);
            play = true;
        }
    }
    if (since_show_start() > show_until - 1) return false;
    std::int32_t now = since_show_start();
    if (command == CMD_SKIP) {
        // One second on from the next frame; the music does not follow.
        if (paused) paused_time += 1000000;
        else show_start -= 1000000;
    }

    if (show_replaced) {
        // The new show from its start, caught up to this frame's time (or,
        // held, to the held frame's, which is drawn again).
        show_replaced = false;
        const std::int32_t held = demo_time;
        stage.reset();
        if (play) {
            player_catch_up(now);
        } else {
            player_catch_up(held);
            play_tracks(held);
        }
    }
    if (play) {
        demo_time = now;
        play_tracks(now);
    }

    profile_start();
    stage.present();
    profile_stop(PROFILE_REFRESH);
    if (frame_presented_hook) frame_presented_hook(demo_time);
    frames_rendered += 1;
    // A held frame leaves the fixed step where it is (its frames are the
    // show's time); any other clock is told, as it may pace a window.
    if (!paused || play || !clock_is_fixed_step()) clock_frame_presented();
    if (paused && play) {
        // A step (or a seek while paused) played one frame and holds it: the
        // frame that would follow it is where the show resumes.
        paused_time = clock_is_fixed_step() ? since_show_start() : now + stage.frame_period;
        music_to(paused_time);
    }
    pending_command = poll_command();
    return true;
}

void player_seek(std::int32_t target) {
    if (pending_command == CMD_QUIT) return;
    requested_target = target;
    pending_command = CMD_SEEK_TO;
}

bool player_holding() { return paused && pending_command == CMD_NONE; }

int scene_at(std::int32_t time) {
    int scene = -1;
    while (scene + 1 < stage.scene_count && stage.scenes[scene + 1].start <= time) ++scene;
    return scene;
}

std::int32_t run_timeline() {
    player_begin();
    while (player_step()) {
    }
    return frames_rendered;
}

void player_replace_show(const Stage& s) {
    const std::int32_t held = demo_time;
    player_reset();
    demo_time = held;
    player_setup(s);
    show_replaced = true;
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
