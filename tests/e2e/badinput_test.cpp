// Game folders the menus never write: missing or invalid maps, damaged or unwritable settings.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gamefolder.h"

namespace zr::e2e {
namespace {

// Each test builds a throwaway GameFolder, spoils one thing in it, runs the real zr-headless on a
// short key script and then judges the exit status, the output, the pictures and the bytes left in
// zrset.dat. Settings start from twoplayers(), so an expected file is that state plus the few
// fields a case changes. The last test calls the tool directly through the shell, because it
// checks the command line and not the game.
const Rgb GREEN{40, 160, 40}, BLUE{40, 80, 200};
// Ground square (5, 5) in the preview, which starts at (159, 99) and draws this map at 2x2 pixels
// a square after margins of 10 and 5 squares: pixel (189, 119).
constexpr int GROUNDX = 159 + 2 * (10 + 5), GROUNDY = 99 + 2 * (5 + 5);  // of a 60x40 map

TEST(MissingMaps, NoValidMapEndsAtOnceWithStatusFour) {
    // First round: no map files at all; second: two files that are present but unusable. Both must
    // end alike.
    for (bool invalidFiles : {false, true}) {
        GameFolder g;
        g.settings(twoplayers());
        if (invalidFiles) {
            g.write("zrtab1.pcx", std::vector<uint8_t>(2000, 255));  // no rectangle at all
            g.write("zrtab2.pcx", {});
        }
        // The script would take a picture if the menu opened, so a missing never.png proves that
        // the run ended before its first step.
        const RunResult r = g.run("shot never\nkey Escape\n");
        EXPECT_EQ(r.status, 4) << invalidFiles;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(g.shots / "never.png")) << "the game went on";
        EXPECT_EQ(g.read("zrset.dat"), twoplayers().bytes);
    }
}

TEST(MissingMaps, InvalidFilesAreSkippedAndANumberBeyondTheLastTakesTheLast) {
    struct Case {
        int16_t stored;
        Rgb previewed;
    };
    // The stored number counts valid maps from 0. With zrtab2 skipped, 0 is zrtab1 and 1 is
    // zrtab3; 9 is past the end and falls back to zrtab3 too.
    for (const Case c : {Case{1, BLUE}, Case{9, BLUE}, Case{0, GREEN}}) {
        GameFolder g;
        g.map("zrtab1.pcx", 60, 40, GREEN);
        g.write("zrtab2.pcx", std::vector<uint8_t>(128 + 300, 255));
        g.map("zrtab3.pcx", 60, 40, BLUE);
        SettingsBytes s = twoplayers();
        s.mapnumber(c.stored);
        g.settings(s);
        const RunResult r = g.run("shot setup\n");
        ASSERT_EQ(r.status, 0) << c.stored;
        const auto shot = g.shot("setup");
        // Must be an ASSERT: the next check indexes the picture without bounds checking.
        ASSERT_EQ(shot.size(), 64000u);
        EXPECT_EQ(shot[GROUNDY * 320 + GROUNDX], shown(c.previewed.r, c.previewed.g, c.previewed.b))
            << "stored map number " << c.stored;
    }
}

TEST(MissingMaps, ABattleThatCannotBeSetUpGoesBackToTheMenu) {
    GameFolder g;
    g.map("zrtab1.pcx", 8, 6, GREEN, true);  // no square a cursor could stand on
    g.settings(twoplayers());
    // The first Enter asks for a battle and is turned down; Escape must still work afterwards, so
    // the refusal may not leave the menu stuck.
    const RunResult r = g.run("shot menu\nkey Enter\nshot refused\nkey Escape\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, FAREWELL);
    // The same menu in the play palette, not the backdrop's.
    EXPECT_EQ(g.shot("refused"), g.shot("menu"));
    EXPECT_EQ(g.read("zrset.dat"), twoplayers().bytes);
}

// Damaged settings load without a crash to what the file documents, and the menu's exit
// writes that state back whole.
TEST(DamagedSettings, LoadToTheDocumentedStateAndAreWrittenBackWhole) {
    struct Case {
        const char* what;
        // `file` goes to disk as it is; `written` is what Escape must leave there.
        std::vector<uint8_t> file, written;
    };
    std::vector<Case> cases;
    {
        SettingsBytes s = twoplayers();
        // Key codes start at byte 144, five per cursor, so cursor 12 begins at 144 + 11 * 5 = 199,
        // the last byte that a 200-byte file keeps.
        s.keys(12, 5, 6, 7, 8, 9);  // cursor L: only its up key lies within 200 bytes
        // Bytes 274 and 275 hold the map number, so it is lost in the cut and `expected` does not
        // set it.
        s.mapnumber(1);
        SettingsBytes expected = twoplayers();
        expected.keys(12, 5, 0, 0, 0, 0);
        cases.push_back({"200 bytes", {s.bytes.begin(), s.bytes.begin() + 200}, expected.bytes});
    }
    {
        std::vector<uint8_t> longer = twoplayers().bytes;
        // 276 + 24 = 300 bytes; the surplus must be gone after the rewrite.
        longer.insert(longer.end(), 24, 0xAB);
        cases.push_back({"300 bytes", longer, twoplayers().bytes});
    }
    {
        SettingsBytes s = twoplayers();
        // 27 is just past Z, the 26th letter. Such a place must come back empty, while A and B
        // stay where they are.
        s.place(2, 2, 0, 27);
        s.place(3, 3, 3, 200);
        cases.push_back({"cursor numbers above 26", s.bytes, twoplayers().bytes});
    }
    {
        SettingsBytes s = twoplayers(), expected = twoplayers();
        // Codes are judged one by one: 128, 200 and 255 become 0, but 17 in the same cursor
        // survives in its own position.
        s.keys(3, 128, 200, 255, 17, 0);
        expected.keys(3, 0, 0, 0, 17, 0);
        cases.push_back({"key codes above 127", s.bytes, expected.bytes});
    }
    for (const Case& c : cases) {
        GameFolder g;
        g.map("zrtab1.pcx", 60, 40, GREEN);
        g.write("zrset.dat", c.file);
        const RunResult r = g.run("key Escape\n");
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, FAREWELL) << c.what;
        EXPECT_EQ(g.read("zrset.dat"), c.written) << c.what;
    }
}

TEST(DamagedSettings, AReadOnlyFolderKeepsTheOldFileAndTheGamePlays) {
    GameFolder g;
    g.map("zrtab1.pcx", 60, 40, GREEN);
    SettingsBytes s = twoplayers();
    g.settings(s);
    namespace fs = std::filesystem;
    // The parent stays open for reading and entering, so that another user can reach the game
    // folder inside it.
    fs::permissions(g.path.parent_path(),
                    fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    // Saving replaces the file with a new one, which needs write permission on the folder, so
    // taking that away is enough to make it fail.
    fs::permissions(g.path,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // The superuser writes anywhere: the game then runs as nobody.
    std::string prefix;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    // A battle and back, a cursor moved, then leave: every exit from the menu fails to write.
    const RunResult r =
        g.run("key Enter\nframes 10\nkey Enter\nkey Right\nkey x\nkey Escape\n", prefix);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, FAREWELL);
    // The cursor placed with x is lost, and the old file is neither cut short nor half written.
    EXPECT_EQ(g.read("zrset.dat"), s.bytes);
    // Counts the folder's entries: a temporary file left by a failed save would make a fourth.
    EXPECT_EQ(std::distance(fs::directory_iterator(g.path), fs::directory_iterator()), 3)
        << "no stray file";
}

}  // namespace
}  // namespace zr::e2e

