// Frame hashes: one line per presented frame ("frame <k> <demo time in
// microseconds> <hash>") and, at the end, one for the music those frames hold
// ("music <samples> <hash>"), so two builds or two machines can be compared
// frame by frame without keeping any picture. The hash is FNV-1a (64 bits)
// over the composed screen's bytes.
#pragma once

#include <cstdint>
#include <string>

#include <vector>

// Opens the file ("-" for standard output); false when it cannot be written.
bool frame_hashes_open(const std::string& path);
// One frame and the music it holds (none without music).
void frame_hashes_frame(std::int32_t frame_time, const std::vector<std::int16_t>& music);
// Writes the music line (when the frames held music), then closes.
void frame_hashes_close();

std::uint64_t fnv1a64(const void* data, std::size_t bytes, std::uint64_t hash = 1469598103934665603ull);
