// Music playback: the raw 8-bit sample track, played four times over at
// 44,100 Hz by SDL's audio callback and looped at its end.
#pragma once

#include <cstdint>

constexpr std::int32_t SOUND_BYTES = 2160860;

extern bool no_sound;
extern std::int8_t sound_buffer[SOUND_BYTES];
extern std::int32_t sound_position;

void init_music();
void resume_music();
void pause_music();
// Fills `len` bytes of signed 16-bit samples; never writes past `len`.
void music_callback(void* userdata, std::uint8_t* out, int len);
