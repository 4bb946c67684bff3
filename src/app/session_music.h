// The music each presented frame holds in a fixed-step session without an
// audio device (recordings and frame hashes): frame k holds output samples
// floor(k * 44100 / fps) up to floor((k + 1) * 44100 / fps), taken from the
// music stream wherever the player's seeks put it, or silence while the
// show is paused (the stream then stays where it is).
#pragma once

#include <cstdint>
#include <vector>

// Starts at frame 0; the stream is where start-up put it.
void session_music_start(int fps);
// The samples of the frame just presented; valid until the next call.
const std::vector<std::int16_t>& session_music_frame(bool silent);
