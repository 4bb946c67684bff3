// The recording session of a build without threads (the ARMv4T build): the
// music needs a writer thread of its own, so a recording is refused before
// the show starts, naming the file.
#include "app/recording.h"

#include <cstdio>

#include "core/fatal.h"

bool recording_check(const RecordingPlan& plan, std::string* error) {
    *error = "cannot record to " + plan.path + ": this build has no thread for the music";
    return false;
}

void recording_start(const RecordingPlan& plan) {
    std::fprintf(stderr, "ffmpeg: cannot be started from this build\n");
    std::string message = "Recording failed:" + plan.path;
    fatal_error(message.c_str());
}

void recording_frame(std::int32_t, const std::vector<std::int16_t>&) {}

void recording_finish() {}
