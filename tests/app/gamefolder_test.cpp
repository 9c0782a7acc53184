// The player's game folder filled from the shipped data: what is copied, what is brought up to
// date, and what a player made or changed, which is never touched.
#include "app/gamefolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tempdir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;

class GameFolder : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(shipped); }

    static void put(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    static std::string get(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool fill() {
        error.clear();
        skipped.clear();
        return fillgamefolder(shipped, folder, error, skipped);
    }

    const test::TempDir made;
    const fs::path& root = made.path;
    const fs::path shipped = root / "share", folder = root / "home" / ".local" / "share" / "zr";
    std::string error;
    std::vector<std::string> skipped;
};

TEST_F(GameFolder, FirstStartCopiesEverythingShipped) {
    put(shipped / "zrtab01.pcx", "map one");
    put(shipped / "zrset.dat", "settings");
    ASSERT_TRUE(fill()) << error;
    EXPECT_EQ(get(folder / "zrtab01.pcx"), "map one");
    EXPECT_EQ(get(folder / "zrset.dat"), "settings");
    EXPECT_TRUE(isgamefolder(folder));
}

TEST_F(GameFolder, LaterStartsAddAndUpdateButNeverOverwriteThePlayersFiles) {
    put(shipped / "zrtab01.pcx", "map one");
    put(shipped / "zrtab02.pcx", "map two");
    put(shipped / "zrset.dat", "settings");
    ASSERT_TRUE(fill()) << error;
    // The player changes the settings and a map, and adds a map of their own with a name the
    // next version ships too.
    put(folder / "zrset.dat", "my settings");
    put(folder / "zrtab02.pcx", "my map two");
    put(folder / "zrtab03.pcx", "my map three");
    // The next version changes every shipped file and adds maps.
    put(shipped / "zrtab01.pcx", "map one, better");
    put(shipped / "zrtab02.pcx", "map two, better");
    put(shipped / "zrtab03.pcx", "map three");
    put(shipped / "zrtab04.pcx", "map four");
    put(shipped / "zrset.dat", "new settings");
    ASSERT_TRUE(fill()) << error;
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {"zrtab01.pcx", "map one, better"},  // untouched by the player: brought up to date
        {"zrtab02.pcx", "my map two"},       // changed by the player: kept
        {"zrtab03.pcx", "my map three"},     // the player's own: kept
        {"zrtab04.pcx", "map four"},         // new: added
        {"zrset.dat", "my settings"},
    };
    for (const Case& c : cases) EXPECT_EQ(get(folder / c.name), c.content) << c.name;
    // And once more with nothing new: nothing moves, the player's files still stand.
    ASSERT_TRUE(fill()) << error;
    for (const Case& c : cases) EXPECT_EQ(get(folder / c.name), c.content) << c.name;
}

TEST_F(GameFolder, AFileThatCannotBeWrittenIsSkippedAndTheRestBroughtAndNoted) {
    put(shipped / "zrtab01.pcx", "map one");
    put(shipped / "zrtab02.pcx", "map two");
    put(shipped / "zrset.dat", "settings");
    ASSERT_TRUE(fill()) << error;
    // Map one is still as shipped, but made read-only; the next version changes both maps and
    // adds a third.
    fs::permissions(folder / "zrtab01.pcx", fs::perms::owner_write | fs::perms::group_write,
                    fs::perm_options::remove);
    put(shipped / "zrtab01.pcx", "map one, better");
    put(shipped / "zrtab02.pcx", "map two, better");
    put(shipped / "zrtab03.pcx", "map three");
    ASSERT_TRUE(fill()) << error;
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find("zrtab01.pcx: it is read-only"), std::string::npos) << skipped[0];
    EXPECT_EQ(get(folder / "zrtab01.pcx"), "map one");
    EXPECT_EQ(get(folder / "zrtab02.pcx"), "map two, better");
    EXPECT_EQ(get(folder / "zrtab03.pcx"), "map three");
    // The note holds what was brought, and map one as it still is: once it may be written, a
    // later start brings both up to date.
    fs::permissions(folder / "zrtab01.pcx", fs::perms::owner_write, fs::perm_options::add);
    put(shipped / "zrtab02.pcx", "map two, best");
    ASSERT_TRUE(fill()) << error;
    EXPECT_TRUE(skipped.empty()) << skipped[0];
    EXPECT_EQ(get(folder / "zrtab01.pcx"), "map one, better");
    EXPECT_EQ(get(folder / "zrtab02.pcx"), "map two, best");
}

TEST_F(GameFolder, AFolderThatCannotBeMadeIsAnError) {
    put(shipped / "zrset.dat", "settings");
    fs::create_directories(root / "home" / ".local");
    put(root / "home" / ".local" / "share", "a file where a folder should be");
    EXPECT_FALSE(fill());
    EXPECT_NE(error.find("share"), std::string::npos) << error;
}

TEST(DefaultGameFolder, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* want;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/zr"},
        {nullptr, "/home/p", "/home/p/.local/share/zr"},
        {"relative", "/home/p",
         "/home/p/.local/share/zr"},  // not absolute: ignored, as the rule says
        {nullptr, nullptr, ""},
    };
    const char* oldxdg = getenv("XDG_DATA_HOME");
    const char* oldhome = getenv("HOME");
    const std::string savedxdg = oldxdg ? oldxdg : "", savedhome = oldhome ? oldhome : "";
    for (const Case& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(defaultgamefolder(), c.want) << (c.xdg ? c.xdg : "-");
    }
    oldxdg ? setenv("XDG_DATA_HOME", savedxdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldhome ? setenv("HOME", savedhome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace zr
