// Music playback: each 8-bit sample becomes the high byte of four 16-bit
// output samples (11,025 Hz played at 44,100 Hz). The audio device pulls the
// stream on its own thread; recordings pull it offline.
#include "core/music.h"

#include <cstring>
#include <string>

#include "core/data_file.h"
#include "core/devices.h"
#include "core/fatal.h"

bool no_sound = false;
std::int8_t sound_buffer[SOUND_BYTES];
std::int32_t sound_position = 0;

void music_callback(void*, std::uint8_t* out, int len) {
    int half = len / 2;
    if (half <= 0) return;
    auto* samples = reinterpret_cast<std::int16_t*>(out);
    // Four samples per source byte; a length that is not a multiple of 8 gets
    // as many copies as still fit.
    for (int k = 0; k < half; k += 4) {
        auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<std::uint8_t>(sound_buffer[sound_position]) << 8));
        for (int i = 0; i < 4 && k + i < half; ++i) samples[k + i] = value;
        sound_position = (sound_position + 1) % SOUND_BYTES;
    }
}

namespace {

// Output samples made by the callback but not yet handed out: it works in
// groups of four, a recording's frames need any count.
std::int16_t pending[4];
int pending_count = 0;
int pending_next = 0;

bool device_in_use() { return !no_sound && devices.audio != nullptr; }

}  // namespace

void music_seek(std::int64_t sample) {
    sound_position = static_cast<std::int32_t>((sample / 4) % SOUND_BYTES);
    pending_count = 0;
    int skip = static_cast<int>(sample % 4);
    if (skip > 0) {
        music_callback(nullptr, reinterpret_cast<std::uint8_t*>(pending), sizeof pending);
        pending_count = 4 - skip;
        pending_next = skip;
    }
}

void music_render(std::int16_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (pending_count == 0) {
            music_callback(nullptr, reinterpret_cast<std::uint8_t*>(pending), sizeof pending);
            pending_count = 4;
            pending_next = 0;
        }
        out[i] = pending[pending_next++];
        --pending_count;
    }
}

void init_music() {
    if (no_sound) return;
    // A short file leaves the tail zero: silence.
    std::size_t got = 0;
    DataFileStatus status = read_whole_data_file(SOUND_FILE, sound_buffer, sizeof sound_buffer, &got);
    if (status != DATA_FILE_OPEN) fatal_error((std::string(data_file_fault(status)) + SOUND_FILE).c_str());
    std::memset(sound_buffer + got, 0, sizeof sound_buffer - got);
    if (devices.audio == nullptr) return;
    devices.audio->open(music_callback);
    // A fatal error stops the callback before anything is released.
    at_fatal_error(pause_music);
}

void resume_music() {
    if (device_in_use()) devices.audio->pause(0);
}

void pause_music() {
    if (device_in_use()) devices.audio->pause(1);
}

void close_music() {
    if (!device_in_use()) return;
    devices.audio->close();
    forget_fatal_step(pause_music);
}
