// Recording to a video file through the ffmpeg program: raw 320x240 frames go
// down one pipe and raw 16-bit mono samples at 44,100 Hz down another; ffmpeg
// scales the frames itself (nearest neighbour, whole blocks) and writes the
// finished file. ffmpeg's own error text is kept for the failure message.
// No write waits forever: one that ffmpeg stops taking gives up.
#pragma once

#include <cstddef>
#include <string>

struct RecorderSettings {
    std::string path;  // the output file; its ending picks the container
    int width = 0;     // of each frame sent, in pixels (words 0x00RRGGBB)
    int height = 0;
    int scale = 1;     // each pixel becomes a scale x scale block in the file
    int fps = 60;
    bool with_audio = true;
    int sample_rate = 0;  // of the 16-bit mono samples
};

// Whether the file's container can be recorded here: .mp4 and .mov (H.264
// and AAC), .mkv (lossless FFV1 and FLAC), .webm (VP9 and Opus), each only
// when this ffmpeg has both encoders. False with the reason in `error`.
bool recorder_check(const RecorderSettings& settings, std::string* error);

// Starts ffmpeg. Returns false, with the reason in `error`, when it cannot
// be started. ffmpeg runs in its own process group, so a Ctrl+C in the
// terminal reaches only this program, which then finishes the file.
bool recorder_start(const RecorderSettings& settings, std::string* error);
// Sends one frame. False once ffmpeg no longer takes data: it has ended, it
// said it failed and took nothing for a second, it took nothing at all for
// half a minute, or a quit signal came while it took nothing for a few
// seconds.
bool recorder_write_video(const void* data, std::size_t bytes);
// Sends music (from the music thread); false once ffmpeg has ended or the
// recording was abandoned.
bool recorder_write_audio(const void* data, std::size_t bytes);
// Ends the music stream; ffmpeg may wait for its end before it reads on.
void recorder_end_audio();
// Gives the recording up: a music write waiting for ffmpeg returns false.
void recorder_abandon();
// Closes the pipes and waits for ffmpeg; true when it finished the file (it
// exited with status 0). After recorder_abandon, or once ffmpeg has said it
// failed, it gets a few seconds to end before it is ended; after a quit
// signal, half a minute.
bool recorder_finish();
// What ffmpeg said (its last few KiB, "" when it said nothing).
std::string recorder_error();
