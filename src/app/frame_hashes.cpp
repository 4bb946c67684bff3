// Frame hashes for comparing builds and machines.
#include "app/frame_hashes.h"

#include <cstdio>
#include <vector>

#include "core/display.h"
#include "core/music.h"

namespace {

std::FILE* out = nullptr;
long frame = 0;

}  // namespace

std::uint64_t fnv1a64(const void* data, std::size_t bytes, std::uint64_t hash) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

bool frame_hashes_open(const std::string& path) {
    out = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    frame = 0;
    return out != nullptr;
}

void frame_hashes_frame(std::int32_t frame_time) {
    if (out == nullptr) return;
    std::fprintf(out, "frame %ld %d %016llx\n", frame++, frame_time,
                 static_cast<unsigned long long>(fnv1a64(screen_pixels, sizeof screen_pixels)));
}

void frame_hashes_close(std::int64_t samples) {
    if (out == nullptr) return;
    if (samples > 0) {
        std::vector<std::int16_t> music(static_cast<std::size_t>(samples));
        music_render(music.data(), static_cast<int>(samples));
        std::fprintf(out, "music %lld %016llx\n", static_cast<long long>(samples),
                     static_cast<unsigned long long>(fnv1a64(music.data(), music.size() * 2)));
    }
    if (out != stdout) std::fclose(out);
    else std::fflush(out);
    out = nullptr;
}
