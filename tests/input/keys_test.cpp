/*
 * Checks the two keyboard tables byte by byte: a byte below 80h sets the down and the pressed
 * entry of its code, and one from 80h up clears just the down entry of its low seven bits. The
 * fixture tests feed bytes straight into a KeyTables object and read it back through iskey and
 * hasbeenkey. The last test goes through a scripted platform instead, whose handler passes bytes
 * on to the tables while scan mode is on.
 */
#include "input/keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "scriptedkeys.h"

namespace zr {
namespace {

class KeyBytes : public ::testing::Test {
protected:
    KeyTables keys;
    void feed(std::vector<uint8_t> bytes) {
        for (uint8_t b : bytes) keys.DEPOTEINT09H(b);
    }
};

struct ByteCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int16_t key;
    uint8_t is, hasbeen;
};

TEST_F(KeyBytes, EachByteSetsOrClearsItsEntries) {
    // A prefix byte has its top bit set and so counts as a break: E0h less 80h is 60h, which is
    // why E0h 48h leaves just entry 48h set.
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
        // Each row needs empty tables: the first row leaves the pressed flag of 1Eh set, and the
        // third expects it to be 0.
        keys = KeyTables{};
        feed(c.bytes);
        EXPECT_EQ(keys.iskey(c.key), c.is);
        EXPECT_EQ(keys.hasbeenkey(c.key), c.hasbeen);
        int others = 0;
        for (int16_t k = 0; k < 128; k++) {
            if (k != c.key) others += keys.iskey(k) + keys.hasbeenkey(k);
        }
        EXPECT_EQ(others, 0) << "no other entry touched";
    }
}

TEST_F(KeyBytes, ResetCopiesTheDownStateOverThePressedFlags) {
    feed({0x10, 0x90, 0x11});  // 10h tapped, 11h held
    EXPECT_EQ(keys.iskey(0x10), 0);
    EXPECT_EQ(keys.hasbeenkey(0x10), 1);
    for (int period = 0; period < 3; period++) {
        keys.resetkeys();
        EXPECT_EQ(keys.iskey(0x10), 0);
        EXPECT_EQ(keys.hasbeenkey(0x10), 0) << "a tap counts in its own period only";
        EXPECT_EQ(keys.iskey(0x11), 1);
        EXPECT_EQ(keys.hasbeenkey(0x11), 1) << "a held key counts in every period";
    }
    feed({0x91});
    EXPECT_EQ(keys.hasbeenkey(0x11), 1) << "released within the period, still pressed in it";
    keys.resetkeys();
    EXPECT_EQ(keys.hasbeenkey(0x11), 0);
}

TEST_F(KeyBytes, CodesOutsideTheTablesReadAsUp) {
    // Entry 7Fh is set so that a code cut to seven bits would show: 255 and -1 would both land on
    // it and read 1.
    feed({0x7F});
    keys.resetkeys();
    for (int16_t k : {int16_t(128), int16_t(255), int16_t(-1), int16_t(-32768)}) {
        EXPECT_EQ(keys.iskey(k), 0) << k;
        EXPECT_EQ(keys.hasbeenkey(k), 0) << k;
    }
}

TEST(ScanMode, EntryClearsTheTablesAndInstallsTheByteRule) {
    test::ScriptedKeys fake;
    setPlatform(&fake);
    KeyTables keys;
    keys.TABIS[5] = keys.TABHASBEEN[5] = keys.TABHASBEEN[6] =
        1;  // a key held from before, a stale flag
    runscanmode(keys);
    EXPECT_EQ(fake.enters, 1);
    ASSERT_TRUE(fake.handler);
    EXPECT_EQ(keys.iskey(5), 0);
    EXPECT_EQ(keys.hasbeenkey(5), 0);
    EXPECT_EQ(keys.hasbeenkey(6), 0);

    // The platform's bytes reach these tables through the byte rule.
    fake.handler(0x05);
    EXPECT_EQ(keys.iskey(5), 1);
    EXPECT_EQ(keys.hasbeenkey(5), 1);
    fake.handler(0x85);
    EXPECT_EQ(keys.iskey(5), 0);
    // Down again, so that a second entry that cleared the tables would be noticed.
    fake.handler(0x05);

    // A second entry would hand our own handler back as the one to restore: it must do nothing.
    runscanmode(keys);
    EXPECT_EQ(fake.enters, 1);
    EXPECT_EQ(keys.iskey(5), 1) << "the second entry wiped a key that is down";

    leavescanmode(keys);
    EXPECT_EQ(fake.leaves, 1);
    EXPECT_EQ(keys.iskey(5), 1) << "leaving keeps the tables";
    leavescanmode(keys);
    EXPECT_EQ(fake.leaves, 1) << "leaving twice reaches the platform once";

    // Entry 5 is still set here, so reading 0 afterwards shows that this entry cleared the tables
    // anew.
    runscanmode(keys);  // a later battle enters again
    EXPECT_EQ(fake.enters, 2);
    EXPECT_EQ(keys.iskey(5), 0);
    leavescanmode(keys);
    EXPECT_EQ(fake.leaves, 2);
    // The fake lives on this test's stack, so the platform must not keep pointing at it.
    setPlatform(nullptr);
}

}  // namespace
}  // namespace zr
