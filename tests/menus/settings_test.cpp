#include "menus/settings.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "menuplatform.h"

namespace zr::test {
namespace {

using SettingsTest = MenuTest;

TEST_F(SettingsTest, WritesThePlainImageOfTheTablesAndReadsItBack) {
    set.tabwherecursor[0][0][0] = 1;  // A: team 0, colour 0, slot 0
    set.tabwherecursor[1][2][3] = 2;  // B: team 1, colour 2, slot 3
    set.tabkeycursor[2] = {17, 31, 30, 32, 16};
    set.chosentab = 2;
    ASSERT_TRUE(createset(set));

    std::vector<uint8_t> file = readfile("zrset.dat");
    ASSERT_EQ(file.size(), 276u);
    for (int i = 0; i < 144; i++) EXPECT_EQ(file[i], i == 0 ? 1 : i == 35 ? 2 : 0) << "byte " << i;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 154, file.begin() + 159),
              (std::vector<uint8_t>{17, 31, 30, 32, 16}));
    EXPECT_EQ(file[274], 2);
    EXPECT_EQ(file[275], 0);
    // Only the settings are left in the folder: the temporary file was renamed over them.
    EXPECT_EQ(folderentries("."), std::vector<std::string>{"zrset.dat"});

    Settings back;
    ASSERT_TRUE(loadset(back));
    EXPECT_EQ(back.tabwherecursor[1][2][3], 2);
    EXPECT_EQ(back.tabkeycursor[2].right, 32);
    EXPECT_EQ(back.chosentab, 2);
    ASSERT_TRUE(createset(back));
    EXPECT_EQ(readfile("zrset.dat"), file);
    EXPECT_EQ(folderentries("."), std::vector<std::string>{"zrset.dat"});
}

TEST_F(SettingsTest, NegativeMapNumberIsLittleEndianTwosComplement) {
    set.chosentab = -2;
    ASSERT_TRUE(createset(set));
    std::vector<uint8_t> file = readfile("zrset.dat");
    EXPECT_EQ(file[274], 0xFE);
    EXPECT_EQ(file[275], 0xFF);
    Settings back;
    ASSERT_TRUE(loadset(back));
    EXPECT_EQ(back.chosentab, -2);
}

// Cursor i's five key bytes are 5i+1 .. 5i+5 (all below 128), places hold 0 or 1..26.
std::vector<uint8_t> patternfile(size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    for (size_t i = 0; i < size; i++) {
        if (i < 144)
            bytes[i] = i % 7 == 0 ? uint8_t(i % 26 + 1) : 0;
        else if (i < 274)
            bytes[i] = uint8_t(i - 144 + 1) & 0x7F;
        else
            bytes[i] = 0x55;
    }
    return bytes;
}

// Decoding the first n bytes of an image takes exactly those bytes and keeps what the rest of
// the tables held; bytes past the map number are ignored.
TEST(SettingsImage, ThePrefixOfAnImageReplacesJustItsBytes) {
    Settings older;
    older.tabwherecursor[5][5][3] = 26;
    for (int i = 0; i < 26; i++) older.tabkeycursor[i] = {100, 101, 102, 103, uint8_t(i)};
    older.chosentab = -2;  // FE FF
    const std::vector<uint8_t> olderimage = settingsimage(older);
    std::vector<uint8_t> newer = patternfile(400);
    newer[274] = 0x03, newer[275] = 0x01;  // map 259

    for (size_t n : {0, 1, 143, 144, 145, 200, 273, 274, 275, 276, 400}) {
        SCOPED_TRACE(n);
        Settings s = older;
        decodesettings(newer.data(), n, s);
        std::vector<uint8_t> want = olderimage;
        std::copy(newer.begin(), newer.begin() + long(std::min<size_t>(n, 276)), want.begin());
        EXPECT_EQ(settingsimage(s), want);
    }

    // A whole image gives back the settings it was made from.
    Settings back;
    decodesettings(olderimage.data(), olderimage.size(), back);
    EXPECT_EQ(std::memcmp(back.tabwherecursor, older.tabwherecursor, WHERESIZE), 0);
    EXPECT_EQ(std::memcmp(back.tabkeycursor, older.tabkeycursor, KEYSIZE), 0);
    EXPECT_EQ(back.chosentab, -2);
    decodesettings(newer.data(), newer.size(), back);
    EXPECT_EQ(back.chosentab, 259);
}

TEST_F(SettingsTest, ShortFileFillsTheTablesAsFarAsItGoes) {
    set.tabkeycursor[20].down = 9;  // beyond the file's end: kept
    set.chosentab = 7;
    std::vector<uint8_t> bytes = patternfile(200);
    writefile("zrset.dat", bytes);
    ASSERT_TRUE(loadset(set));

    EXPECT_EQ(0, std::memcmp(set.tabwherecursor, bytes.data(), 144));
    EXPECT_EQ(set.tabkeycursor[10].shift, 55);  // K: all five keys
    EXPECT_EQ(set.tabkeycursor[11].up, 56);     // L: its up key only
    EXPECT_EQ(set.tabkeycursor[11].down, 0);
    EXPECT_EQ(set.tabkeycursor[12].up, 0);  // M..Z: nothing
    EXPECT_EQ(set.tabkeycursor[20].down, 9);
    EXPECT_EQ(set.chosentab, 7);
}

