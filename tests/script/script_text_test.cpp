// The script file: the built-in show written and read back, the faults a
// reader names (line, column and what was expected), and the limits that
// keep every effect within what it can take.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/file/script_model.h"
#include "script/file/script_show.h"
#include "script/file/script_text.h"
#include "script/play_cue.h"
#include "support/test_support.h"

namespace {

// The fault of a text as the program says it, or "" when it reads.
std::string fault_of(const std::string& text) {
    // The model and fault are fresh on each call, so nothing read for one case carries into the
    // next. A text that reads returns the empty string, which the tests compare with "" to mean
    // accepted. fault_text is given "s" as the file's name, so every message begins
    // "s:LINE:COLUMN:" as the cases below expect.
    ScriptModel model;
    ScriptFault fault;
    if (read_script_text(text, &model, &fault)) return "";
    return fault_text("s", fault);
}

// A small script: three pictures, a record of the background zoom, then
// `lines`, then the end line.
std::string small(const std::string& lines) {
    return "sixbit-script 1\n"                                                             // 1
           "picture 109 black gfx/black.pcx\n"                                             // 2
           "picture 196 screen\n"                                                          // 3
           "picture 188 plane\n"                                                           // 4
           "record Z1 background-zoom zoom1=4,-1.8 zoom2=9.8,4 drift=20 bright=1,1\n"     // 5
           "track\n"                                                                       // 6
           + lines + "end\n";
}

TEST(ScriptText, TheBuiltInShowWrittenReadsBackAsTheSameShowAndTheSameText) {
    const ScriptModel builtin = builtin_script_model();
    // Write, read and write again must give byte-equal text, so the writer's output is a fixed
    // point of reading then writing. The field-by-field checks that follow show that the read
    // model also matches the built-in one, not only its text.
    const std::string text = write_script_text(builtin);
    ScriptModel read;
    ScriptFault fault;
    ASSERT_TRUE(read_script_text(text, &read, &fault)) << fault_text("builtin", fault);
    EXPECT_EQ(write_script_text(read), text);

    ASSERT_EQ(read.tracks.size(), builtin.tracks.size());
    for (std::size_t t = 0; t < read.tracks.size(); ++t) {
        ASSERT_EQ(read.tracks[t].cues.size(), builtin.tracks[t].cues.size()) << t;
        EXPECT_EQ(read.tracks[t].title, builtin.tracks[t].title);
        for (std::size_t i = 0; i < read.tracks[t].cues.size(); ++i) {
            const ScriptCue& a = read.tracks[t].cues[i];
            const ScriptCue& b = builtin.tracks[t].cues[i];
            EXPECT_EQ(a.init, b.init);
            EXPECT_EQ(a.start, b.start);
            EXPECT_EQ(a.end, b.end);
            EXPECT_EQ(a.effect, b.effect);
            EXPECT_EQ(a.src1, b.src1);
            EXPECT_EQ(a.src2, b.src2);
            EXPECT_EQ(a.dst, b.dst) << t << " " << i;
            EXPECT_EQ(a.record, b.record);
        }
    }
    ASSERT_EQ(read.records.size(), builtin.records.size());
    for (std::size_t r = 0; r < read.records.size(); ++r) {
        EXPECT_EQ(read.records[r].name, builtin.records[r].name);
        EXPECT_EQ(read.records[r].kind, builtin.records[r].kind);
        // RecordValues is compared byte for byte, so each float must come back bit for bit as it
        // was written, not merely close to it.
        EXPECT_EQ(std::memcmp(&read.records[r].values, &builtin.records[r].values, sizeof(RecordValues)), 0)
            << read.records[r].name;
    }
    // 169 file pictures and 16 work pictures: the reader takes numbers 0 to 168 for files and 184
    // to 199 for work pictures, as the fault cases below state.
    EXPECT_EQ(read.scenes.size(), 9u);
    EXPECT_EQ(read.pictures.size(), 169u + 16u);
}

// What a person sees: a few lines of the written built-in show.
TEST(ScriptText, TheBuiltInShowIsWrittenInTheTablesTerms) {
    const std::string text = write_script_text(builtin_script_model());
    for (const char* line : {
             "\nsixbit-script 1\n",
             "\npicture 109 black    gfx/black.pcx\n",
             "\npicture 196 screen    # 160x128 truecolor, shown every frame\n",
             "\nscene 135 \"3D plane\"\n",
             "\nrecord Z3  background-zoom zoom1=4,-1.8 zoom2=9.8,4 drift=20 bright=0.6,0.45\n",
             "\nrecord W1  camera          position=4288.5083,3423.8762,-7471.815 rotation=-88,360,-324\n",
             "\nrecord X7  weighted-copy   src=175,511,335,639 dst=0,0,159,127 src_move=-319,-639 dst_move=0,0 "
             "weight=-1,0 wave1=2,0.25 wave2=0,0\n",
             "\ntrack \"The background, crossfading from each picture to the next\"\n"
             "  0      5      \"Background zoom\"    black    ifive    screen Z1\n",
             "\n  4      4.994  \"Palette fade\"       t01      -        -      L2\n",
             "\n  180    1999   \"Copy adding\"        dead3    dead3    screen C3\n\nend\n",
         }) {
        // Each expected text is wrapped in newlines, so it must match whole lines. The writer pads
        // names and times into columns, so the spacing is checked too, such as the four spaces
        // after "black" and the two after "Z3". The last text also checks that a blank line
        // separates the last cue from "end".
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(ScriptText, ASmallScriptReadsWithItsPartsInAnyOrder) {
    // Comments, a blank line between cues, a track before the records and pictures it names,
    // pictures out of number order, and record fields out of their written order all have to be
    // accepted.
    const std::string text =
        "# a comment\n"
        "sixbit-script 1   # the version\n"
        "track \"first\"\n"
        "  1.5 2 \"Background zoom\" black black screen Z1 init=1.25\n"
        "\n"
        "  2 3.000001 \"Clear\" screen - - -\n"
        "record Z1 background-zoom bright=1,1 drift=20 zoom2=9.8,4 zoom1=4,-1.8\n"
        "picture 196 screen\n"
        "picture 109 black gfx/black.pcx\n"
        "scene 0 \"All\"\n"
        "end\n";
    ScriptModel model;
    ScriptFault fault;
    ASSERT_TRUE(read_script_text(text, &model, &fault)) << fault_text("s", fault);
    ASSERT_EQ(model.tracks.size(), 1u);
    ASSERT_EQ(model.tracks[0].cues.size(), 2u);
    const ScriptCue& cue = model.tracks[0].cues[0];
    // Times are kept as whole microseconds: init=1.25 becomes 1250000, and the second cue's end of
    // 3.000001 becomes 3000001, one step of the clock past 3 s.
    EXPECT_EQ(cue.init, 1250000);
    EXPECT_EQ(cue.start, 1500000);
    EXPECT_EQ(cue.end, 2000000);
    EXPECT_EQ(cue.src1, 109);
    EXPECT_EQ(cue.dst, 196);
    EXPECT_EQ(model.tracks[0].cues[1].end, 3000001);
    // A "-" in the record column reads as -1, meaning the cue has no record.
    EXPECT_EQ(model.tracks[0].cues[1].record, -1);
    // zoom1=4,-1.8 reads as from,to, so -1.8 is the "to" value; fields given in any order land in
    // the same places.
    EXPECT_EQ(model.records[0].values.background_zoom.zoom1_to, -1.8f);
    EXPECT_EQ(model.records[0].values.background_zoom.bright_to, 1.0f);
    EXPECT_EQ(model.tracks[0].title, "first");
    // Written in the writer's order and columns, the cue's init last.
    const std::string written = write_script_text(model);
    // The writer pads the end time "2" to a column and separates the picture names with spaces of
    // their own; init is written last on the cue's line.
    EXPECT_NE(written.find("  1.5 2        \"Background zoom\" black  black screen Z1 init=1.25\n"), std::string::npos)
        << written;
    ScriptModel again;
    // Reading the written text back and writing it again must reproduce it exactly, as for the
    // built-in show.
    ASSERT_TRUE(read_script_text(written, &again, &fault)) << fault_text("s", fault);
    EXPECT_EQ(write_script_text(again), written);
}

// Every fault names its line and column and what was expected there.
TEST(ScriptText, FaultsAreNamedByLineAndColumn) {
    // Each case pairs a text with the start of the message expected for it. Only that prefix is
    // compared, so long messages that list every choice are checked only as far as the case gives.
    // Columns are one-based: in "sixbit-script 2" the 2 is at column 15, and in "picture 170" the
    // number begins at column 9. The start limit of 2147.483647 s is 2147483647 microseconds, the
    // largest 32-bit signed count. "5.0009" is refused because a cue must last at least 0.001 s,
    // and "1.0000001" because it is finer than a microsecond.
    const struct {
        std::string text;
        const char* fault;
    } cases[] = {
        {"", "s:1:1: expected \"sixbit-script 1\" as the first line, found the end of the file"},
        {"sixbit-script 1\n", "s:2:1: expected the line \"end\" as the last line, found the end of the file (saved half-way?)"},
        {"picture 1 a gfx/a.pcx\n", "s:1:1: expected \"sixbit-script 1\" as the first line, found \"picture\""},
        {"sixbit-script 2\nend\n", "s:1:15: expected version 1 (the version this program reads), found \"2\""},
        {"sixbit-script 1\nend\ntrack\n", "s:3:1: expected nothing after the line \"end\", found \"track\""},
        {"sixbit-script 1\nframe 1\nend\n", "s:2:1: expected a line that starts with picture, scene, record, track, end"},
        {"sixbit-script 1\npicture 170 x gfx/x.pcx\nend\n",
         "s:2:9: expected a picture number from 0 to 168 (a file) or 184 to 199 (a work picture), found \"170\""},
        {"sixbit-script 1\npicture -1 x gfx/x.pcx\nend\n", "s:2:9: expected a picture number from 0 to 168"},
        {"sixbit-script 1\npicture 1 x\nend\n", "s:2:12: expected the picture's file (such as gfx/black.pcx), found the end of the line"},
        {"sixbit-script 1\npicture 196 s gfx/x.pcx\nend\n", "s:2:15: expected the end of the line (a work picture has no file)"},
        {"sixbit-script 1\npicture 1 x ../x.pcx\nend\n", "s:2:13: expected a file inside the data folder"},
        {"sixbit-script 1\npicture 1 x /etc/passwd\nend\n", "s:2:13: expected a file inside the data folder"},
        {"sixbit-script 1\npicture 1 x gfx/../../x.pcx\nend\n", "s:2:13: expected a file inside the data folder"},
        {"sixbit-script 1\npicture 1 x gfx//x.pcx\nend\n", "s:2:13: expected a file inside the data folder"},
        {"sixbit-script 1\npicture 1 x gfx/a\\b.pcx\nend\n", "s:2:13: expected a file inside the data folder"},
        {"sixbit-script 1\npicture 1 x gfx/a.pcx\npicture 1 y gfx/b.pcx\nend\n",
         "s:3:9: expected a picture number not named before; picture 1 is on line 2"},
        {"sixbit-script 1\npicture 1 x gfx/a.pcx\npicture 2 x gfx/b.pcx\nend\n",
         "s:3:11: expected a name not given before; x names picture 1"},
        {"sixbit-script 1\npicture 1 a:b gfx/a.pcx\nend\n", "s:2:11: expected a name of letters, digits"},
        {"sixbit-script 1\nscene 190 \"late\"\nend\n", "s:2:7: expected a scene that starts before 185 s"},
        {"sixbit-script 1\nscene 20 \"b\"\nscene 10 \"a\"\nend\n", "s:3:7: expected scenes in order of their starts"},
        {"sixbit-script 1\nscene 20 a\nend\n", "s:2:10: expected a text in double quotes, found \"a\""},
        {"sixbit-script 1\nscene 20 \"open\nend\n", "s:2:10: expected a closing \" on this line"},
        {"sixbit-script 1\nrecord Z background-zom\nend\n", "s:2:10: expected a record kind (background-zoom, palette-fade"},
        {"sixbit-script 1\nrecord Z palette-fade level=0,1 fade=1\nend\n",
         "s:2:33: expected a field of a palette-fade record (level) as NAME=VALUES, found \"fade=1\""},
        {"sixbit-script 1\nrecord Z palette-fade level=0,1 level=0,1\nend\n",
         "s:2:33: expected each field once; level is given already"},
        {"sixbit-script 1\nrecord Z palette-fade\nend\n",
         "s:2:22: expected the field level=from,to (a palette-fade record gives level), found the end of the line"},
        {"sixbit-script 1\nrecord Z palette-fade level=0,1.5\nend\n", "s:2:31: expected a number from 0 to 1, found \"1.5\""},
        {"sixbit-script 1\nrecord Z palette-fade level=0,1,1\nend\n", "s:2:32: expected 2 values for level (from,to), found more"},
        {"sixbit-script 1\nrecord Z palette-fade level=0\nend\n", "s:2:30: expected 2 values for level (from,to), separated by commas"},
        {"sixbit-script 1\nrecord Z palette-fade level=1e-3,1\nend\n", "s:2:29: expected a number (digits, and a point"},
        {"sixbit-script 1\nrecord Z palette-fade level=nan,1\nend\n", "s:2:29: expected a number (digits, and a point"},
        {"sixbit-script 1\nrecord Z swarm radius=1,1 rate=1,1 damping=1 inertia=1 count=4097\nend\n",
         "s:2:62: expected a whole number from 0 to 4096, found \"4097\""},
        {"sixbit-script 1\nrecord Z swarm radius=1,1 rate=1,1 damping=1 inertia=1 count=2.5\nend\n",
         "s:2:62: expected a whole number (digits, such as 159), found \"2.5\""},
        {"sixbit-script 1\nrecord Z background-zoom zoom1=4,-1.8 zoom2=9.8,4 drift=1001 bright=1,1\nend\n",
         "s:2:57: expected a number from -1000 to 1000, found \"1001\""},
        {"sixbit-script 1\n  0 1 \"Clear\" - - - -\nend\n", "s:2:3: expected a track line (track \"TITLE\") before the first cue"},
        {small("  0 5 \"Background zom\" black black screen Z1\n"),
         "s:7:7: expected an effect (Background zoom, Palette fade, Twirl"},
        {small("  0 5 \"Background zoom\" blak black screen Z1\n"),
         "s:7:25: expected a picture named on a picture line, or -, found \"blak\" (did you mean black?)"},
        {small("  0 5 \"Background zoom\" black black screen Z2\n"),
         "s:7:44: expected a record named on a record line, or -, found \"Z2\" (did you mean Z1?)"},
        {small("  0 5 \"Background zoom\" black black screen -\n"),
         "s:7:44: expected a background-zoom record for Background zoom, found none"},
        {small("  0 5 \"Clear\" screen - - Z1\n"), "s:7:26: expected - (Clear takes no record)"},
        {small("  0 5 \"Background zoom\" black black screen\n"),
         "s:7:43: expected its record (or -), found the end of the line"},
        {small("  0 5 \"Background zoom\" black black screen Z1 after=1\n"),
         "s:7:47: expected init=SECONDS or the end of the line, found \"after=1\""},
        {small("  5 4 \"Background zoom\" black black screen Z1\n"),
         "s:7:5: expected an end at least 0.001 s after the start (5 s), found 4 s"},
        {small("  5 5.0009 \"Background zoom\" black black screen Z1\n"),
         "s:7:5: expected an end at least 0.001 s after the start (5 s), found 5.0009 s"},
        {small("  5 6 \"Background zoom\" black black screen Z1 init=5.5\n"),
         "s:7:47: expected an init time no later than the start (5 s), found 5.5 s"},
        {small("  5 6 \"Background zoom\" black black screen Z1\n  4 5 \"Clear\" screen - - -\n"),
         "s:8:3: expected the cues of a track in time order: this one starts at 4 s, before the one above ends (6 s)"},
        {small("  2148 2149 \"Clear\" screen - - -\n"),
         "s:7:3: expected the cue's start in seconds (such as 4.994, at most 2147.483647), found \"2148\""},
        {small("  1.0000001 2 \"Clear\" screen - - -\n"), "s:7:3: expected the cue's start in seconds"},
        {small("  0 1 \"3D plane\" black - plane Z1\n"), "s:7:32: expected a camera record for 3D plane, found a background-zoom record"},
        // A zoom that runs from 4 to -1.8 within 0.002 s would be at a factor
        // in the millions by the time a late frame draws it.
        {small("  5 5.002 \"Background zoom\" black black screen Z1\n"),
         "s:7:48: expected a zoom1 that changes less over this 0.002 s cue: a frame played late"},
    };
    for (const auto& c : cases) {
        const std::string found = fault_of(c.text);
        // When a text reads, found is "", and its substr is still "", so any case that expects a
        // fault fails rather than throwing.
        EXPECT_EQ(found.substr(0, std::strlen(c.fault)), c.fault) << c.text;
    }
}

TEST(ScriptText, ThePlanesCuesShareOneTrack) {
    const std::string planes =
        "sixbit-script 1\npicture 167 palbig gfx/palbig.pcx\npicture 188 plane\n"
        "record W1 camera position=0,0,0 rotation=0,0,0\n"
        "track\n  0 1 \"3D plane\" palbig - plane W1\n  1 2 \"3D plane\" palbig - plane W1\n"
        "track\n  5 6 \"3D plane\" palbig - plane W1\nend\n";
    EXPECT_EQ(fault_of(planes), "s:9:7: expected every 3D plane cue on one track (they share one plane); an earlier "
                                "track has one");
}

// The limits, at their edges: what the built-in show uses and the ends of
// each range read; a step beyond is refused.
TEST(ScriptText, ValuesAtTheEdgesOfTheirRanges) {
    // One record line sits between the header and the end line, with no pictures or tracks, so
    // only the record's own range checks run.
    auto record = [](const std::string& line) {
        return fault_of("sixbit-script 1\n" + line + "\nend\n");
    };
    // count=4096 and radius at ±1000000 are the top edges and both read; count=-1 and radius
    // 1000000.1 lie one step past an edge and are refused.
    EXPECT_EQ(record("record S swarm radius=-1000000,1000000 rate=0,0 damping=0 inertia=0 count=4096"), "");
    EXPECT_EQ(record("record S swarm radius=0,0 rate=0,0 damping=0 inertia=0 count=0"), "");
    EXPECT_NE(record("record S swarm radius=0,0 rate=0,0 damping=0 inertia=0 count=-1"), "");
    EXPECT_NE(record("record S swarm radius=1000000.1,0 rate=0,0 damping=0 inertia=0 count=1"), "");
    // src runs from -1000000 to 1000000 and reads, and src_move=0.000001 shows that six decimals
    // are accepted; -1000001 lies one past the edge.
    EXPECT_EQ(record("record C copy src=-1000000,0,0,1000000 dst=0,0,0,0 src_move=0.000001,0 dst_move=0,0"), "");
    EXPECT_NE(record("record C copy src=-1000001,0,0,0 dst=0,0,0,0 src_move=0,0 dst_move=0,0"), "");
    // drift=-1000 is the bottom of its range of -1000 to 1000; a brightness of -0.1 is below its
    // floor of 0.
    EXPECT_EQ(record("record Z background-zoom zoom1=4,4 zoom2=4,4 drift=-1000 bright=0,1"), "");
    EXPECT_NE(record("record Z background-zoom zoom1=4,4 zoom2=4,4 drift=0 bright=-0.1,1"), "");

    // A steady zoom may be as short as the clock's step; one that changes
    // is held to what a frame at 2147 s would see.
    const std::string zoom =
        "sixbit-script 1\npicture 109 black gfx/black.pcx\npicture 196 screen\n"
        "record Z background-zoom zoom1=ZOOM zoom2=4,4 drift=0 bright=1,1\ntrack\n  0 END \"Background zoom\" "
        "black black screen Z\nend\n";
    // Each call copies the template and fills in its two placeholders. find takes the first
    // occurrence, and each placeholder appears once; the lengths 4 and 3 are those of "ZOOM" and
    // "END".
    auto with = [&](const std::string& zoom1, const std::string& end) {
        std::string text = zoom;
        text.replace(text.find("ZOOM"), 4, zoom1);
        text.replace(text.find("END"), 3, end);
        return fault_of(text);
    };
    // A zoom that does not change may last a single 0.001 s step, since a late frame finds it no
    // larger than at its start.
    EXPECT_EQ(with("1000000,1000000", "0.001"), "");
    // The bottom edge of a steady zoom is -999998 rather than -1000000; a tenth below it is
    // refused.
    EXPECT_EQ(with("-999998,-999998", "0.001"), "");
    EXPECT_NE(with("-999998.1,-999998.1", "0.001"), "");
    // From 4 to -1.8 over 5 s the factor reaches 2495 by 2147 s; over
    // 0.01 s it would reach 1.2 million.
    EXPECT_EQ(with("4,-1.8", "5"), "");
    EXPECT_NE(with("4,-1.8", "0.01"), "");
}

// What each effect needs of its pictures, checked before the show plays.
TEST(ScriptText, EachEffectIsCheckedAgainstItsPictures) {
    TestPicture clut128(128, 128, DEPTH_CLUT), clut160(160, 128, DEPTH_CLUT), map(256, 256, DEPTH_CLUT);
    TestPicture screen(160, 128, DEPTH_TRUECOLOR), rgb128(128, 128, DEPTH_TRUECOLOR), tall(160, 1100, DEPTH_CLUT);
    // The table is indexed by picture number, and a null entry means no picture. Cues name src1,
    // src2 and dst by these numbers, and -1 means none, which faults report as "found none".
    const Bitmap* pictures[PICTURE_SLOTS] = {};
    pictures[1] = clut128;
    pictures[2] = clut160;
    pictures[3] = map;
    pictures[4] = tall;
    pictures[196] = screen;
    pictures[192] = rgb128;
    ScriptModel model;
    const char* names[] = {"", "c128", "c160", "map", "tall"};
    // Numbers 1 to 4 are file pictures named c128, c160, map and tall; 196 and 192 are work
    // pictures with no file. These names are the ones faults print, as in "found c160 (160x128
    // 8-bit)".
    for (PictureId id = 1; id <= 4; ++id) model.pictures.push_back({id, names[id], "gfx/x.pcx", {}, {}});
    model.pictures.push_back({196, "screen", "", {}, {}});
    model.pictures.push_back({192, "rgb128", "", {}, {}});
    const struct {
        const char* effect;
        PictureId src1, src2, dst;
        const char* fault;
    } cases[] = {
        {"Background zoom", 1, 1, 196, ""},
        {"Background zoom", 2, 1, 196, "expected a 128x128 8-bit picture as Background zoom's src1, found c160 (160x128 8-bit)"},
        {"Background zoom", 1, -1, 196, "expected a 128x128 8-bit picture as Background zoom's src2, found none"},
        {"Background zoom", 1, 1, 2, "expected a truecolor picture at most 300 wide as Background zoom's dst"},
        {"Palette fade", 2, -1, -1, ""},
        {"Palette fade", 196, -1, -1, "expected an 8-bit picture (its palette fades) as Palette fade's src1"},
        {"Twirl", 3, -1, 196, ""},
        {"Ripple", 1, -1, 196, "expected a 256x256 8-bit map as Ripple's src1, found c128 (128x128 8-bit)"},
        {"Wobble", 3, -1, 4, "expected a picture whose 8x8 blocks fit the tile grid (160x128 at most) as Wobble's dst"},
        {"Add", 196, 196, 196, ""},
        {"Subtract", 196, 192, 196, "expected a 160x128 truecolor picture as Subtract's src2, found rgb128 (128x128 truecolor)"},
        {"Clear", 2, -1, -1, ""},
        {"Clear", -1, 196, 196, "expected a picture to clear as Clear's src1, found none"},
        {"Blur", 196, -1, 196, ""},
        {"Blur", 196, -1, 192, "expected a truecolor picture as wide as src1 and at least as high as Blur's dst"},
        {"Zoomrotator", 1, -1, 196, ""},
        {"Zoomrotator", 192, -1, 2, "expected a picture at most 160x160, truecolor unless src1 is 8-bit as Zoomrotator's dst"},
        {"Copy", 4, -1, 196, ""},
        {"Copy", 196, -1, 2, "expected a picture to copy into, truecolor unless src1 is 8-bit as Copy's dst"},
        {"Copy adding", -1, -1, 196, "expected a picture to copy from as Copy adding's src1, found none"},
        {"Copy blending", 2, -1, 196, ""},
        {"Copy blending", 196, -1, 196, "expected an 8-bit picture as Copy blending's src1"},
        {"Crossfade scroller", 1, 1, 196, ""},
        {"Crossfade scroller", 1, 2, 196, "expected an 8-bit picture of src1's size as Crossfade scroller's src2"},
        {"3D plane", 3, -1, 2, ""},
        {"3D plane", 3, -1, 4, "expected an 8-bit picture at most 1024 high as 3D plane's dst, found tall (160x1100 8-bit)"},
        {"Mask fade", 2, 196, 196, ""},
        {"Mask fade", 1, 196, 196, "expected a truecolor picture of src1's size as Mask fade's src2"},
        {"Swarm", -1, -1, -1, ""},
    };
    for (const auto& c : cases) {
        ScriptCue cue;
        cue.effect = script_effect_named(c.effect);
        ASSERT_NE(cue.effect, nullptr) << c.effect;
        cue.src1 = c.src1;
        cue.src2 = c.src2;
        cue.dst = c.dst;
        cue.start = 0;
        cue.end = 1000000;
        // Each case replaces the previous case's track with one cue of its own, from 0 to 1 s, so
        // every case is checked alone against the same pictures.
        model.tracks = {{"", {cue}, {}}};
        ScriptFault fault;
        const bool fits = check_script_pictures(model, pictures, &fault);
        // fault.message is used without fault_text, so the expected prefixes carry no
        // "s:LINE:COLUMN:" part. An accepted cue compares "" with the case's "".
        EXPECT_EQ(fits ? std::string() : fault.message.substr(0, std::strlen(c.fault)), c.fault) << c.effect;
    }
}

// The fuzz target's seed corpus: every file reads, writes back as text that
// reads the same, and plays as its checks let it.
TEST(ScriptCorpus, EveryFileReadsWritesBackAndPlays) {
    // Every effect is prepared before any corpus cue plays, as in the safety tests.
    std::vector<const Effect*> all;
    for (const ScriptEffect& e : script_effects()) all.push_back(e.effect);
    prepare_effects(all);
    std::vector<std::string> paths;
    // Only .script files in the corpus folder are taken. They are sorted because
    // directory_iterator gives no set order, so files are read, and failures reported, in the same
    // order on every run.
    for (const auto& entry : std::filesystem::directory_iterator(SIXBIT_SCRIPT_CORPUS)) {
        if (entry.path().extension() == ".script") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    // At least three files have to be present, so an empty or misplaced corpus folder fails the
    // test instead of passing with nothing read.
    EXPECT_GE(paths.size(), 3u);
    for (const std::string& path : paths) {
        // Read in binary, so the reader sees the file's bytes, line endings included, exactly as
        // stored.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ScriptModel model;
        ScriptFault fault;
        ASSERT_TRUE(read_script_text(text.str(), &model, &fault)) << fault_text(path, fault);
        const std::string written = write_script_text(model);
        ScriptModel again;
        ASSERT_TRUE(read_script_text(written, &again, &fault)) << fault_text(path, fault);
        EXPECT_EQ(write_script_text(again), written) << path;
        for (const ScriptTrack& track : model.tracks) {
            for (const ScriptCue& cue : track.cues) {
                // A record of -1 means the cue has none, so no values are passed; any other value
                // indexes model.records.
                play_cue_at_its_edges(cue, cue.record >= 0 ? &model.records[static_cast<std::size_t>(cue.record)].values
                                                           : nullptr);
            }
        }
    }
}

// The README's example reads as it stands.
TEST(ScriptText, TheReadmesExampleReads) {
    std::ifstream in(SIXBIT_README);
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string all = readme.str();
    // The example is the indented block that starts with a sixbit-script line followed by a
    // picture line. The leading newline in the search makes both lines match only at the start of
    // a line.
    const std::size_t from = all.find("\n    sixbit-script 1\n    picture");
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = all.find("\n    end\n", from);
    ASSERT_NE(to, std::string::npos);
    std::string example;
    std::istringstream lines(all.substr(from + 1, to + 9 - from));
    // Each line loses its first four characters, the block's indentation; a line shorter than
    // that, such as a blank one, becomes empty.
    for (std::string line; std::getline(lines, line);) example += line.substr(std::min<std::size_t>(4, line.size())) + "\n";
    ScriptModel model;
    ScriptFault fault;
    EXPECT_TRUE(read_script_text(example, &model, &fault)) << fault_text("README.md's example", fault) << "\n" << example;
    // The example read has four tracks.
    EXPECT_EQ(model.tracks.size(), 4u);
}

}  // namespace
