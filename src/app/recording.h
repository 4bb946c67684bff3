// A recording session: every presented frame, as composed, goes to the
// recorder with the music it holds (frame k holds output samples
// floor(k * 44100 / fps) up to floor((k + 1) * 44100 / fps) of the session's
// music, which follows pauses and seeks), written by a thread of its own.
// ffmpeg wants a little music ahead of each frame, so the frames wait until
// 4096 samples more than they hold have been made; a recording that is
// stopped early still has picture and sound of nearly the same length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RecordingPlan {
    std::string path;
    int scale;
    int fps;
    bool with_audio;
    std::int32_t from;   // demo microseconds of the first frame
    std::int32_t until;  // the show stops before this
};

// Whether the plan can be recorded here (the file's container and ffmpeg's
// encoders for it); false with the reason in `error`.
bool recording_check(const RecordingPlan& plan, std::string* error);
// Starts ffmpeg; a failure ends through fatal_error naming the file.
void recording_start(const RecordingPlan& plan);
// Sends the composed screen of the frame just presented and its music (none
// without audio).
void recording_frame(std::int32_t frame_time, const std::vector<std::int16_t>& music);
// Ends the music at the last frame sent, lets ffmpeg finish the file and
// says where it is; a failure ends through fatal_error naming the file, and
// removes what ffmpeg left of a file it did not finish (unless the file was
// there before the recording).
void recording_finish();
