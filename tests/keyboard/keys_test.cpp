/*
 * Feeds keyboard bytes to DEPOTEINT09H and reads the result through iskey and hasbeenkey. The
 * tables TABIS and TABHASBEEN and the scan-mode state are global, so they outlive a test. The
 * fixture therefore enters scan mode before each of its tests, which empties the tables, and
 * leaves it afterwards. The last test does its own entering and leaving, to check those two calls.
 */
#include "keyboard/keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "scriptedkeys.h"

namespace zr {
namespace {

class KeyTables : public ::testing::Test {
protected:
    test::ScriptedKeys fake;
    void SetUp() override {
        setPlatform(&fake);
        // The platform must be set first, as entering hands it the byte handler.
        runscanmode();
    }
    // Without this the next runscanmode would do nothing: the old table contents would stay and
    // the new fake would get no handler.
    void TearDown() override { leavescanmode(); }
    void feed(std::vector<uint8_t> bytes) {
        for (uint8_t b : bytes) DEPOTEINT09H(b);
    }
};

struct ByteCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int16_t key;
    uint8_t is, hasbeen;
};

TEST_F(KeyTables, EachByteSetsOrClearsItsEntries) {
    const ByteCase cases[] = {
        {"make", {0x1E}, 0x1E, 1, 1},
        {"make then break", {0x1E, 0x9E}, 0x1E, 0, 1},
        {"break alone leaves the pressed flag", {0x9E}, 0x1E, 0, 0},
        {"auto-repeat", {0x1E, 0x1E, 0x1E}, 0x1E, 1, 1},
        {"grey arrow shares keypad 8", {0xE0, 0x48}, 0x48, 1, 1},
        {"prefix E0 clears entry 60h", {0x60, 0xE0}, 0x60, 0, 1},
        {"prefix E1 clears entry 61h", {0x61, 0xE1}, 0x61, 0, 1},
        {"grey arrow release", {0xE0, 0x48, 0xE0, 0xC8}, 0x48, 0, 1},
        {"status byte 0 is a make in entry 0", {0x00}, 0, 1, 1},
        {"acknowledge FAh clears entry 7Ah", {0x7A, 0xFA}, 0x7A, 0, 1},
        {"last code", {0x7F}, 0x7F, 1, 1},
        {"last break", {0x7F, 0xFF}, 0x7F, 0, 1},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared by hand because scan mode is already on, and runscanmode would then return
        // without touching the tables.
        for (int k = 0; k < 128; k++) TABIS[k] = TABHASBEEN[k] = 0;
        feed(c.bytes);
        EXPECT_EQ(iskey(c.key), c.is);
        EXPECT_EQ(hasbeenkey(c.key), c.hasbeen);
        int others = 0;
        for (int16_t k = 0; k < 128; k++) {
            if (k != c.key) others += iskey(k) + hasbeenkey(k);
        }
        EXPECT_EQ(others, 0) << "no other entry touched";
    }
}

TEST_F(KeyTables, ResetCopiesTheDownStateOverThePressedFlags) {
    feed({0x10, 0x90, 0x11});  // 10h tapped, 11h held
    EXPECT_EQ(iskey(0x10), 0);
    EXPECT_EQ(hasbeenkey(0x10), 1);
    // The first round drops the tap of 10h; the later ones show that 11h stays pressed with no new
    // make byte.
    for (int period = 0; period < 3; period++) {
        resetkeys();
        EXPECT_EQ(iskey(0x10), 0);
        EXPECT_EQ(hasbeenkey(0x10), 0) << "a tap counts in its own period only";
        EXPECT_EQ(iskey(0x11), 1);
        EXPECT_EQ(hasbeenkey(0x11), 1) << "a held key counts in every period";
    }
    feed({0x91});
    EXPECT_EQ(hasbeenkey(0x11), 1) << "released within the period, still pressed in it";
    resetkeys();
    EXPECT_EQ(hasbeenkey(0x11), 0);
}

TEST_F(KeyTables, CodesOutsideTheTablesReadAsUp) {
    // With 7Fh down, a code masked to seven bits or clamped to the last entry would read 1: 255
    // and -1 mask to 7Fh, 128 clamps to it.
    feed({0x7F});
    resetkeys();
    for (int16_t k : {int16_t(128), int16_t(255), int16_t(-1), int16_t(-32768)}) {
        EXPECT_EQ(iskey(k), 0) << k;
        EXPECT_EQ(hasbeenkey(k), 0) << k;
    }
}

TEST(ScanMode, EntryClearsTheTablesAndInstallsTheByteRule) {
    test::ScriptedKeys fake;
    setPlatform(&fake);
    TABIS[5] = TABHASBEEN[5] = TABHASBEEN[6] = 1;  // a key held from before, a stale flag
    runscanmode();
    EXPECT_EQ(fake.enters, 1);
    // ASSERT ends the test here if the handler is missing, because it is called below.
    ASSERT_EQ(fake.handler, &DEPOTEINT09H);
    EXPECT_EQ(iskey(5), 0);
    EXPECT_EQ(hasbeenkey(5), 0);
    EXPECT_EQ(hasbeenkey(6), 0);

    fake.handler(0x05);
    EXPECT_EQ(iskey(5), 1);

    // A second entry would hand our own handler back as the one to restore: it must do nothing.
    runscanmode();
    EXPECT_EQ(fake.enters, 1);
    EXPECT_EQ(iskey(5), 1) << "the second entry wiped a key that is down";

    leavescanmode();
    EXPECT_EQ(fake.leaves, 1);
    EXPECT_EQ(iskey(5), 1) << "leaving keeps the tables";
    leavescanmode();
    EXPECT_EQ(fake.leaves, 1) << "leaving twice reaches the platform once";

    runscanmode();  // a later battle enters again
    EXPECT_EQ(fake.enters, 2);
    EXPECT_EQ(iskey(5), 0);
    leavescanmode();
    EXPECT_EQ(fake.leaves, 2);
}

}  // namespace
}  // namespace zr
