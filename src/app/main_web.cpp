// sixbit in a browser. The page calls main when its start button is pressed,
// with its URL parameters as the command line; from then on the browser
// calls one frame at a time: once per display refresh on the real clock, or
// back to back (yielding to the browser between frames) on the fixed step.
// Every end, normal or fatal, goes through exit(), which the page hears.
// The page's controls read the scenes, the pause, the volume and mute, seek
// and set the volume through the functions exported at the end.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "app/script_session.h"
#include "app/startup.h"
#include "core/clock.h"
#include "core/controls.h"
#include "core/fatal.h"
#include "core/player.h"
#include "platform/web/web_platform.h"

namespace {

// Read by the page's seek bar from the start, before main runs.
const Show show = sixbit_show();

EM_JS(void, page_frame_shown, (int frame_time, int frames), {
    if (Module["frame_shown"]) Module["frame_shown"](frame_time, frames);
});

void stop_frames() { emscripten_cancel_main_loop(); }

// The demo time the show reached when it ended, for the page's clock.
EM_JS(void, page_show_reached, (int time), {
    if (Module["show_reached"]) Module["show_reached"](time);
});

void play_frame() {
    if (demo_frame()) {
        page_frame_shown(demo_time, frames_rendered);
        return;
    }
    std::int32_t reached = clock_now() - show_start;
    page_show_reached(std::clamp(reached, show_from, show_until));
    stop_frames();
    forget_fatal_step(stop_frames);
    std::exit(demo_close());
}

// The scenes of the show playing, or of the one the next start plays.
struct Scenes {
    const Scene* scenes;
    int count;
};
Scenes scenes_shown() {
    if (const Show* playing = playing_show()) return {playing->scenes, playing->scene_count};
    Scenes waiting;
    if (waiting_script_scenes(&waiting.scenes, &waiting.count)) return waiting;
    return {show.scenes, show.scene_count};
}

}  // namespace

// The page's controls: the scenes (starts in milliseconds and names), a
// seek to a demo time in milliseconds at the next frame, and the state the
// buttons show; the volume slider sets both levels.
extern "C" EMSCRIPTEN_KEEPALIVE int web_scene_count() { return scenes_shown().count; }
extern "C" EMSCRIPTEN_KEEPALIVE int web_scene_start(int i) {
    const Scenes s = scenes_shown();
    return i >= 0 && i < s.count ? s.scenes[i].start / 1000 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_scene_name(int i) {
    const Scenes s = scenes_shown();
    return i >= 0 && i < s.count ? s.scenes[i].name : "";
}
// A script's text, from the file picker or a file dropped on the page: the
// show from the next start, or at once while the show plays. "" or its
// fault ("NAME:LINE:COLUMN: ...").
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_load_script(const char* name, const char* text) {
    static std::string fault;
    fault = load_page_script(text, name);
    return fault.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE void web_seek(int milliseconds) { player_seek(milliseconds * 1000); }
extern "C" EMSCRIPTEN_KEEPALIVE int web_paused() { return paused ? 1 : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE int web_muted() { return muted ? 1 : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE int web_volume() { return volume_left; }
extern "C" EMSCRIPTEN_KEEPALIVE void web_set_volume(int level) { set_volume_level(level); }

int main(int argc, char** argv) {
    int status = demo_open(argc, argv, show, &WEB_PLATFORM);
    if (status != DEMO_PLAYING) std::exit(status);
    at_fatal_error(stop_frames);
    emscripten_set_main_loop(play_frame, 0, false);
    if (parse_options(argc, argv).fixed_fps > 0) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    // main returns nothing to the page: the frames go on after it.
    emscripten_exit_with_live_runtime();
}
