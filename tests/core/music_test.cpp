// The music callback's samples, wrap and buffer bounds, and the bytes that
// reach a real SDL audio driver.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/music.h"
#include "support/test_support.h"

namespace {

TEST(Music, EachSampleByteBecomesFourHighByteSamples) {
    const std::uint8_t bytes[] = {0x00, 0x7F, 0x80, 0xFF};
    for (int i = 0; i < 4; ++i) sound_buffer[i] = static_cast<std::int8_t>(bytes[i]);
    sound_position = 0;
    std::int16_t out[16];
    music_callback(nullptr, reinterpret_cast<std::uint8_t*>(out), sizeof out);
    const std::int16_t want[4] = {0, 32512, -32768, -256};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], want[i / 4]) << i;
    EXPECT_EQ(sound_position, 4);
}

TEST(Music, PlaybackWrapsAtTheEndOfTheTrack) {
    sound_buffer[SOUND_BYTES - 1] = 0x11;
    sound_buffer[0] = 0x22;
    sound_position = SOUND_BYTES - 1;
    std::int16_t out[8];
    music_callback(nullptr, reinterpret_cast<std::uint8_t*>(out), sizeof out);
    EXPECT_EQ(out[3], 0x1100);
    EXPECT_EQ(out[4], 0x2200);
    EXPECT_EQ(sound_position, 1);
}

TEST(Music, OddLengthsNeverWritePastTheBuffer) {
    for (int len : {0, 1, 2, 6, 10, 8190}) {
        sound_position = 0;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(len) + 16, 0xAA);
        music_callback(nullptr, out.data(), len);
        for (std::size_t i = static_cast<std::size_t>(len / 2) * 2; i < out.size(); ++i) {
            ASSERT_EQ(out[i], 0xAA) << "len " << len << " byte " << i;
        }
        EXPECT_EQ(sound_position, (len / 2 + 3) / 4) << len;
    }
}

TEST(Music, SdlDeviceReceivesFourCopiesOfEachTrackByte) {
    // The show's pictures with a short sample file holding a known ramp;
    // SDL's disk driver writes what the device would play.
    std::string dir = scratch_dir("music");
    run_command("mkdir -p " + dir + "/sound && ln -s " + data_dir() + "/gfx " + dir + "/gfx");
    std::vector<std::uint8_t> ramp(4096);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::FILE* f = std::fopen((dir + "/sound/sound.raw").c_str(), "wb");
    std::fwrite(ramp.data(), 1, ramp.size(), f);
    std::fclose(f);

    std::string out = dir + "/device.raw";
    RunResult r = run_command("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + out +
                              " SDL_DISKAUDIODELAY=0 " + program_path() + " --until 0.5 --no-menu --data " + dir);
    ASSERT_EQ(r.status, 0) << r.output;

    std::FILE* in = std::fopen(out.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::fseek(in, 0, SEEK_END);
    std::vector<std::int16_t> played(static_cast<std::size_t>(std::ftell(in)) / 2);
    std::fseek(in, 0, SEEK_SET);
    played.resize(std::fread(played.data(), 2, played.size(), in));
    std::fclose(in);
    // The paused device plays silence until the show starts.
    std::size_t first = 0;
    while (first < played.size() && played[first] == 0) ++first;
    // SDL 1.2 gives the disk driver our mono samples as they are. SDL 1.2 over
    // SDL 2 (sdl12-compat, versions 1.2.50 and later) gives it stereo, each
    // sample on both channels, converted through float and back, which scales
    // by 32767/32768: a sample may come out one nearer to zero.
    const bool over_sdl2 = SDL_Linked_Version()->patch >= 50;
    const std::size_t channels = over_sdl2 ? 2 : 1;
    const int rounding = over_sdl2 ? 1 : 0;
    ASSERT_GE(played.size() - first, 4096u * channels) << "the device received less than one buffer of music";
    for (std::size_t i = 0; i < 4096 * channels; ++i) {
        int expected = static_cast<std::int16_t>(ramp[i / (4 * channels)] << 8);
        ASSERT_LE(std::abs(expected - played[first + i]), rounding) << "sample " << i << ": " << played[first + i];
    }
}

}  // namespace
