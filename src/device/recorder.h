// Recording to a video file through the ffmpeg program: raw frames go down one
// pipe and raw 16-bit mono samples at 44,100 Hz down another; nothing touches
// the disk but the finished file.
#pragma once

#include <cstddef>
#include <string>

// Starts ffmpeg writing `path` (.mkv: lossless FFV1 and FLAC; anything else:
// H.264 and AAC). Frames are `width` x `height` words 0x00RRGGBB at `fps`
// frames per second. Returns false, with the reason in `error`, when ffmpeg
// cannot be started.
bool recorder_start(const std::string& path, int width, int height, int fps, bool with_audio, std::string* error);
// Return false once ffmpeg no longer takes data.
bool recorder_write_video(const void* data, std::size_t bytes);
bool recorder_write_audio(const void* data, std::size_t bytes);
// Ends the music stream; ffmpeg may wait for its end before it reads on.
void recorder_end_audio();
// Closes the pipes and waits for ffmpeg; true when it finished the file.
bool recorder_finish();
