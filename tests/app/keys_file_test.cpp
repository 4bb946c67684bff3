// The scripted-keys file: what each line means, what is refused and how the
// refusal reads.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/keys_file.h"
#include "support/test_support.h"

namespace {

std::string keys_file(const std::string& text) {
    std::string path = scratch_dir(std::string("keys-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                       "/keys";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(KeysFile, LinesAsTheReadmeWritesThem) {
    // Comments after a command, trailing spaces and tabs, key names in any
    // case, a last line without its end.
    std::string path = keys_file(
        "# a scrubbed session\n"
        "10 p # pause\n"
        "12 Page Up   \n"
        "  5 ESCAPE\t\r\n"
        "\n"
        "20 F12\n"
        "30 button 13\n"
        "50 shift+n\n"
        "52 Shift+N # the previous scene\n"
        "54 SHIFT+p\n"
        "40 .");
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(read_keys_file(path, &events, &error)) << error;
    struct Want {
        long frame;
        int type;
        int code;
    };
    const Want want[] = {{5, INPUT_KEY_DOWN, 27},  {10, INPUT_KEY_DOWN, 'p'},   {12, INPUT_KEY_DOWN, 280},
                         {20, INPUT_KEY_DOWN, 293}, {30, INPUT_BUTTON_DOWN, 13}, {40, INPUT_KEY_DOWN, '.'},
                         {50, INPUT_KEY_DOWN, 78},  {52, INPUT_KEY_DOWN, 78},     {54, INPUT_KEY_DOWN, 'p'}};
    ASSERT_EQ(events.size(), std::size(want));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].frame, want[i].frame) << i;
        EXPECT_EQ(events[i].event.type, want[i].type) << i;
        EXPECT_EQ(events[i].event.code, want[i].code) << i;
    }
}

TEST(KeysFile, RefusalsNameTheLineAndTheValidKeys) {
    struct Case {
        std::string text;
        std::string words;
    };
    const Case cases[] = {
        {"1 p\n2 pgup\n", ":2: unknown key \"pgup\"; a key is a single printable character"},
        {"1 button x\n", ":1: unknown key \"button x\""},
        {"p 1\n", ":1: expected \"FRAME KEY\", got \"p 1\""},
        {"-3 p\n", ":1: expected \"FRAME KEY\", got \"-3 p\""},
        {"1 shift+button 3\n", ":1: unknown key \"button 3\""},
        {"1 shift+\n", ":1: unknown key \"shift+\""},
        // A byte that cannot be shown is written out, and nothing after it is lost.
        {std::string("1 p\0q\n", 7), ":1: unknown key \"p\\x00q\"; a key is"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptedEvent> events;
        std::string error;
        EXPECT_FALSE(read_keys_file(keys_file(c.text), &events, &error)) << c.text;
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        EXPECT_EQ(error.find('\0'), std::string::npos) << error;
        // The valid names are listed with every unknown key.
        if (c.words.find("unknown key") != std::string::npos) {
            EXPECT_NE(error.find("page up, page down"), std::string::npos) << error;
            EXPECT_NE(error.find("f1 to f15, or button N"), std::string::npos) << error;
        }
    }
}

TEST(KeysFile, LongLinesAreRefusedAndShownShortened) {
    // A line of 5 MB: refused at its 257th character, echoed in 60.
    std::vector<ScriptedEvent> events;
    std::string error;
    std::string path = keys_file("1 p\n" + std::string(5 << 20, 'x') + "\n");
    EXPECT_FALSE(read_keys_file(path, &events, &error));
    EXPECT_EQ(error, path + ":2: a line longer than 256 characters: \"" + std::string(60, 'x') + "...\"")
        << error.substr(0, 400);
}

TEST(KeysFile, OnlyRegularFilesAreRead) {
    std::string dir = scratch_dir("keys-not-regular");
    std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir, std::string("/dev/zero")}) {
        std::vector<ScriptedEvent> events;
        std::string error;
        // The alarm ends a reader that blocks instead of leaving the test waiting.
        alarm(10);
        EXPECT_FALSE(read_keys_file(path, &events, &error)) << path;
        alarm(0);
        EXPECT_EQ(error, "the keys file " + path + " is not a regular file");
    }
    std::vector<ScriptedEvent> events;
    std::string error;
    EXPECT_FALSE(read_keys_file(dir + "/missing", &events, &error));
    EXPECT_EQ(error, "cannot read the keys file " + dir + "/missing");
}

}  // namespace
