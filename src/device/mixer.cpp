// Picks the mixer backend: the handheld's OSS device when it is there, the
// software mixer everywhere else.
#include "device/mixer.h"

#include <unistd.h>

const Mixer* mixer = nullptr;

void choose_mixer() {
    if (mixer != nullptr) return;  // already chosen, or a test double is in place
    mixer = access("/dev/sound/mixer", F_OK) == 0 ? &OSS_MIXER : &SOFTWARE_MIXER;
}
