// Frame hashes for comparing builds and machines.
#include "app/frame_hashes.h"

#include <cstdio>

#include "core/display.h"

namespace {

constexpr std::uint64_t FNV_START = 1469598103934665603ull;

std::FILE* out = nullptr;
long frame = 0;
// The music of every frame so far, hashed as one stream.
std::int64_t music_samples = 0;
std::uint64_t music_hash = FNV_START;

}  // namespace

std::uint64_t fnv1a64(const void* data, std::size_t bytes, std::uint64_t hash) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

bool frame_hashes_open(const std::string& path) {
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
    std::fprintf(out, "frame %ld %d %016llx\n", frame++, static_cast<int>(frame_time),
                 static_cast<unsigned long long>(fnv1a64(screen_pixels, sizeof screen_pixels)));
}

void frame_hashes_close() {
    if (out == nullptr) return;
    if (music_samples > 0) {
        std::fprintf(out, "music %lld %016llx\n", static_cast<long long>(music_samples),
                     static_cast<unsigned long long>(music_hash));
    }
    if (out != stdout) std::fclose(out);
    else std::fflush(out);
    out = nullptr;
}
