// Music playback: the raw 8-bit sample track, read whole at start-up and
// played four times over at 44,100 Hz by the audio device's callback, looped
// at its end. The same stream can be made offline for recordings.
#pragma once

#include <cstdint>

constexpr std::int32_t SOUND_BYTES = 2160860;
// Output rate: each sample byte plays four times at this rate.
constexpr int OUTPUT_RATE = 44100;
constexpr const char* SOUND_FILE = "sound/sound.raw";

extern bool no_sound;
extern std::int8_t sound_buffer[SOUND_BYTES];
extern std::int32_t sound_position;

// Reads the sample track and opens the audio device, paused. Nothing when
// no_sound is set.
void init_music();
void resume_music();
void pause_music();
// Closes the audio device (after pause_music).
void close_music();
// Fills `len` bytes of signed 16-bit samples; never writes past `len`.
void music_callback(void* userdata, std::uint8_t* out, int len);

// Moves playback to output sample `sample` (44,100 per second).
void music_seek(std::int64_t sample);
// Produces the next `count` output samples offline, exactly the stream the
// device would receive from music_callback, for recordings.
void music_render(std::int16_t* out, int count);
