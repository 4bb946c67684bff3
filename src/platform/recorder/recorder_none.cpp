// Builds that cannot start other programs (a browser): recordings are
// refused with a reason before anything starts.
#include "platform/recorder/recorder.h"

bool recorder_check(const RecorderSettings& settings, std::string* error) {
    *error = "cannot record to " + settings.path + ": this build cannot start ffmpeg";
    return false;
}

bool recorder_start(const RecorderSettings&, std::string* error) {
    *error = "cannot be started from this build";
    return false;
}

bool recorder_write_video(const void*, std::size_t) { return false; }
bool recorder_write_audio(const void*, std::size_t) { return false; }
void recorder_end_audio() {}
void recorder_abandon() {}
bool recorder_finish() { return false; }
std::string recorder_error() { return ""; }
