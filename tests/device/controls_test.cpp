// Commands and volume levels, against a mixer test double.
#include <SDL.h>

#include <vector>

#include "device/controls.h"
#include "device/mixer.h"
#include "support/test_support.h"

namespace {

// Word the read double hands back: the low byte is the left level and the next byte the right, so
// 100 + (90 << 8) reads as left 100, right 90.
std::int32_t mixer_word = 0;
// Every word written through the double, in order; SetUp empties it for each test, and the volume
// loop empties it for each case.
std::vector<std::int32_t> written;

bool double_read(std::int32_t* word) {
    *word = mixer_word;
    return true;
}
void double_write(std::int32_t word) { written.push_back(word); }
// SetUp points the global mixer at this pair, so each test reads mixer_word and records its writes
// in written.
const Mixer MIXER_DOUBLE = {double_read, double_write};

class Controls : public ::testing::Test {
protected:
    // The dummy video driver lets SDL start its event queue without a display; this runs once for
    // the whole suite, before any test.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);  // the event queue
    }
    void SetUp() override {
        mixer = &MIXER_DOUBLE;
        written.clear();
    }
    // Key events take the code as a key symbol; every other type takes it as a joystick button
    // number.
    static void push(Uint8 type, int code) {
        SDL_Event e = {};
        e.type = type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
            e.key.keysym.sym = static_cast<SDLKey>(code);
        } else {
            e.jbutton.button = static_cast<Uint8>(code);
        }
        SDL_PushEvent(&e);
    }
};

TEST_F(Controls, StartLevelsComeFromTheMixerWord) {
    mixer_word = 100 + (90 << 8);
    init_controls();
    EXPECT_EQ(volume_left, 100);
    EXPECT_EQ(volume_right, 90);
}

TEST_F(Controls, VolumeButtonsStepByTenWithinZeroAndNinetyNine) {
    struct Case {
        int left, right, button, want_left, want_right;
    };
    // Levels step by 10 and are clamped to 0..99: 95 + 10 = 105 gives 99, and 3 - 10 = -7 gives 0.
    // Buttons 14 and 0 leave both levels as they were.
    const Case cases[] = {
        {100, 100, BUTTON_VOL_UP, 99, 99},   {100, 100, BUTTON_VOL_DOWN, 90, 90},
        {5, 5, BUTTON_VOL_DOWN, 0, 0},       {95, 95, BUTTON_VOL_UP, 99, 99},
        {30, 50, BUTTON_VOL_UP, 40, 60},     {30, 50, BUTTON_VOL_DOWN, 20, 40},
        {80, 95, BUTTON_VOL_UP, 90, 99},     {3, 20, BUTTON_VOL_DOWN, 0, 10},
        {30, 50, 14, 30, 50},                {30, 50, 0, 30, 50},
    };
    for (const Case& c : cases) {
        volume_left = c.left;
        volume_right = c.right;
        written.clear();
        EXPECT_EQ(button_command(c.button), CMD_NONE);
        EXPECT_EQ(volume_left, c.want_left);
        EXPECT_EQ(volume_right, c.want_right);
        // Every button without a command writes the mixer, changed or not.
        ASSERT_EQ(written.size(), 1u);
        // The written word packs the levels back as left + right * 256, e.g. 40 + 60 * 256 =
        // 15400.
        EXPECT_EQ(written[0], c.want_left + c.want_right * 256);
    }
}

TEST_F(Controls, EventsBecomeOneCommandPerCall) {
    volume_left = volume_right = 50;
    push(SDL_KEYDOWN, SDLK_ESCAPE);
    push(SDL_KEYDOWN, SDLK_SPACE);
    push(SDL_KEYDOWN, SDLK_a);
    push(SDL_KEYUP, SDLK_ESCAPE);
    push(SDL_JOYBUTTONDOWN, BUTTON_A);
    push(SDL_JOYBUTTONDOWN, BUTTON_B);
    push(SDL_JOYBUTTONDOWN, BUTTON_Y);
    push(SDL_JOYBUTTONUP, BUTTON_VOL_UP);
    push(SDL_JOYBUTTONDOWN, BUTTON_VOL_UP);
    std::vector<int> commands;
    // Nine events give nine commands; the tenth call finds the queue empty and gives CMD_NONE.
    for (int i = 0; i < 10; ++i) commands.push_back(poll_command());
    EXPECT_EQ(commands, (std::vector<int>{CMD_QUIT, CMD_SKIP, CMD_NONE, CMD_NONE, CMD_SKIP, CMD_QUIT, CMD_QUIT,
                                          CMD_NONE, CMD_NONE, CMD_NONE}));
    // Only the press of VOL UP changed the levels; its release did nothing.
    EXPECT_EQ(written, (std::vector<std::int32_t>{60 + 60 * 256}));
}

TEST(SoftwareMixer, LevelsScaleTheStream) {
    // A level of 50 halves each sample: 1000 gives 500, -32768 gives -16384 and 32512 gives 16256.
    SOFTWARE_MIXER.write_pcm(50 + (50 << 8));
    std::int16_t samples[3] = {1000, -32768, 32512};
    software_mixer_apply(samples, 3);
    EXPECT_EQ(samples[0], 500);
    EXPECT_EQ(samples[1], -16384);
    EXPECT_EQ(samples[2], 16256);
    std::int32_t word = 0;
    ASSERT_TRUE(SOFTWARE_MIXER.read_pcm(&word));
    EXPECT_EQ(word, 50 + (50 << 8));
}

}  // namespace
