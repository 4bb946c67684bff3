// The mixer: reads and writes the PCM volume word (left level in bits 0-7,
// right level in bits 8-15). One backend per platform:
//   - the handheld's OSS device, when "/dev/sound/mixer" exists;
//   - a software mixer that scales the audio this program plays;
//   - test doubles.
#pragma once

#include <cstdint>

struct Mixer {
    // Returns false when the word cannot be read (the levels then stay 0).
    bool (*read_pcm)(std::int32_t* word);
    void (*write_pcm)(std::int32_t word);
};

extern const Mixer OSS_MIXER;
extern const Mixer SOFTWARE_MIXER;

// The backend in use; chosen by choose_mixer at start-up unless already set.
extern const Mixer* mixer;
void choose_mixer();

// The software mixer's current levels (0..100), applied to the audio stream.
void software_mixer_levels(int* left, int* right);
// Scales 16-bit mono samples by the software levels (their mean, as the
// stream is mono).
void software_mixer_apply(std::int16_t* samples, int count);
