// Commands and volume levels, against input and mixer test doubles.
#include <vector>

#include "core/controls.h"
#include "support/test_support.h"

namespace {

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        devices.mixer = &MIXER_DOUBLE;
        devices.input = &INPUT_DOUBLE;
        clear_input();
        mixer_double_writes.clear();
        muted = false;
    }
    void TearDown() override { devices = {}; }
};

TEST_F(Controls, StartLevelsComeFromTheMixerWord) {
    mixer_double_word = 100 + (90 << 8);
    init_controls();
    EXPECT_EQ(volume_left, 100);
    EXPECT_EQ(volume_right, 90);
}

TEST_F(Controls, VolumeButtonsStepByTenWithinZeroAndNinetyNine) {
    struct Case {
        int left, right, button, want_left, want_right;
    };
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
        mixer_double_writes.clear();
        EXPECT_EQ(button_command(c.button), CMD_NONE);
        EXPECT_EQ(volume_left, c.want_left);
        EXPECT_EQ(volume_right, c.want_right);
        // Every button without a command writes the mixer, changed or not.
        ASSERT_EQ(mixer_double_writes.size(), 1u);
        EXPECT_EQ(mixer_double_writes[0], c.want_left + c.want_right * 256);
    }
}

TEST_F(Controls, EventsBecomeOneCommandPerCall) {
    volume_left = volume_right = 50;
    push_input(INPUT_KEY_DOWN, KEY_ESCAPE);
    push_input(INPUT_KEY_DOWN, KEY_SPACE);
    push_input(INPUT_KEY_DOWN, 'a');
    push_input(0, 0);  // a release: the platform reports it as nothing
    push_input(INPUT_BUTTON_DOWN, BUTTON_A);
    push_input(INPUT_BUTTON_DOWN, BUTTON_B);
    push_input(INPUT_BUTTON_DOWN, BUTTON_Y);
    push_input(INPUT_QUIT, 0);  // the window's close button, Ctrl+C, kill
    push_input(INPUT_BUTTON_DOWN, BUTTON_VOL_UP);
    std::vector<int> commands;
    for (int i = 0; i < 10; ++i) commands.push_back(poll_command());
    EXPECT_EQ(commands, (std::vector<int>{CMD_QUIT, CMD_SKIP, CMD_NONE, CMD_NONE, CMD_SKIP, CMD_QUIT, CMD_QUIT,
                                          CMD_QUIT, CMD_NONE, CMD_NONE}));
    // Only the press of VOL UP changed the levels.
    EXPECT_EQ(mixer_double_writes, (std::vector<std::int32_t>{60 + 60 * 256}));
}

TEST_F(Controls, ScrubKeysBecomeTheirCommandsBesideTheHandheldsKeys) {
    struct Case {
        int key;
        int command;
    };
    // Key symbols as SDL 1.2 numbers them.
    const Case cases[] = {
        {27, CMD_QUIT},          {32, CMD_SKIP},          {'p', CMD_PAUSE},          {'.', CMD_STEP_FORWARD},
        {',', CMD_STEP_BACK},    {276, CMD_SEEK_BACK},    {275, CMD_SEEK_FORWARD},   {280, CMD_SEEK_BACK_LONG},
        {281, CMD_SEEK_FORWARD_LONG}, {278, CMD_SEEK_START}, {9, CMD_OVERLAY},
        // The keys video players use: K pauses, J and L jump 10 s, M mutes,
        // N and Shift+N (passed on as 'N') move by scenes, I the overlay.
        {'k', CMD_PAUSE},        {'j', CMD_JUMP_BACK},    {'l', CMD_JUMP_FORWARD},   {'m', CMD_MUTE},
        {'n', CMD_NEXT_SCENE},   {'N', CMD_PREVIOUS_SCENE}, {'i', CMD_OVERLAY},
        {'P', CMD_NONE},         {279, CMD_NONE},         {273, CMD_NONE},           {'q', CMD_NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(key_command(c.key), c.command) << "key " << c.key;
    // The handheld's commands keep their values.
    EXPECT_EQ(CMD_NONE, 0);
    EXPECT_EQ(CMD_QUIT, 1);
    EXPECT_EQ(CMD_SKIP, 57);
}

TEST_F(Controls, MuteWritesSilenceKeepsTheLevelsAndAVolumeChangeUnmutes) {
    volume_left = 40;
    volume_right = 60;
    // M, then the same from a page's button: the player sees no command.
    push_input(INPUT_KEY_DOWN, KEY_M);
    push_input(INPUT_COMMAND, CMD_MUTE);
    push_input(INPUT_KEY_DOWN, KEY_M);
    push_input(INPUT_BUTTON_DOWN, BUTTON_VOL_DOWN);
    push_input(INPUT_COMMAND, CMD_PAUSE);  // other commands pass through as they are
    std::vector<int> commands;
    std::vector<bool> mute_states;
    for (int i = 0; i < 5; ++i) {
        commands.push_back(poll_command());
        mute_states.push_back(muted);
    }
    EXPECT_EQ(commands, (std::vector<int>{CMD_NONE, CMD_NONE, CMD_NONE, CMD_NONE, CMD_PAUSE}));
    EXPECT_EQ(mute_states, (std::vector<bool>{true, false, true, false, false}));
    // Muted: 0; unmuted: the levels as they were; VOL DOWN while muted
    // unmutes and steps down from the kept levels.
    EXPECT_EQ(mixer_double_writes, (std::vector<std::int32_t>{0, 40 + 60 * 256, 0, 30 + 50 * 256}));
}

TEST_F(Controls, VolumeSliderSetsBothLevelsWithinTheMixersRangeAndUnmutes) {
    const int cases[][2] = {{55, 55}, {0, 0}, {-5, 0}, {100, 100}, {140, 100}};
    for (const auto& c : cases) {
        muted = true;
        mixer_double_writes.clear();
        set_volume_level(c[0]);
        EXPECT_EQ(volume_left, c[1]) << c[0];
        EXPECT_EQ(volume_right, c[1]) << c[0];
        EXPECT_FALSE(muted);
        EXPECT_EQ(mixer_double_writes, (std::vector<std::int32_t>{c[1] + c[1] * 256})) << c[0];
    }
}

}  // namespace
