// The port options file: what is read, what is reported, and what writing it back keeps.
#include "app/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tempdir.h"

namespace zr {
namespace {

// Exercises PortOptions first on text in memory and then on real files, with a small rule table in
// place of the program's own. Parsing yields both an options object and a list of warnings;
// lookups, edits and writing then work on that object. The object keeps its source text, which is
// why the tests compare text() as well as single values. Warnings collect in a vector the caller
// owns, and the file test clears it before counting afresh.
const std::vector<OptionRule> known = {
    {"window.scale", "0..16", [](std::string_view v) { return isnumberin(v, 0, 16); }},
    {"status.panel", "yes or no", isyesno},
};

// In the row "bad value kept out", 99 fails the 0..16 rule, so the earlier 2 stays in force and
// one warning is due.
struct ParseCase {
    const char* name;
    const char* text;
    const char* option;  // looked up after reading
    const char* value;   // what get() gives ("" for nothing)
    int warnings;
};

TEST(PortOptions, ReadsKnownLinesAndReportsTheOthersOnce) {
    const ParseCase cases[] = {
        {"empty", "", "window.scale", "", 0},
        {"one", "window.scale = 3\n", "window.scale", "3", 0},
        {"spaces and tabs", "  window.scale\t=\t4  \r\n", "window.scale", "4", 0},
        {"comment", "# window.scale = 9\nstatus.panel = no # off\n", "status.panel", "no", 0},
        {"last wins", "window.scale = 2\nwindow.scale = 5\n", "window.scale", "5", 0},
        {"bad value kept out", "window.scale = 2\nwindow.scale = 99\n", "window.scale", "2", 1},
        {"unknown", "windows.scale = 2\n", "window.scale", "", 1},
        {"no equals", "window.scale 2\n", "window.scale", "", 1},
        {"no final newline", "status.panel=yes", "status.panel", "yes", 0},
        {"empty value", "window.scale =\n", "window.scale", "", 1},
        {"control bytes", "wi\x01ndow = \x7f\n", "window.scale", "", 1},
    };
    for (const ParseCase& c : cases) {
        std::vector<std::string> warnings;
        const PortOptions o = PortOptions::parse(c.text, warnings, known);
        EXPECT_EQ(o.get(c.option), c.value) << c.name;
        EXPECT_EQ(int(warnings.size()), c.warnings) << c.name;
        for (const std::string& w : warnings) {
            EXPECT_EQ(w.find('\n'), std::string::npos) << c.name;
            // Warnings must be a single line of printable ASCII even when the offending line holds
            // bytes such as 0x01 or 0x7F. Bytes from 0x80 up fail too, whether char is signed or
            // not.
            for (char ch : w) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c.name << ": " << w;
        }
    }
}

TEST(PortOptions, TypedValuesFallBackWhenAbsent) {
    std::vector<std::string> warnings;
    const PortOptions o =
        PortOptions::parse("window.scale = 7\nstatus.panel = no\n", warnings, known);
    // The fallbacks differ from the stored values, 0 against 7 and true against no, so a getter
    // that merely returned its fallback would fail.
    EXPECT_EQ(o.getint("window.scale", 0), 7);
    EXPECT_FALSE(o.getbool("status.panel", true));
    const PortOptions none = PortOptions::parse("", warnings, known);
    EXPECT_EQ(none.getint("window.scale", 2), 2);
    EXPECT_TRUE(none.getbool("status.panel", true));
}

TEST(PortOptions, SettingKeepsEveryOtherLine) {
    std::vector<std::string> warnings;
    PortOptions o = PortOptions::parse(
        "# mine\nwindow.scale = 2\nsomething else = 1\n\nwindow.scale = 3 # later\n", warnings,
        known);
    // With two window.scale lines, set rewrites the last, the one in effect: 3 becomes 4 and its
    // trailing comment goes, while the earlier 2 stays.
    EXPECT_TRUE(o.set("window.scale", "4"));
    // No line names this option yet, so one is appended at the end.
    EXPECT_TRUE(o.set("status.panel", "no"));
    // A value its rule rejects and a name without a rule both return false and leave the text as
    // it was.
    EXPECT_FALSE(o.set("window.scale", "x"));
    EXPECT_FALSE(o.set("nothing", "1"));
    EXPECT_EQ(o.text(),
              "# mine\nwindow.scale = 2\nsomething else = 1\n\nwindow.scale = 4\n"
              "status.panel = no\n");
    EXPECT_EQ(o.get("window.scale"), "4");
}

TEST(PortOptions, FilesMissingUnreadableAndTooLarge) {
    // Must outlive dir, which refers to its path.
    const test::TempDir made;
    const std::filesystem::path& dir = made.path;
    std::vector<std::string> warnings;

    const PortOptions missing = PortOptions::read(dir / "zr.cfg", warnings, known);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(missing.text(), "");

    // A folder exists under that name but cannot be read as a file, so unlike a missing file it
    // earns a warning.
    std::filesystem::create_directory(dir / "folder.cfg");
    PortOptions::read(dir / "folder.cfg", warnings, known);
    EXPECT_EQ(warnings.size(), 1u);

    // One byte over the limit, and all of it a comment if it were parsed, so the warning can come
    // only from the size.
    std::ofstream(dir / "big.cfg") << std::string(OPTIONSLIMIT + 1, '#');
    warnings.clear();
    PortOptions big = PortOptions::read(dir / "big.cfg", warnings, known);
    EXPECT_EQ(warnings.size(), 1u);
    // What could not be read is not here to be kept: the file is never written over.
    EXPECT_EQ(big.unread(), warnings[0]);
    // Setting still works in memory after a failed read; it is write that refuses, and the
    // unchanged file size below confirms it.
    ASSERT_TRUE(big.set("status.panel", "yes"));
    std::string refused;
    EXPECT_FALSE(big.write(dir / "big.cfg", &refused));
    EXPECT_NE(refused.find("not written over"), std::string::npos) << refused;
    EXPECT_EQ(std::filesystem::file_size(dir / "big.cfg"), OPTIONSLIMIT + 1);
    // A link that leads nowhere holds nothing: the file at its end may be made.
    std::filesystem::create_symlink(dir / "made.cfg", dir / "link.cfg");
    PortOptions dangling = PortOptions::read(dir / "link.cfg", warnings, known);
    EXPECT_EQ(dangling.unread(), "");
    ASSERT_TRUE(dangling.set("status.panel", "yes"));
    // Writing goes through the link, so made.cfg appears at its target.
    EXPECT_TRUE(dangling.write(dir / "link.cfg", &refused)) << refused;
    EXPECT_TRUE(std::filesystem::exists(dir / "made.cfg"));

    PortOptions written = PortOptions::parse("# kept\n", warnings, known);
    written.set("status.panel", "yes");
    std::string error;
    ASSERT_TRUE(written.write(dir / "zr.cfg", &error)) << error;
    // Earlier reads left warnings here, which would hide whether this read was silent.
    warnings.clear();
    const PortOptions back = PortOptions::read(dir / "zr.cfg", warnings, known);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(back.text(), "# kept\nstatus.panel = yes\n");
}

}  // namespace
}  // namespace zr
