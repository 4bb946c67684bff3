// The OSS mixers: the handheld's "/dev/sound/mixer" and, for a Linux device
// without its sound/ folder, "/dev/mixer". The device is opened and closed
// for every read and write; results are not examined beyond whether a word
// came back.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix/mixer.h"

namespace {

constexpr const char* MIXER_DEVICE = "/dev/sound/mixer";
constexpr const char* PLAIN_MIXER_DEVICE = "/dev/mixer";
constexpr unsigned long SOUND_MIXER_READ_PCM = 0x80044d04;
constexpr unsigned long SOUND_MIXER_WRITE_PCM = 0xc0044d04;

bool read_pcm_at(const char* device, std::int32_t* word) {
    int fd = open(device, O_RDONLY);
    if (fd < 0) return false;
    bool ok = ioctl(fd, SOUND_MIXER_READ_PCM, word) == 0;
    close(fd);
    return ok;
}

void write_pcm_at(const char* device, std::int32_t word) {
    int fd = open(device, O_WRONLY);
    if (fd < 0) return;
    ioctl(fd, SOUND_MIXER_WRITE_PCM, &word);
    close(fd);
}

bool oss_read_pcm(std::int32_t* word) { return read_pcm_at(MIXER_DEVICE, word); }
void oss_write_pcm(std::int32_t word) { write_pcm_at(MIXER_DEVICE, word); }
bool plain_read_pcm(std::int32_t* word) { return read_pcm_at(PLAIN_MIXER_DEVICE, word); }
void plain_write_pcm(std::int32_t word) { write_pcm_at(PLAIN_MIXER_DEVICE, word); }

}  // namespace

const Mixer OSS_MIXER = {oss_read_pcm, oss_write_pcm};
const Mixer OSS_PLAIN_MIXER = {plain_read_pcm, plain_write_pcm};

const Mixer* choose_mixer() { return access(MIXER_DEVICE, F_OK) == 0 ? &OSS_MIXER : &SOFTWARE_MIXER; }

const Mixer* choose_device_mixer() {
    if (access(MIXER_DEVICE, F_OK) == 0) return &OSS_MIXER;
    if (access(PLAIN_MIXER_DEVICE, F_OK) == 0) return &OSS_PLAIN_MIXER;
    return &SOFTWARE_MIXER;
}