TEST_F(SettingsTest, LongFileIsReadUpToTheMapNumber) {
    std::vector<uint8_t> bytes = patternfile(276);
    bytes[274] = 3;
    bytes[275] = 0;
    std::vector<uint8_t> longer = bytes;
    longer.resize(400, 0x99);
    writefile("zrset.dat", longer);
    ASSERT_TRUE(loadset(set));
    ASSERT_TRUE(createset(set));
    EXPECT_EQ(readfile("zrset.dat"), bytes);
    EXPECT_EQ(set.chosentab, 3);
}

TEST_F(SettingsTest, NumbersOutsideTheFontAndKeyTablesAreDropped) {
    std::vector<uint8_t> bytes(276, 0);
    // Places: 26 is the last cursor; 27 and above name nothing.
    bytes[0] = 26;
    bytes[1] = 27;
    bytes[24] = 200;
    bytes[143] = 255;
    // Cursor B's keys: 127 is the last scan code; 128 and above index past the key tables.
    const uint8_t keys[5] = {127, 128, 200, 255, 1};
    std::memcpy(&bytes[149], keys, 5);
    writefile("zrset.dat", bytes);
    ASSERT_TRUE(loadset(set));

    EXPECT_EQ(set.tabwherecursor[0][0][0], 26);
    EXPECT_EQ(set.tabwherecursor[0][0][1], 0);
    EXPECT_EQ(set.tabwherecursor[1][0][0], 0);
    EXPECT_EQ(set.tabwherecursor[5][5][3], 0);
    EXPECT_EQ(set.tabkeycursor[1].up, 127);
    EXPECT_EQ(set.tabkeycursor[1].down, 0);
    EXPECT_EQ(set.tabkeycursor[1].left, 0);
    EXPECT_EQ(set.tabkeycursor[1].right, 0);
    EXPECT_EQ(set.tabkeycursor[1].shift, 1);
}

// The caller decides what no settings means (the game ends with status 3); loadset says why on
// one line and leaves the settings it was given alone.
TEST_F(SettingsTest, NoReadableSettingsAreRefusedWithOneLine) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"a folder", [] { std::filesystem::create_directory("zrset.dat"); }},
        // Nobody writes into this FIFO: opening it must not wait for a writer.
        {"a FIFO", [] { ASSERT_EQ(mkfifo("zrset.dat", 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("zrset.dat");
        c.make();
        set.tabwherecursor[1][1][1] = 9;
        set.tabkeycursor[4].left = 44;
        set.chosentab = 5;
        const std::vector<uint8_t> before = settingsimage(set);
        ::testing::internal::CaptureStderr();
        const bool loaded = loadset(set);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.back(), '\n') << err;
        EXPECT_NE(err.find("zrset.dat"), std::string::npos) << err;
        EXPECT_EQ(settingsimage(set), before);
    }
}

// The settings before a failed write, which must survive it byte for byte.
std::vector<uint8_t> oldsettings(Settings& set) {
    std::vector<uint8_t> old = patternfile(276);
    writefile("zrset.dat", old);
    set.tabwherecursor[2][2][2] = 9;
    set.chosentab = 1;
    return old;
}

TEST_F(SettingsTest, WriteCutShortKeepsTheOldFileWholeAndLeavesNothingElse) {
    std::vector<uint8_t> old = oldsettings(set);
    // A file size limit below the settings' size: the write fails after the temporary file is
    // made and partly written, as on a full disc. The limit binds root too.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small;
            small.rlim_cur = small.rlim_max = 100;
            if (setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(2);
            std::_Exit(createset(set) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "cannot write the settings file");
    EXPECT_EQ(readfile("zrset.dat"), old);
    EXPECT_EQ(folderentries("."), std::vector<std::string>{"zrset.dat"});
}

TEST_F(SettingsTest, ReadOnlyFolderKeepsTheOldFileWhole) {
    std::vector<uint8_t> old = oldsettings(set);
    using std::filesystem::perms;
    std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read |
                                             perms::group_exec | perms::others_read |
                                             perms::others_exec);
    // Root writes anywhere, so the write is tried by a child that has given root up.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            std::_Exit(createset(set) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "cannot write the settings file");
    EXPECT_EQ(readfile("zrset.dat"), old);
    EXPECT_EQ(folderentries("."), std::vector<std::string>{"zrset.dat"});
}

TEST_F(SettingsTest, SettingsNameTakenByAFolderIsNotWrittenThrough) {
    std::filesystem::create_directories("zrset.dat/inside");
    set.tabwherecursor[0][0][0] = 1;
    EXPECT_FALSE(createset(set));
    EXPECT_TRUE(std::filesystem::is_directory("zrset.dat/inside"));
    EXPECT_EQ(folderentries("."), std::vector<std::string>{"zrset.dat"});
}

}  // namespace
}  // namespace zr::test
