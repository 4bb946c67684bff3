// The frame loop: finishing, initialising and rendering each track's current
// entry as the demo time requires, then the present and one command; the
// pause, the steps and the seeks. Module-wide: the stage, each track's first
// entry, the pending command and the demo time a paused show holds.
#include "core/player.h"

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

// The run of band renders gathered this frame, in track order, with the
// pictures each uses and how.
constexpr int MAX_RUN = 12;
struct RunMember {
    Bitmap* pictures[3];
    BandUse uses[3];
};
BandPass run_passes[MAX_RUN];
RunMember run_members[MAX_RUN];
int run_length = 0;
std::int32_t run_rows = 0;

bool rows_only(BandUse use) { return use == BAND_ROWS_ONLY || use == BAND_ROWS_WRITTEN; }

// Whether `later` may join the run: whether every pixel each pass reads
// still has, band by band, the value it would have with the renders one
// after another. Rows of the same picture used by both are fine (a band is
// done by the earlier pass before the later one reaches it); a picture read
// at other rows is not, where another pass writes its rows, nor is a picture
// changed at the start that an earlier pass uses.
bool may_join_run(const RunMember& later) {
    for (int k = 0; k < run_length; ++k) {
        const RunMember& earlier = run_members[k];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const BandUse a = earlier.uses[i];
                const BandUse b = later.uses[j];
                if (earlier.pictures[i] == nullptr || earlier.pictures[i] != later.pictures[j]) continue;
                if (a == BAND_UNUSED || b == BAND_UNUSED || a == BAND_CHANGED) continue;
                if (rows_only(a) && rows_only(b)) continue;
                if (a == BAND_READS_ANY && b == BAND_READS_ANY) continue;
                return false;
            }
        }
    }
    return true;
}

// Whether the member uses `picture` at the band's rows (read or written).
bool uses_rows_of(const RunMember& m, const Bitmap* picture) {
    for (int i = 0; i < 3; ++i) {
        if (m.pictures[i] == picture && rows_only(m.uses[i])) return true;
    }
    return false;
}

// Whether `later` has business in the run: it uses no picture's rows, the
// run uses none yet, or they share one. Passes that share nothing only
// crowd each other out of the cache.
bool shares_run(const RunMember& later) {
    bool run_uses_rows = false;
    for (int k = 0; k < run_length; ++k) {
        for (int i = 0; i < 3; ++i) run_uses_rows = run_uses_rows || rows_only(run_members[k].uses[i]);
    }
    bool later_uses_rows = false;
    for (int j = 0; j < 3; ++j) {
        if (!rows_only(later.uses[j])) continue;
        later_uses_rows = true;
        for (int k = 0; k < run_length; ++k) {
            if (uses_rows_of(run_members[k], later.pictures[j])) return true;
        }
    }
    return !run_uses_rows || !later_uses_rows;
}

// Whether the run pays: a pass reads BAND_PAYING_ROWS rows or more of a
// picture that a pass before it read (so that the band's lines are in the
// cache).
bool run_pays() {
    for (int later = 1; later < run_length; ++later) {
        const BandPass& reader = run_passes[later];
        for (int j = 0; j < 3; ++j) {
            if (run_members[later].uses[j] != BAND_ROWS_ONLY) continue;
            for (int k = 0; k < later; ++k) {
                const BandPass& before = run_passes[k];
                const std::int32_t top = reader.top > before.top ? reader.top : before.top;
                const std::int32_t end = reader.height < before.height ? reader.height : before.height;
                if (end - top < BAND_PAYING_ROWS) continue;
                for (int i = 0; i < 3; ++i) {
                    if (run_members[k].uses[i] == BAND_ROWS_ONLY &&
                        run_members[k].pictures[i] == run_members[later].pictures[j]) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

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

// Draws the run: band by band where it pays, otherwise each pass's rows in
// one go, pass after pass, as their renders would. The profiler gets the
// time of a run drawn band by band in equal shares, one for each pass with
// rows (timing each pass's rows of each band would read the clock a hundred
// times a frame).
void play_run() {
    if (run_length == 0) return;
    if (run_pays()) {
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

// Adds the entry's render to the run when its effect has a band form and its
// pictures allow; false: it is to be rendered whole.
bool join_run(TimelineEntry* e, Bitmap* src1, Bitmap* src2, Bitmap* dst, std::int32_t now) {
    const BandEffect* form = stage.band_effect(e->render);
    if (form == nullptr) return false;
    const RunMember member = {{src1, src2, dst}, {form->src1, form->src2, form->dst}};
    if (run_length == MAX_RUN || !may_join_run(member) || !shares_run(member)) play_run();
    BandPass& pass = run_passes[run_length];
    pass.rows = nullptr;
    pass.take_add = nullptr;
    pass.key = profile_key(e->render);
    pass.top = 0;
    pass.height = 0;
    profile_start();
    if (!form->begin(e->state, src1, src2, dst, now - e->start, e->end - e->start, &pass)) {
        profile_stop_part(pass.key);  // the render that follows is the call
        return false;
    }
    profile_stop(pass.key);
    // An add of the picture that the pass just before draws: that pass adds
    // each row as it draws it, so the picture is not read back.
    if (form->adds_src2 && run_length > 0 && src1 == dst && src2 != dst) {
        BandPass& before = run_passes[run_length - 1];
        if (before.take_add != nullptr && before.take_add(before, src2, dst, pass.height)) pass.rows = nullptr;
    }
    run_members[run_length++] = member;
    if (pass.height > run_rows) run_rows = pass.height;
    return true;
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
        if (stage.band_effect != nullptr) {
            if (join_run(e, src1, src2, dst, now)) return;
            play_run();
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
