// The handheld's OSS mixer: the device is opened and closed for every read and
// write; results are not examined beyond whether a word came back.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix/mixer.h"

namespace {

constexpr const char* MIXER_DEVICE = "/dev/sound/mixer";
constexpr unsigned long SOUND_MIXER_READ_PCM = 0x80044d04;
constexpr unsigned long SOUND_MIXER_WRITE_PCM = 0xc0044d04;

bool oss_read_pcm(std::int32_t* word) {
    int fd = open(MIXER_DEVICE, O_RDONLY);
    if (fd < 0) return false;
    bool ok = ioctl(fd, SOUND_MIXER_READ_PCM, word) == 0;
    close(fd);
    return ok;
}

void oss_write_pcm(std::int32_t word) {
    int fd = open(MIXER_DEVICE, O_WRONLY);
    if (fd < 0) return;
    ioctl(fd, SOUND_MIXER_WRITE_PCM, &word);
    close(fd);
}

}  // namespace

const Mixer OSS_MIXER = {oss_read_pcm, oss_write_pcm};

const Mixer* choose_mixer() { return access(MIXER_DEVICE, F_OK) == 0 ? &OSS_MIXER : &SOFTWARE_MIXER; }
