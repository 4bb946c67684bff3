// sixbit in a browser. The page calls main when its start button is pressed,
// with its URL parameters as the command line; from then on the browser
// calls one frame at a time: once per display refresh on the real clock, or
// back to back (yielding to the browser between frames) on the fixed step.
// Every end, normal or fatal, goes through exit(), which the page hears.
#include <emscripten.h>

#include <cstdlib>

#include "app/options.h"
#include "app/startup.h"
#include "core/fatal.h"
#include "core/player.h"
#include "platform/web/web_platform.h"

namespace {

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

int main(int argc, char** argv) {
    int status = demo_open(argc, argv, sixbit_show(), &WEB_PLATFORM);
    if (status != DEMO_PLAYING) std::exit(status);
    at_fatal_error(stop_frames);
    emscripten_set_main_loop(play_frame, 0, false);
    if (parse_options(argc, argv).fixed_fps > 0) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    // main returns nothing to the page: the frames go on after it.
    emscripten_exit_with_live_runtime();
}
