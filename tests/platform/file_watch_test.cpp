// The file watch, both ways: a save in place, a save by rename, a removal
// and a file created again are seen once each; another file in the folder
// and a quiet file are not.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/watch/file_watch.h"
#include "support/test_support.h"

namespace {

// Whether the watch sees a change within a second (polling looks five
// times a second).
bool seen(FileWatch* watch) {
    for (int i = 0; i < 100; ++i) {
        if (file_watch_changed(watch)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(FileWatch, SeesEachSaveOnceEitherWay) {
    for (bool polling : {false, true}) {
        SCOPED_TRACE(polling ? "polling" : "inotify");
        const std::string dir = scratch_dir(polling ? "watch_polling" : "watch_inotify");
        const std::string path = dir + "/show.script";
        write(path, "one");
        FileWatch* watch = file_watch_start(path, polling);
        EXPECT_EQ(file_watch_way(watch), polling ? WATCH_POLLING : WATCH_INOTIFY);
        EXPECT_FALSE(seen(watch));

        write(path, "two, longer");
        EXPECT_TRUE(seen(watch));
        EXPECT_FALSE(seen(watch));

        write(dir + "/other", "x");
        EXPECT_FALSE(seen(watch));

        write(dir + "/show.script.new", "three");
        ASSERT_EQ(std::rename((dir + "/show.script.new").c_str(), path.c_str()), 0);
        EXPECT_TRUE(seen(watch));

        ASSERT_EQ(std::remove(path.c_str()), 0);
        EXPECT_TRUE(seen(watch));
        write(path, "four");
        EXPECT_TRUE(seen(watch));
        EXPECT_FALSE(seen(watch));
        file_watch_stop(watch);
    }
}

}  // namespace
