// The PCX reader on small hand-made files, good and bad, on files that are
// not regular files, and on the fuzz target's seed corpus.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "pictures/pcx.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file with the given size fields, pixel stream, marker and palette bytes.
Bytes pcx_file(int xmax, int ymax, const Bytes& stream, bool marker = true, int palette_bytes = 768) {
    Bytes f(128, 0);
    f[0] = 10;
    f[1] = 5;
    f[2] = 1;
    f[3] = 8;
    f[8] = static_cast<unsigned char>(xmax & 0xff);
    f[9] = static_cast<unsigned char>(xmax >> 8);
    f[10] = static_cast<unsigned char>(ymax & 0xff);
    f[11] = static_cast<unsigned char>(ymax >> 8);
    for (unsigned char c : stream) f.push_back(c);
    if (marker) f.push_back(12);
    for (int i = 0; i < palette_bytes; ++i) f.push_back(static_cast<unsigned char>(i % 3 == 0 ? 255 : i % 3 == 1 ? 128 : 3));
    return f;
}

std::string write_file(const std::string& name, const Bytes& bytes) {
    std::string path = scratch_dir("pcx-" + name) + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(Pcx, SizeRunsAndPalette) {
    // 159x127 in the header is a 160x128 picture: one run of 63, then runs and
    // literals fill it; a count-0 run consumes its value and writes nothing.
    Bytes stream;
    int left = 160 * 128 - 3;
    stream.push_back(0xC0);
    stream.push_back(0x99);  // count 0: nothing written
    stream.push_back(0xC1);
    stream.push_back(0xC5);  // one pixel of 0xC5
    stream.push_back(0x07);  // a literal
    stream.push_back(0x3F);
    while (left > 0) {
        int n = left > 63 ? 63 : left;
        stream.push_back(static_cast<unsigned char>(0xC0 | n));
        stream.push_back(0x21);
        left -= n;
    }
    Bitmap* b = load_pcx(write_file("good.pcx", pcx_file(159, 127, stream)).c_str());
    EXPECT_EQ(b->width, 160);
    EXPECT_EQ(b->height, 128);
    EXPECT_EQ(b->depth, 8);
    EXPECT_EQ(pixels8(b)[0], 0xC5);
    EXPECT_EQ(pixels8(b)[1], 0x07);
    EXPECT_EQ(pixels8(b)[2], 0x3F);
    EXPECT_EQ(pixels8(b)[3], 0x21);
    EXPECT_EQ(pixels8(b)[160 * 128 - 1], 0x21);
    // 255, 128, 3 becomes 63, 32, 0 with a zero first byte.
    EXPECT_EQ(b->palette[0], rgb18(63, 32, 0));
    EXPECT_EQ(b->palette[255], rgb18(63, 32, 0));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(b->palette[i], b->base_palette[i]);
    release_bitmap(b);
}

TEST(Pcx, BadFilesEndWithAMessageNamingTheFile) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes full_run = {0xC4, 0x01};  // 4 pixels for a 2x2 picture
    std::vector<Case> cases = {
        {"short-header.pcx", Bytes(20, 0), "PCX header truncated:"},
        {"short-pixels.pcx", pcx_file(1, 1, {0xC2, 0x01}, false, 0), "PCX pixel data truncated:"},
        {"run-value-missing.pcx", pcx_file(1, 1, {0xC3}, false, 0), "PCX pixel data truncated:"},
        {"overrun.pcx", pcx_file(1, 1, {0xC3, 0x01, 0xC2, 0x05}), "PCX run past end of picture:"},
        {"no-marker.pcx", pcx_file(1, 1, full_run, false, 0), "PCX palette missing:"},
        {"short-palette.pcx", pcx_file(1, 1, full_run, true, 700), "PCX palette truncated:"},
        {"too-wide.pcx", pcx_file(8192, 0, {}), "PCX picture size out of range:"},
        {"too-tall.pcx", pcx_file(0, 65535, {}), "PCX picture size out of range:"},
    };
    for (const Case& c : cases) {
        std::string path = write_file(c.name, c.bytes);
        EXPECT_FATAL(load_pcx(path.c_str()), std::string(c.message) + path) << c.name;
    }
    // The largest accepted side still loads.
    Bytes wide;
    for (int n = 8192; n > 0; n -= 63) {
        wide.push_back(static_cast<unsigned char>(0xC0 | (n > 63 ? 63 : n)));
        wide.push_back(2);
    }
    Bitmap* b = load_pcx(write_file("widest.pcx", pcx_file(8191, 0, wide)).c_str());
    EXPECT_EQ(b->width, 8192);
    release_bitmap(b);
}

