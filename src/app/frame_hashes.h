// Frame hashes: one line per presented frame ("frame <k> <demo time in
// microseconds> <hash>") and, at the end, one for the music those frames hold
// ("music <samples> <hash>"), so two builds or two machines can be compared
// frame by frame without keeping any picture. The hash is FNV-1a (64 bits)
// over the composed screen's bytes.
#pragma once

#include <cstdint>
#include <string>

// Opens the file ("-" for standard output); false when it cannot be written.
bool frame_hashes_open(const std::string& path);
void frame_hashes_frame(std::int32_t frame_time);
// Writes the music line: `samples` output samples from the current music
// position (the music must not be playing on a device), then closes.
void frame_hashes_close(std::int64_t samples);

std::uint64_t fnv1a64(const void* data, std::size_t bytes, std::uint64_t hash = 1469598103934665603ull);
