// The desktop's mixer: the two PCM levels scale the audio this program sends
// to the sound device, after the music callback has filled each buffer. The
// levels start at 100 on both channels, like a mixer left fully open.
#include <atomic>

#include "platform/posix/mixer.h"

namespace {

std::atomic<int> level_left{100};
std::atomic<int> level_right{100};

bool software_read_pcm(std::int32_t* word) {
    *word = level_left.load() | (level_right.load() << 8);
    return true;
}

void software_write_pcm(std::int32_t word) {
    level_left.store(word & 0xff);
    level_right.store((word >> 8) & 0xff);
}

}  // namespace

const Mixer SOFTWARE_MIXER = {software_read_pcm, software_write_pcm};

void software_mixer_apply(std::int16_t* samples, int count) {
    int level = (level_left.load() + level_right.load()) / 2;
    if (level >= 100) return;
    for (int i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(samples[i] * level / 100);
}
