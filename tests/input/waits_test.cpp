#include "input/waits.h"

#include <gtest/gtest.h>

#include <functional>

#include "input/keys.h"
#include "scriptedkeys.h"

namespace zr {
namespace {

constexpr uint8_t BREAK = 0x80;

class KeyWaits : public ::testing::Test {
protected:
    test::ScriptedKeys fake;
    KeyTables keys;
    void SetUp() override {
        setPlatform(&fake);
        runscanmode(keys);
    }
    void TearDown() override {
        leavescanmode(keys);
        EXPECT_FALSE(fake.ranout) << "a wait outlived its script";
        EXPECT_TRUE(fake.script.empty()) << "the wait returned before its script was used up";
        setPlatform(nullptr);
    }
    void press(uint8_t b) { keys.DEPOTEINT09H(b); }
};

TEST_F(KeyWaits, NokeyReturnsAtOnceForAKeyThatIsUp) {
    press(SCANESCAPE);
    press(SCANESCAPE | BREAK);  // tapped before the test: not seen
    EXPECT_EQ(noesc(keys), 1);
    EXPECT_EQ(noenter(keys), 1);
    EXPECT_EQ(fake.idles, 0);
}

TEST_F(KeyWaits, NokeyWaitsForTheReleaseOfAKeyThatIsDown) {
    press(SCANENTER);
    fake.script = {{}, {SCANENTER}, {0x1E}, {SCANENTER | BREAK}};
    EXPECT_EQ(noenter(keys), 0);
    EXPECT_EQ(fake.idles, 4);
    EXPECT_EQ(keys.iskey(SCANENTER), 0);
}

TEST_F(KeyWaits, WaitnokeyIgnoresEntryZero) {
    press(0x00);  // a status byte lands in entry 0, which is no key
    waitnokey(keys);
    EXPECT_EQ(fake.idles, 0);
}

TEST_F(KeyWaits, WaitnokeyWaitsUntilEveryKeyIsUp) {
    press(0x01);
    press(0x7F);
    fake.script = {{0x81}, {}, {0xFF}};
    waitnokey(keys);
    EXPECT_EQ(fake.idles, 3);
}

TEST_F(KeyWaits, GivekeyWaitsForAPressAndTakesTheHighestCode) {
    fake.script = {{}, {}, {0x1E, 0x2C}};
    EXPECT_EQ(givekey(keys), 0x2C);
    EXPECT_EQ(fake.idles, 3);
}

TEST_F(KeyWaits, GivekeyFirstWaitsForTheHeldKeyToGoUp) {
    press(SCANENTER);
    // Enter repeats while held, then a new key goes down after its release.
    fake.script = {{SCANENTER}, {SCANENTER | BREAK}, {}, {0x10}};
    EXPECT_EQ(givekey(keys), 0x10);
}

TEST_F(KeyWaits, FirstkeyDoesNotReturnTheKeyThatOpenedTheCapture) {
    press(SCANENTER);
    fake.script = {{SCANENTER | BREAK}, {0x48}};
    EXPECT_EQ(firstkey(keys), 0x48);
    EXPECT_EQ(keys.iskey(SCANENTER), 0);
}

// A closed window ends every wait: at once when it is closed already, and at the idle() that
// brings the close when it comes during the wait, however the keys stand.
TEST_F(KeyWaits, AClosedWindowEndsEveryWait) {
    struct Case {
        const char* what;
        uint8_t held;  // a key down when the wait begins, or 0
        std::function<int()> wait;
        int result;  // what the cut-short wait gives
    } cases[] = {
        {"nokey, its key held", SCANESCAPE, [this] { return noesc(keys); }, 0},
        {"waitnokey, a key held", 0x1E,
         [this] {
             waitnokey(keys);
             return 0;
         },
         0},
        {"givekey, no key pressed", 0, [this] { return givekey(keys); }, 0},
        {"givekey, a key still held", 0x1E, [this] { return givekey(keys); }, 0},
        {"firstkey, no key pressed", 0, [this] { return firstkey(keys); }, 0},
        {"firstkey, a key still held", SCANENTER, [this] { return firstkey(keys); }, 0},
    };
    for (const Case& c : cases) {
        for (int closeat : {0, 3}) {
            SCOPED_TRACE(std::string(c.what) + (closeat ? ", closed while waiting" : ", closed"));
            test::ScriptedKeys platform;
            setPlatform(&platform);
            keys = KeyTables{};
            if (c.held) press(c.held);
            // Nothing changes at the keyboard: only the close can end the wait.
            platform.script.assign(10, {});
            if (closeat == 0)
                platform.closewindow();
            else
                platform.closeat = closeat;
            EXPECT_EQ(c.wait(), c.result);
            EXPECT_EQ(platform.idles, closeat) << "the wait went on after the close";
        }
    }
    setPlatform(&fake);
}

// A key pressed in the events that also close the window is no choice of the player's: the
// wait was cut short and says so.
TEST_F(KeyWaits, AKeyPressedAsTheWindowClosesIsNotTaken) {
    fake.script = {{}, {0x30}};
    fake.closeat = 2;
    EXPECT_EQ(givekey(keys), 0);
    EXPECT_EQ(keys.iskey(0x30), 1);
}

}  // namespace
}  // namespace zr
