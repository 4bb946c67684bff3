// Music playback: the raw 8-bit sample track, played four times over at
// 44,100 Hz by SDL's audio callback and looped at its end.
#pragma once

#include <cstdint>

constexpr std::int32_t SOUND_BYTES = 2160860;

extern bool no_sound;
// Recording: the track is read but no audio device is opened; the music is
// made offline with music_render.
extern bool music_offline;
extern std::int8_t sound_buffer[SOUND_BYTES];
extern std::int32_t sound_position;

void init_music();
void resume_music();
void pause_music();
// Fills `len` bytes of signed 16-bit samples; never writes past `len`.
void music_callback(void* userdata, std::uint8_t* out, int len);

// Output rate: each sample byte plays four times at this rate.
constexpr int OUTPUT_RATE = 44100;
// Moves playback to output sample `sample` (44,100 per second).
void music_seek(std::int64_t sample);
// Produces the next `count` output samples offline, exactly the stream the
// device would receive from music_callback, for recordings.
void music_render(std::int16_t* out, int count);
