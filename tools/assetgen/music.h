// The show's music: signed 8-bit mono samples at 11,025 per second.
#pragma once

#include <cstdint>
#include <vector>

constexpr int MUSIC_RATE = 11025;
constexpr int MUSIC_BYTES = 2160860;

// Seconds at which the music's sections begin; they follow the show's scenes.
constexpr double MUSIC_SECTIONS[] = {0, 25, 45, 71, 95, 120, 135, 155, 165, 178, 180};

std::vector<std::int8_t> make_music();