// The shortest stream for a row of `width` pixels: runs of 63, then a literal
// for one pixel left over or a run for 2 to 62.
Bytes shortest_stream(int width) {
    Bytes stream;
    for (int left = width; left > 0; left -= 63) {
        if (left == 1) {
            stream.push_back(0x2A);
        } else {
            stream.push_back(static_cast<unsigned char>(0xC0 | (left > 63 ? 63 : left)));
            stream.push_back(0xD1);
        }
    }
    return stream;
}

TEST(Pcx, ShortestFilesLoadAndOneByteLessIsTruncated) {
    // A file shorter than its picture could ever be coded in is refused before
    // the picture is allocated; these sit exactly at that length.
    for (int width : {1, 2, 62, 63, 64, 65, 126, 127, 128, 190}) {
        Bytes stream = shortest_stream(width);
        Bytes file = pcx_file(width - 1, 0, stream);
        std::string name = "shortest-" + std::to_string(width) + ".pcx";
        Bitmap* b = load_pcx(write_file(name, file).c_str());
        EXPECT_EQ(b->width, width) << name;
        EXPECT_EQ(pixels8(b)[width - 1], width % 63 == 1 ? 0x2A : 0xD1) << name;
        release_bitmap(b);

        file.pop_back();
        std::string cut = write_file("cut-" + name, file);
        EXPECT_FATAL(load_pcx(cut.c_str()), "PCX palette truncated:" + cut);
    }
}

// Lowers the data limit to what the process uses now plus `room` bytes, so a
// larger allocation fails.
void limit_data_growth(long room) {
    long data_kib = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmData:", 0) == 0) data_kib = std::stol(line.substr(7));
    }
    rlimit limit{};
    getrlimit(RLIMIT_DATA, &limit);
    limit.rlim_cur = static_cast<rlim_t>(data_kib * 1024 + room);
    setrlimit(RLIMIT_DATA, &limit);
}

TEST(Pcx, ShortFileClaimingAHugePictureAllocatesNoPicture) {
    // 200 bytes claiming 8192x8192: allocating the 64 MiB picture first would
    // fail under a 16 MiB limit ("Memory allocation error", or the sanitizer's
    // out-of-memory report).
    Bytes stream;
    for (int i = 0; i < 36; ++i) stream.insert(stream.end(), {0xFF, 0x01});
    Bytes file = pcx_file(8191, 8191, stream, false, 0);
    ASSERT_EQ(file.size(), 200u);
    std::string path = write_file("huge-claim.pcx", file);
    EXPECT_FATAL(limit_data_growth(16 << 20); load_pcx(path.c_str()), "PCX pixel data truncated:" + path);
}

TEST(Pcx, OnlyRegularFilesAreRead) {
    std::string dir = scratch_dir("pcx-not-regular");
    std::string fifo = dir + "/fifo.pcx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir, std::string("/dev/zero")}) {
        // The alarm ends a reader that blocks (a FIFO without a writer) instead
        // of leaving the test waiting.
        EXPECT_FATAL(alarm(10); load_pcx(path.c_str()), "Not a regular file:" + path);
    }
    // A link to a picture is read as the picture.
    write_test_pcx(dir + "/picture.pcx", 3, 2, 9);
    ASSERT_EQ(symlink("picture.pcx", (dir + "/link.pcx").c_str()), 0);
    Bitmap* b = load_pcx((dir + "/link.pcx").c_str());
    EXPECT_EQ(b->width, 3);
    EXPECT_EQ(pixels8(b)[5], 9);
    release_bitmap(b);
}

