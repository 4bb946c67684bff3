// Recording to a video file through the ffmpeg program: raw 320x240 frames go
// down one pipe and raw 16-bit mono samples at 44,100 Hz down another; ffmpeg
// scales the frames itself (nearest neighbour, whole blocks) and writes the
// finished file. ffmpeg's own error text is kept for the failure message.
#pragma once

#include <cstddef>
#include <string>

struct RecorderSettings {
    std::string path;  // the output file; .mkv: lossless FFV1 and FLAC, else H.264 and AAC
    int width = 0;     // of each frame sent, in pixels (words 0x00RRGGBB)
    int height = 0;
    int scale = 1;     // each pixel becomes a scale x scale block in the file
    int fps = 60;
    bool with_audio = true;
    int sample_rate = 0;  // of the 16-bit mono samples
};

// Starts ffmpeg. Returns false, with the reason in `error`, when it cannot
// be started. ffmpeg runs in its own process group, so a Ctrl+C in the
// terminal reaches only this program, which then finishes the file.
bool recorder_start(const RecorderSettings& settings, std::string* error);
// Return false once ffmpeg no longer takes data.
bool recorder_write_video(const void* data, std::size_t bytes);
bool recorder_write_audio(const void* data, std::size_t bytes);
// Ends the music stream; ffmpeg may wait for its end before it reads on.
void recorder_end_audio();
// Closes the pipes and waits for ffmpeg; true when it finished the file.
bool recorder_finish();
// What ffmpeg said (its last few KiB, "" when it said nothing).
std::string recorder_error();