namespace zr::e2e {
namespace {

TEST(HeadlessTool, MistakesAreRefusedBeforeTheGameStarts) {
    GameFolder g;
    g.map("zrtab1.pcx", 60, 40, GREEN);
    g.settings(twoplayers());
    const std::string folder = g.path.string();
    {
        // The unnamed stream closes at the end of the statement, so the script is on disk before
        // the tool runs.
        std::ofstream(g.path / "good.txt") << "key Escape\n";
        std::ofstream(g.path / "bad.txt") << "key Escape\nkey Banana\n";
    }
    const std::string tool = ZR_BIN_DIR "/zr-headless";
    // Arguments as the shell will split them, and a piece of the message expected on stderr. ''
    // reaches the tool as an empty argument, and 4294967296 is 2^32, one more than 32 unsigned
    // bits hold. The folder's path is unquoted, so it must not contain spaces.
    const std::pair<std::string, std::string> cases[] = {
        {"", "no script"},
        {"--dir " + folder + " " + folder + "/bad.txt", "line 2: unknown key 'Banana'"},
        {"--dir " + folder + " " + folder + "/missing.txt", "cannot read the script"},
        {"--dir " + folder + " " + folder, "cannot read the script"},
        {"--dir " + folder + "/nowhere " + folder + "/good.txt", "cannot enter the folder"},
        {"--seed x --dir " + folder + " " + folder + "/good.txt", "--seed takes a whole number"},
        {"--seed 4294967296 " + folder + "/good.txt", "--seed takes a whole number"},
        {"--fast " + folder + "/good.txt", "unknown option --fast"},
        {folder + "/good.txt " + folder + "/good.txt", "one script only"},
        {"--dir", "--dir needs a value"},
        {"--dir '' " + folder + "/good.txt", "--dir needs a value, not an empty one"},
        {"--shots '' " + folder + "/good.txt", "--shots needs a value, not an empty one"},
        {"--record '' --dir " + folder + " " + folder + "/good.txt",
         "--record needs a value, not an empty one"},
        {"--seed '' " + folder + "/good.txt", "--seed"},
        {"'' " + folder + "/good.txt", "an empty name for the script"},
    };
    for (const auto& [args, message] : cases) {
        const std::string err = (g.path.parent_path() / "tool.err").string();
        const std::string out = (g.path.parent_path() / "tool.out").string();
        const int raw = std::system((tool + " " + args + " >" + out + " 2>" + err).c_str());
        EXPECT_EQ(WEXITSTATUS(raw), 2) << args;
        std::ifstream e(err), o(out);
        const std::string text((std::istreambuf_iterator<char>(e)), {});
        EXPECT_NE(text.find(message), std::string::npos) << args << ": " << text;
        EXPECT_EQ(o.peek(), EOF) << args;
    }
    // Escape in the menu rewrites this file, so it is compared once more after all the refusals.
    EXPECT_EQ(g.read("zrset.dat"), twoplayers().bytes);
}

}  // namespace
}  // namespace zr::e2e
