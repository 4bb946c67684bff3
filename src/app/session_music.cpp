// The session's music, one frame at a time. Module-wide: the rate, the
// frame count and the samples of the last frame.
#include "app/session_music.h"

#include "core/music.h"

namespace {

int session_fps = 60;
std::int64_t frame = 0;
std::vector<std::int16_t> samples;

std::int64_t samples_before_frame(std::int64_t k) { return k * OUTPUT_RATE / session_fps; }

}  // namespace

void session_music_start(int fps) {
    session_fps = fps;
    frame = 0;
}

const std::vector<std::int16_t>& session_music_frame(bool silent) {
    std::int64_t count = samples_before_frame(frame + 1) - samples_before_frame(frame);
    ++frame;
    samples.assign(static_cast<std::size_t>(count), 0);
    if (!silent) music_render(samples.data(), static_cast<int>(count));
    return samples;
}
