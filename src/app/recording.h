// A recording session: every presented frame, as composed, goes to the
// recorder, and a thread of its own writes exactly the music those frames
// hold: frame k holds output samples floor(k * 44100 / fps) up to
// floor((k + 1) * 44100 / fps). The music runs at most 4096 samples ahead
// of the frames sent, so a recording that is stopped early still has picture
// and sound of nearly the same length.
#pragma once

#include <cstdint>
#include <string>

struct RecordingPlan {
    std::string path;
    int scale;
    int fps;
    bool with_audio;
    std::int32_t from;   // demo microseconds of the first frame
    std::int32_t until;  // the show stops before this
};

// Starts ffmpeg; a failure ends through fatal_error naming the file.
void recording_start(const RecordingPlan& plan);
// Sends the composed screen of the frame just presented.
void recording_frame(std::int32_t frame_time);
// Ends the music at the last frame sent, lets ffmpeg finish the file and
// says where it is; a failure ends through fatal_error naming the file.
void recording_finish();
