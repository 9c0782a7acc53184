/*
 * Tests the routines that wait for keys. Bytes given to DEPOTEINT09H beforehand decide which keys
 * are down at the start; after that each idle() a wait makes delivers one batch of the script, so
 * the idle count tells how long it waited. Teardown checks that no batch is left over.
 */
#include <gtest/gtest.h>

#include "keyboard/keys.h"
#include "keyboard/steering.h"
#include "scriptedkeys.h"

namespace zr {
namespace {

// Combined with a make code it gives the release byte: 01h becomes 81h.
constexpr uint8_t BREAK = 0x80;

class KeyWaits : public ::testing::Test {
protected:
    test::ScriptedKeys fake;
    void SetUp() override {
        setPlatform(&fake);
        runscanmode();
    }
    void TearDown() override {
        leavescanmode();
        EXPECT_TRUE(fake.script.empty()) << "the wait returned before its script was used up";
    }
};

TEST_F(KeyWaits, NokeyReturnsAtOnceForAKeyThatIsUp) {
    DEPOTEINT09H(SCANESCAPE);
    DEPOTEINT09H(SCANESCAPE | BREAK);  // tapped before the test: not seen
    EXPECT_EQ(noesc(), 1);
    EXPECT_EQ(noenter(), 1);
    EXPECT_EQ(fake.idles, 0);
}

TEST_F(KeyWaits, NokeyWaitsForTheReleaseOfAKeyThatIsDown) {
    DEPOTEINT09H(SCANENTER);
    fake.script = {{}, {SCANENTER}, {0x1E}, {SCANENTER | BREAK}};
    // Neither the repeat of Enter nor 1Eh going down ends the wait; the fourth batch does, and 0
    // tells that Enter was down at the call.
    EXPECT_EQ(noenter(), 0);
    EXPECT_EQ(fake.idles, 4);
    EXPECT_EQ(iskey(SCANENTER), 0);
}

TEST_F(KeyWaits, WaitnokeyIgnoresEntryZero) {
    DEPOTEINT09H(0x00);  // a status byte lands in entry 0, which is no key
    waitnokey();
    EXPECT_EQ(fake.idles, 0);
}

TEST_F(KeyWaits, WaitnokeyWaitsUntilEveryKeyIsUp) {
    DEPOTEINT09H(0x01);
    DEPOTEINT09H(0x7F);
    // 81h releases 01h, but 7Fh holds the wait until FFh.
    fake.script = {{0x81}, {}, {0xFF}};
    waitnokey();
    EXPECT_EQ(fake.idles, 3);
}

TEST_F(KeyWaits, GivekeyWaitsForAPressAndTakesTheHighestCode) {
    fake.script = {{}, {}, {0x1E, 0x2C}};
    EXPECT_EQ(givekey(), 0x2C);
    EXPECT_EQ(fake.idles, 3);
}

TEST_F(KeyWaits, GivekeyFirstWaitsForTheHeldKeyToGoUp) {
    DEPOTEINT09H(SCANENTER);
    // Enter repeats while held, then a new key goes down after its release.
    fake.script = {{SCANENTER}, {SCANENTER | BREAK}, {}, {0x10}};
    EXPECT_EQ(givekey(), 0x10);
}

TEST_F(KeyWaits, FirstkeyDoesNotReturnTheKeyThatOpenedTheCapture) {
    DEPOTEINT09H(SCANENTER);
    // Enter must go up before a press counts, so 48h is the answer.
    fake.script = {{SCANENTER | BREAK}, {0x48}};
    EXPECT_EQ(firstkey(), 0x48);
    EXPECT_EQ(iskey(SCANENTER), 0);
}

}  // namespace
}  // namespace zr
