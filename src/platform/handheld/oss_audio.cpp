// The OSS device, fed from the frame loop.
#include "platform/handheld/oss_audio.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/music.h"
#include "platform/posix/mixer.h"

namespace {

constexpr unsigned long SNDCTL_DSP_RESET = 0x5000;
constexpr unsigned long SNDCTL_DSP_SPEED = 0xc0045002;
constexpr unsigned long SNDCTL_DSP_SETFMT = 0xc0045005;
constexpr unsigned long SNDCTL_DSP_CHANNELS = 0xc0045006;
constexpr unsigned long SNDCTL_DSP_SETFRAGMENT = 0xc004500a;
constexpr unsigned long SNDCTL_DSP_GETOSPACE = 0x8010500c;
constexpr int AFMT_S16_LE = 0x10;
// Sixteen fragments of 2,048 bytes: 370 ms of mono, 185 ms of stereo, where
// a frame of the show takes 17 ms (33 ms when it misses a vertical blank).
constexpr int FRAGMENTS = 16;
constexpr int FRAGMENT_BYTES_LOG2 = 11;
// A device that plays a rate this close to 44,100 Hz plays the show's music.
constexpr int RATE_TOLERANCE = OUTPUT_RATE / 50;
// The most a device is given at once (a device with more room fills up over
// the next frames).
constexpr int MOST_BYTES = 65536;

struct AudioBufInfo {
    int fragments, fragstotal, fragsize, bytes;
};

struct Sound {
    int fd = -1;
    AudioCallback music = nullptr;
    int channels = 1;
    bool playing = false;
    int pending_from = 0;  // the samples made and not yet taken: made[from, from + bytes)
    int pending_bytes = 0;
};
Sound sound;
// Chosen with the mixer, before the device opens.
bool software_levels = false;
alignas(4) std::uint8_t made[MOST_BYTES];

void say_silent(const char* why) {
    std::fprintf(stderr, "sixbit: no sound device (%s: %s); the show plays silent\n", SOUND_DEVICE, why);
}

void give_up(const char* why) {
    say_silent(why);
    close(sound.fd);
    sound.fd = -1;
}

void write_pending() {
    while (sound.pending_bytes > 0) {
        ssize_t taken = write(sound.fd, made + sound.pending_from, static_cast<size_t>(sound.pending_bytes));
        if (taken <= 0) return;
        sound.pending_from += static_cast<int>(taken);
        sound.pending_bytes -= static_cast<int>(taken);
    }
}

void oss_open(AudioCallback callback) {
    sound = Sound();
    sound.music = callback;
    // Without waiting: a device another program holds is refused at once.
    sound.fd = open(SOUND_DEVICE, O_WRONLY | O_NONBLOCK);
    if (sound.fd < 0) {
        say_silent(std::strerror(errno));
        return;
    }
    // The fragments first: OSS takes them only before the format.
    int fragments = (FRAGMENTS << 16) | FRAGMENT_BYTES_LOG2;
    ioctl(sound.fd, SNDCTL_DSP_SETFRAGMENT, &fragments);
    int format = AFMT_S16_LE;
    if (ioctl(sound.fd, SNDCTL_DSP_SETFMT, &format) != 0 || format != AFMT_S16_LE) {
        give_up("it takes no signed 16-bit samples");
        return;
    }
    int channels = 1;
    if (ioctl(sound.fd, SNDCTL_DSP_CHANNELS, &channels) != 0 || (channels != 1 && channels != 2)) {
        give_up("it plays neither mono nor stereo");
        return;
    }
    sound.channels = channels;
    int rate = OUTPUT_RATE;
    if (ioctl(sound.fd, SNDCTL_DSP_SPEED, &rate) != 0 || rate < OUTPUT_RATE - RATE_TOLERANCE ||
        rate > OUTPUT_RATE + RATE_TOLERANCE) {
        give_up("it does not play 44,100 samples a second");
        return;
    }
    AudioBufInfo room = {};
    if (ioctl(sound.fd, SNDCTL_DSP_GETOSPACE, &room) != 0) {
        give_up("it does not say how much it can take");
        return;
    }
}

void oss_pause(int paused) {
    sound.playing = paused == 0 && sound.fd >= 0;
    oss_audio_feed();
}

// What is still queued is dropped, so closing does not wait for it to play.
void oss_close() {
    if (sound.fd >= 0) {
        ioctl(sound.fd, SNDCTL_DSP_RESET, nullptr);
        close(sound.fd);
    }
    sound = Sound();
}

}  // namespace

const AudioDevice OSS_AUDIO = {oss_open, oss_pause, oss_close};

int oss_audio_bytes_for(int room, int channels) {
    const int group = 8 * channels;
    return room > 0 ? room / group * group : 0;
}

void oss_audio_use_software_levels(bool scaled) { software_levels = scaled; }

void oss_audio_feed() {
    if (sound.fd < 0 || !sound.playing) return;
    write_pending();
    if (sound.pending_bytes > 0) return;
    AudioBufInfo room = {};
    if (ioctl(sound.fd, SNDCTL_DSP_GETOSPACE, &room) != 0) return;
    const int bytes = oss_audio_bytes_for(room.bytes < MOST_BYTES ? room.bytes : MOST_BYTES, sound.channels);
    if (bytes == 0) return;
    const int samples = bytes / 2 / sound.channels;
    sound.music(nullptr, made, samples * 2);
    auto* out = reinterpret_cast<std::int16_t*>(made);
    if (software_levels) software_mixer_apply(out, samples);
    if (sound.channels == 2) {
        for (int i = samples - 1; i >= 0; --i) out[2 * i] = out[2 * i + 1] = out[i];
    }
    sound.pending_from = 0;
    sound.pending_bytes = bytes;
    write_pending();
}
