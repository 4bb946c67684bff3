// Frame hashes for comparing builds and machines. Every line is checked as it
// is written and the file as it is closed: a hash file that cannot be written
// whole ends the program through fatal_error, and a partial file is removed.
// Module-wide: the file, the frame count and the music's running hash.
#include "app/frame_hashes.h"

#include <cstdio>

#include "app/output_file.h"
#include "core/display.h"
#include "core/fatal.h"

namespace {

constexpr std::uint64_t FNV_START = 1469598103934665603ull;

std::FILE* out = nullptr;
std::string out_path;
long frame = 0;
// The music of every frame so far, hashed as one stream.
std::int64_t music_samples = 0;
std::uint64_t music_hash = FNV_START;

// A failed write or close: the file goes (a regular one only; standard output
// or a device stays), then the fatal error names it.
[[noreturn]] void cannot_write(bool closed) {
    std::FILE* f = out;
    out = nullptr;
    if (f != stdout) {
        if (!closed) std::fclose(f);
        remove_unfinished_output(out_path);
    }
    fatal_error(("Cannot write:" + (f == stdout ? std::string("standard output") : out_path)).c_str());
}

}  // namespace

std::uint64_t fnv1a64(const void* data, std::size_t bytes, std::uint64_t hash) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

bool frame_hashes_open(const std::string& path) {
    out_path = path;
    out = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    frame = 0;
    music_samples = 0;
    music_hash = FNV_START;
    return out != nullptr;
}

void frame_hashes_frame(std::int32_t frame_time, const std::vector<std::int16_t>& music) {
    if (out == nullptr) return;
    music_hash = fnv1a64(music.data(), music.size() * 2, music_hash);
    music_samples += static_cast<std::int64_t>(music.size());
    int written = std::fprintf(out, "frame %ld %d %016llx\n", frame++, static_cast<int>(frame_time),
                               static_cast<unsigned long long>(fnv1a64(screen_pixels, sizeof screen_pixels)));
    if (written < 0 || std::ferror(out)) cannot_write(false);
}

void frame_hashes_close() {
    if (out == nullptr) return;
    if (music_samples > 0) {
        std::fprintf(out, "music %lld %016llx\n", static_cast<long long>(music_samples),
                     static_cast<unsigned long long>(music_hash));
    }
    if (std::fflush(out) != 0 || std::ferror(out)) cannot_write(false);
    if (out != stdout && std::fclose(out) != 0) cannot_write(true);
    out = nullptr;
}
