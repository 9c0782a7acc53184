#include "menus/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "menuplatform.h"

namespace zr::test {
namespace {

using SettingsTest = MenuTest;

TEST_F(SettingsTest, WritesThePlainImageOfTheTablesAndReadsItBack) {
    tabwherecursor[0][0][0] = 1;  // A: team 0, colour 0, slot 0
    tabwherecursor[1][2][3] = 2;  // B: team 1, colour 2, slot 3
    tabkeycursor[2] = {17, 31, 30, 32, 16};
    chosentab = 2;
    ASSERT_TRUE(createset());

    std::vector<uint8_t> file = readfile("zrset.dat");
    ASSERT_EQ(file.size(), 276u);
    for (int i = 0; i < 144; i++) EXPECT_EQ(file[i], i == 0 ? 1 : i == 35 ? 2 : 0) << "byte " << i;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 154, file.begin() + 159),
              (std::vector<uint8_t>{17, 31, 30, 32, 16}));
    EXPECT_EQ(file[274], 2);
    EXPECT_EQ(file[275], 0);
    // Only the settings are left in the folder: the temporary file was renamed over them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);

    std::memset(tabwherecursor, 0, sizeof tabwherecursor);
    std::memset(tabkeycursor, 0, sizeof tabkeycursor);
    chosentab = 0;
    loadset();
    EXPECT_EQ(tabwherecursor[1][2][3], 2);
    EXPECT_EQ(tabkeycursor[2].right, 32);
    EXPECT_EQ(chosentab, 2);
    // The cursor table is rebuilt from what was read.
    EXPECT_EQ(cursor[1].select, 1);
    EXPECT_EQ(cursor[1].color, 2);
    EXPECT_EQ(cursor[2].right, 32);
    ASSERT_TRUE(createset());
    EXPECT_EQ(readfile("zrset.dat"), file);
}

TEST_F(SettingsTest, NegativeMapNumberIsLittleEndianTwosComplement) {
    chosentab = -2;
    ASSERT_TRUE(createset());
    std::vector<uint8_t> file = readfile("zrset.dat");
    EXPECT_EQ(file[274], 0xFE);
    EXPECT_EQ(file[275], 0xFF);
    chosentab = 0;
    loadset();
    EXPECT_EQ(chosentab, -2);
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

TEST_F(SettingsTest, ShortFileFillsTheTablesAsFarAsItGoes) {
    tabkeycursor[20].down = 9;  // beyond the file's end: kept
    chosentab = 7;
    std::vector<uint8_t> bytes = patternfile(200);
    writefile("zrset.dat", bytes);
    loadset();

    EXPECT_EQ(0, std::memcmp(tabwherecursor, bytes.data(), 144));
    EXPECT_EQ(tabkeycursor[10].shift, 55);  // K: all five keys
    EXPECT_EQ(tabkeycursor[11].up, 56);     // L: its up key only
    EXPECT_EQ(tabkeycursor[11].down, 0);
    EXPECT_EQ(tabkeycursor[12].up, 0);  // M..Z: nothing
    EXPECT_EQ(tabkeycursor[20].down, 9);
    EXPECT_EQ(chosentab, 7);
}

TEST_F(SettingsTest, LongFileIsReadUpToTheMapNumber) {
    std::vector<uint8_t> bytes = patternfile(276);
    bytes[274] = 3;
    bytes[275] = 0;
    std::vector<uint8_t> longer = bytes;
    longer.resize(400, 0x99);
    writefile("zrset.dat", longer);
    loadset();
    ASSERT_TRUE(createset());
    EXPECT_EQ(readfile("zrset.dat"), bytes);
    EXPECT_EQ(chosentab, 3);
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
    loadset();

    EXPECT_EQ(tabwherecursor[0][0][0], 26);
    EXPECT_EQ(tabwherecursor[0][0][1], 0);
    EXPECT_EQ(tabwherecursor[1][0][0], 0);
    EXPECT_EQ(tabwherecursor[5][5][3], 0);
    EXPECT_EQ(tabkeycursor[1].up, 127);
    EXPECT_EQ(tabkeycursor[1].down, 0);
    EXPECT_EQ(tabkeycursor[1].left, 0);
    EXPECT_EQ(tabkeycursor[1].right, 0);
    EXPECT_EQ(tabkeycursor[1].shift, 1);
    EXPECT_EQ(cursor[25].select, 1);
    EXPECT_EQ(cursor[1].down, 0);
}

TEST_F(SettingsTest, NoReadableSettingsEndTheProgramWithStatus3) {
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
        EXPECT_EXIT(loadset(), ::testing::ExitedWithCode(3), "zrset.dat");
    }
}

// The settings before a failed write, which must survive it byte for byte.
std::vector<uint8_t> oldsettings() {
    std::vector<uint8_t> old = patternfile(276);
    writefile("zrset.dat", old);
    tabwherecursor[2][2][2] = 9;
    chosentab = 1;
    return old;
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFileWhole) {
    std::vector<uint8_t> old = oldsettings();
    // The temporary name is taken by a folder that cannot be removed.
    std::filesystem::create_directories("zrset.dat.new/inside");
    EXPECT_FALSE(createset());
    EXPECT_EQ(readfile("zrset.dat"), old);
}

TEST_F(SettingsTest, ReadOnlyFolderKeepsTheOldFileWhole) {
    std::vector<uint8_t> old = oldsettings();
    using std::filesystem::perms;
    std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read |
                                             perms::group_exec | perms::others_read |
                                             perms::others_exec);
    // Root writes anywhere, so the write is tried by a child that has given root up.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            std::_Exit(createset() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "cannot write the settings file");
    EXPECT_EQ(readfile("zrset.dat"), old);
    EXPECT_FALSE(std::filesystem::exists("zrset.dat.new"));
}

TEST_F(SettingsTest, SettingsNameTakenByAFolderIsNotWrittenThrough) {
    std::filesystem::create_directories("zrset.dat/inside");
    tabwherecursor[0][0][0] = 1;
    EXPECT_FALSE(createset());
    EXPECT_TRUE(std::filesystem::is_directory("zrset.dat/inside"));
    EXPECT_FALSE(std::filesystem::exists("zrset.dat.new"));
}

}  // namespace
}  // namespace zr::test
