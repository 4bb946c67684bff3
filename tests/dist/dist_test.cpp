// What goes out with the program besides itself: the desktop entry, the
// manual page (configured with the project's version), the install rules and
// the Debian packaging's version.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "script/picture_files.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// These three values come from build-time macros, so the tests check the tree and build directory
// they were built with.
const std::string SOURCE = SIXBIT_SOURCE_DIR;
const std::string BUILD = SIXBIT_BUILD_DIR;
const std::string VERSION = SIXBIT_PROJECT_VERSION;

// Reads the whole file into one string, in a single stream copy.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Matches whole lines only, so "Icon=sixbit" does not match "Icon=sixbit.png".
bool has_line(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l == line) return true;
    return false;
}

}  // namespace

TEST(Dist, DesktopEntryValidatesAndStartsTheShowWithItsIcon) {
    const std::string entry = SOURCE + "/dist/sixbit.desktop";
    RunResult r = run_command("desktop-file-validate '" + entry + "'");
    EXPECT_EQ(r.status, 0) << "(desktop-file-validate, package desktop-file-utils, is needed)";
    // The validator's status alone is not enough; any printed hint also fails the test.
    EXPECT_EQ(r.output, "") << "errors, warnings and hints all count";
    const std::string text = read_text(entry);
    EXPECT_TRUE(has_line(text, "Icon=sixbit")) << text;
    // The show ends with status 0 only with --no-menu; a desktop session
    // would otherwise report every normal end as a failure.
    EXPECT_TRUE(has_line(text, "Exec=sixbit --no-menu")) << text;
}

TEST(Dist, ManualPageHasTheVersionAndRendersWithoutWarnings) {
    const std::string page = BUILD + "/sixbit.6";
    const std::string text = read_text(page);
    // The search includes the leading newline, so the .TH line is found only when it starts a line
    // after the first.
    const std::size_t th = text.find("\n.TH SIXBIT 6 ");
    ASSERT_NE(th, std::string::npos);
    // Takes the .TH line alone, from just after that newline up to the next one.
    const std::string title = text.substr(th + 1, text.find('\n', th + 1) - th - 1);
    EXPECT_NE(title.find("\"sixbit " + VERSION + "\" \"Games\""), std::string::npos) << title;
    // Any '@' left in the page is a configure placeholder that was never replaced.
    EXPECT_EQ(text.find('@'), std::string::npos) << "a variable was left unset";
    // 2>&1 >/dev/null sends man's warnings into the captured output and drops the rendered page,
    // so the output holds only warnings.
    RunResult r = run_command("man --warnings -E UTF-8 -l -Tutf8 -Z '" + page + "' 2>&1 >/dev/null");
    EXPECT_EQ(r.status, 0) << "(man, package man-db, is needed)";
    EXPECT_EQ(r.output, "");
}

// The options a text names, as "-x" or "--name".
std::set<std::string> options_in(const std::string& text) {
    std::set<std::string> options;
    // An option counts only at the start of the text or after a space, comma or '['; group 2 is
    // the option itself, so "[--no-menu]" gives "--no-menu", while "a-b" gives nothing.
    const std::regex option("(^|[ ,\\[])(--?[a-zA-Z][a-zA-Z-]*)");
    for (std::sregex_iterator m(text.begin(), text.end(), option), end; m != end; ++m) options.insert((*m)[2]);
    return options;
}

// In the page's source every '-' of an option is written "\-".
std::string as_in_page(const std::string& option) {
    std::string escaped;
    // For example, "--no-menu" becomes "\-\-no\-menu".
    for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

TEST(Dist, ManualPageListsEveryOptionTheProgramKnows) {
    RunResult help = run_command("'" + program_path() + "' --help");
    ASSERT_EQ(help.status, 0) << help.output;
    const std::string page = read_text(BUILD + "/sixbit.6");
    const std::set<std::string> options = options_in(help.output);
    // A floor of 14 distinct options catches a help text from which the pattern picks out almost
    // nothing.
    EXPECT_GE(options.size(), 14u) << help.output;
    for (const std::string& o : options) {
        EXPECT_NE(page.find(as_in_page(o)), std::string::npos) << o << " is missing from the manual page";
    }
    // The usage lines and the page's SYNOPSIS name the same options.
    const std::string usage = help.output.substr(0, help.output.find("\n\n"));
    const std::size_t from = page.find(".SH SYNOPSIS");
    ASSERT_NE(from, std::string::npos);
    // The SYNOPSIS runs up to .SH DESCRIPTION; if that heading is absent, find returns npos and
    // the slice runs to the end of the page.
    const std::string synopsis = page.substr(from, page.find(".SH DESCRIPTION") - from);
    for (const std::string& o : options_in(usage)) {
        EXPECT_NE(synopsis.find(as_in_page(o)), std::string::npos) << o << " is missing from the SYNOPSIS";
    }
}

TEST(Dist, InstallPutsEveryFileWhereTheDesktopAndTheProgramLook) {
    const std::string prefix = scratch_dir("dist_install") + "/prefix";
    // The install goes into a fresh scratch prefix, so each listed path is checked where cmake
    // --install put it.
    RunResult r = run_command("'" SIXBIT_CMAKE "' --install '" + BUILD + "' --prefix '" + prefix + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> files = {"bin/sixbit",
                                      "share/applications/sixbit.desktop",
                                      "share/man/man6/sixbit.6",
                                      "share/sixbit/gfx/border.chk",
                                      "share/sixbit/gfx/icon.bmp",
                                      "share/sixbit/sound/sound.raw"};
    // Adds one installed path for each picture id, from 0 up to FILE_PICTURES - 1.
    for (PictureId id = 0; id < FILE_PICTURES; ++id) files.push_back(std::string("share/sixbit/") + picture_file(id));
    for (int size : {16, 32, 48, 64, 128, 256})
        files.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/sixbit.png");
    for (const std::string& f : files) EXPECT_TRUE(fs::is_regular_file(prefix + "/" + f)) << f;
    // The installed page must match the configured one byte for byte.
    EXPECT_EQ(read_text(prefix + "/share/man/man6/sixbit.6"), read_text(BUILD + "/sixbit.6"));
    // The .stamp file must stay behind in the build tree.
    EXPECT_FALSE(fs::exists(prefix + "/share/sixbit/.stamp"));
}

TEST(Dist, DebianChangelogCarriesTheProjectVersion) {
    const std::string changelog = read_text(SOURCE + "/debian/changelog");
    // rfind from position 0 matches only at the very start, so the first changelog entry must be
    // this version.
    EXPECT_EQ(changelog.rfind("sixbit (" + VERSION + ") ", 0), 0u) << changelog.substr(0, changelog.find('\n'));
}
