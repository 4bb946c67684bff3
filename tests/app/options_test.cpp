// The command line: what a value means, what is refused, and which near
// misses earn a suggestion.
#include <string>
#include <vector>

#include "app/options.h"
#include "support/test_support.h"

namespace {

// Builds an argument vector as main would receive it and hands it to parse_options; the vector is
// taken by value, so each call works on its own copy of the pointers.
Options parse(std::vector<const char*> args) {
    // A program name goes in front, so the listed options start at index one as in argv:
    // {"--fixed-fps", " 60"} is parsed with an argument count of three.
    args.insert(args.begin(), "sixbit");
    // The cast drops const only to match the parse_options signature.
    return parse_options(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

TEST(Options, NumbersAreDecimalAndSpacesCountAlikeAtBothEnds) {
    EXPECT_EQ(parse({"--fixed-fps", " 60"}).fixed_fps, 60);
    EXPECT_EQ(parse({"--fixed-fps", "60 "}).fixed_fps, 60);
    EXPECT_EQ(parse({"--fixed-fps=\t60\t"}).fixed_fps, 60);
    EXPECT_DOUBLE_EQ(parse({"--start", " 12.5 "}).start_s, 12.5);
    EXPECT_DOUBLE_EQ(parse({"--until", "7."}).until_s, 7.0);
    // The --at list comes back sorted ascending, whatever spacing or order it was written in: "2,
    // 1 ,0.5" gives 0.5, 1, 2.
    EXPECT_EQ(parse({"--shots", "d", "--at", "2, 1 ,0.5"}).shot_times, (std::vector<double>{0.5, 1, 2}));

    struct Bad {
        std::vector<const char*> args;
        const char* error;
    };
    // Any value that is not plain decimal gets the same message as one out of range: hex, an
    // exponent, a sign, inf, nan, "-0" or a second point. So does a number too long to fit, such
    // as twenty nines.
    const Bad cases[] = {
        {{"--start", "0x10"}, "--start needs seconds from 0 to 185"},
        {{"--start", "1e1"}, "--start needs seconds from 0 to 185"},
        {{"--until", "inf"}, "--until needs seconds from 0 to 185"},
        {{"--until", "nan"}, "--until needs seconds from 0 to 185"},
        {{"--start", "-0"}, "--start needs seconds from 0 to 185"},
        {{"--start", "1.2.3"}, "--start needs seconds from 0 to 185"},
        {{"--start", " "}, "--start needs seconds from 0 to 185"},
        {{"--fixed-fps", "0x3c"}, "--fixed-fps needs a whole number from 1 to 1000"},
        {{"--fixed-fps", "+60"}, "--fixed-fps needs a whole number from 1 to 1000"},
        {{"--fixed-fps", "6 0"}, "--fixed-fps needs a whole number from 1 to 1000"},
        {{"--scale", "2.0"}, "--scale needs a whole number from 1 to 16"},
        {{"--max-fps", "99999999999999999999"}, "--max-fps needs a whole number from 0 to 1000"},
        {{"--shots", "d", "--at", "1,,2"}, "--at needs a list of seconds such as 2,12.5,60"},
        // An empty value is refused, whatever the option.
        {{"--frame-hashes", ""}, "option --frame-hashes needs a value, not an empty one"},
        {{"--keys="}, "option --keys needs a value, not an empty one"},
        {{"--data", ""}, "option --data needs a value, not an empty one"},
        {{"--record="}, "option --record needs a value, not an empty one"},
        {{"--shots", ""}, "option --shots needs a value, not an empty one"},
        {{"--fixed-fps", ""}, "option --fixed-fps needs a value, not an empty one"},
        // Overwriting means something only for a recording.
        {{"--overwrite"}, "--overwrite needs --record FILE"},
        {{"-y", "--headless"}, "--overwrite needs --record FILE"},
    };
    // Each case is parsed afresh and only the error text is compared. The streamed note names the
    // first one or two arguments, so a failure points at its case.
    for (const Bad& bad : cases) {
        Options o = parse(bad.args);
        EXPECT_EQ(o.error, bad.error) << bad.args[0] << " " << (bad.args.size() > 1 ? bad.args[1] : "");
    }
    // With --record present, -y is accepted and sets overwrite; without it, overwrite stays false.
    Options told = parse({"--record", "x.mkv", "-y"});
    EXPECT_TRUE(told.error.empty()) << told.error;
    EXPECT_TRUE(told.overwrite);
    EXPECT_FALSE(parse({"--record", "x.mkv"}).overwrite);
}

TEST(Options, OnlyCloseMissesEarnASuggestion) {
    struct Case {
        const char* arg;
        const char* warning;
    };
    // Each unknown option yields exactly one warning, but only some earn a suggestion. A case
    // difference, a missing hyphen, an extra hyphen or a doubled letter get one; --bogus and
    // --frames get none.
    const Case cases[] = {
        {"--fixedfps=5", "unknown option --fixedfps=5 ignored (did you mean --fixed-fps?)"},
        {"--nosound", "unknown option --nosound ignored (did you mean -nosound?)"},
        {"--Headless", "unknown option --Headless ignored (did you mean --headless?)"},
        {"--untill", "unknown option --untill ignored (did you mean --until?)"},
        {"--bogus", "unknown option --bogus ignored"},
        {"--frames", "unknown option --frames ignored"},
        {"-x", "unknown option -x ignored"},
        {"--", "unknown option -- ignored"},
    };
    for (const Case& c : cases) {
        Options o = parse({c.arg});
        // ASSERT ends the test at the first case without exactly one warning, so warnings[0] is
        // never read from an empty vector.
        ASSERT_EQ(o.warnings.size(), 1u) << c.arg;
        EXPECT_EQ(o.warnings[0], c.warning);
    }
    // A plain word is left alone, as the handheld's launcher may pass some.
    EXPECT_TRUE(parse({"gp2x"}).warnings.empty());
}

}  // namespace