TEST(Pcx, MissingFileKeepsItsMessageWhateverTheNameLength) {
    EXPECT_FATAL(load_pcx("gfx/none.pcx"), "File not found:gfx/none.pcx");
    std::string long_name = "gfx/" + std::string(300, 'x') + ".pcx";
    EXPECT_FATAL(load_pcx(long_name.c_str()), "File not found:" + long_name);
}

// The fuzz target's seed corpus, replayed through the reader as the program
// reads a picture. Every file either loads, giving the same picture as the
// decoder on the bytes in memory, or ends with one of the reader's messages
// naming the file; the files listed here end the way they say.
TEST(PcxCorpus, EveryFileLoadsOrEndsWithAReaderMessage) {
    const char* const messages[] = {"PCX header truncated:",     "PCX picture size out of range:",
                                    "PCX pixel data truncated:", "PCX run past end of picture:",
                                    "PCX palette missing:",      "PCX palette truncated:"};
    const std::map<std::string, std::string> outcomes = {
        {"pack-24.pcx", "loads"},
        {"pack-black.pcx", "loads"},
        {"pack-ck9qb3.pcx", "loads"},
        {"pack-dead2.pcx", "loads"},
        {"one-literal.pcx", "loads"},
        {"zero-runs.pcx", "loads"},
        {"odd-header.pcx", "loads"},
        {"trailing-bytes.pcx", "loads"},
        {"shortest-64x1.pcx", "loads"},
        {"shortest-64x1-cut.pcx", "PCX palette truncated:"},
        {"header-only.pcx", "PCX header truncated:"},
        {"size-out-of-range.pcx", "PCX picture size out of range:"},
        {"huge-claim.pcx", "PCX pixel data truncated:"},
        {"run-value-missing.pcx", "PCX pixel data truncated:"},
        {"run-past-end.pcx", "PCX run past end of picture:"},
        {"no-marker.pcx", "PCX palette missing:"},
        {"short-palette.pcx", "PCX palette truncated:"},
    };
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(SIXBIT_PCX_CORPUS)) {
        if (entry.path().extension() == ".pcx") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& [name, outcome] : outcomes) {
        EXPECT_TRUE(std::filesystem::exists(std::string(SIXBIT_PCX_CORPUS) + "/" + name)) << name;
    }

    for (const std::string& path : paths) {
        std::string name = std::filesystem::path(path).filename().string();
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PcxDecoded decoded = decode_pcx(bytes.data(), bytes.size());
        ASSERT_NE(decoded.picture == nullptr, decoded.fault == nullptr) << name;
        std::string outcome = decoded.fault != nullptr ? decoded.fault : "loads";
        auto listed = outcomes.find(name);
        if (listed != outcomes.end()) {
            EXPECT_EQ(outcome, listed->second) << name;
        }

        if (decoded.fault != nullptr) {
            EXPECT_TRUE(std::any_of(std::begin(messages), std::end(messages),
                                    [&](const char* m) { return outcome == m; }))
                << name << ": " << outcome;
            EXPECT_FATAL(load_pcx(path.c_str()), outcome + path) << name;
            continue;
        }
        Bitmap* memory = decoded.picture;
        Bitmap* loaded = load_pcx(path.c_str());
        EXPECT_EQ(loaded->width, memory->width) << name;
        EXPECT_EQ(loaded->height, memory->height) << name;
        std::size_t count = static_cast<std::size_t>(memory->width) * static_cast<std::size_t>(memory->height);
        EXPECT_EQ(std::memcmp(pixels8(loaded), pixels8(memory), count), 0) << name;
        EXPECT_EQ(std::memcmp(loaded->palette, memory->palette, 256 * 4), 0) << name;
        EXPECT_EQ(std::memcmp(loaded->base_palette, memory->palette, 256 * 4), 0) << name;
        release_bitmap(loaded);
        release_bitmap(memory);
    }
}

}  // namespace
