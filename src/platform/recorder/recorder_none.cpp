// Builds that cannot start other programs (a browser): recordings are
// refused with a reason, and the program says so as for any failed start.
#include "platform/recorder/recorder.h"

bool recorder_start(const RecorderSettings&, std::string* error) {
    *error = "cannot be started from this build";
    return false;
}

bool recorder_write_video(const void*, std::size_t) { return false; }
bool recorder_write_audio(const void*, std::size_t) { return false; }
void recorder_end_audio() {}
bool recorder_finish() { return false; }
std::string recorder_error() { return ""; }
