// sixbit in a browser. The page calls main when its start button is pressed,
// with its URL parameters as the command line; from then on the browser
// calls one frame at a time: once per display refresh on the real clock, or
// back to back (yielding to the browser between frames) on the fixed step.
// Every end, normal or fatal, goes through exit(), which the page hears.
// The page's seek bar reads the scene marks and seeks through the functions
// exported at the end.
#include <emscripten.h>

#include <cstdlib>

#include "app/options.h"
#include "app/startup.h"
#include "core/fatal.h"
#include "core/player.h"
#include "platform/web/web_platform.h"

namespace {

// The scene marks: where the entries of track 2 begin. Track 2 holds the
// layer that gives each scene its look (the warps, the swarm, the plane's
// fade); track 0's background changes every few seconds all through.
constexpr int SCENE_TRACK = 2;
constexpr int MAX_SCENES = 64;
int scene_starts[MAX_SCENES];
int scene_count = 0;

void find_scenes(const Show& show) {
    scene_count = 0;
    for (const TimelineEntry* e = show.tracks[SCENE_TRACK]; e->init_time != END_OF_TRACK && scene_count < MAX_SCENES; ++e) {
        scene_starts[scene_count++] = e->start / 1000;
    }
}

EM_JS(void, page_frame_shown, (int frame_time, int frames), {
    if (Module["frame_shown"]) Module["frame_shown"](frame_time, frames);
});

void stop_frames() { emscripten_cancel_main_loop(); }

void play_frame() {
    if (demo_frame()) {
        page_frame_shown(demo_time, frames_rendered);
        return;
    }
    stop_frames();
    forget_fatal_step(stop_frames);
    std::exit(demo_close());
}

}  // namespace

// The seek bar's side: the scene marks in milliseconds, and a seek to a
// demo time in milliseconds at the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE int web_scene_count() { return scene_count; }
extern "C" EMSCRIPTEN_KEEPALIVE int web_scene_start(int i) { return i >= 0 && i < scene_count ? scene_starts[i] : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE void web_seek(int milliseconds) { player_seek(milliseconds * 1000); }

int main(int argc, char** argv) {
    Show show = sixbit_show();
    // Before start-up, which may catch up and move the cursors.
    find_scenes(show);
    int status = demo_open(argc, argv, show, &WEB_PLATFORM);
    if (status != DEMO_PLAYING) std::exit(status);
    at_fatal_error(stop_frames);
    emscripten_set_main_loop(play_frame, 0, false);
    if (parse_options(argc, argv).fixed_fps > 0) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    // main returns nothing to the page: the frames go on after it.
    emscripten_exit_with_live_runtime();
}
