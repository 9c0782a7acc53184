#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/headless/png.h"

namespace zr {
namespace {

// The scan-mode handler of the tests: every byte the platform hands over, in order.
struct Recorder {
    std::vector<uint8_t> received;
    void take(uint8_t b) { received.push_back(b); }
    ScanHandler handler() { return ScanHandler::to<Recorder, &Recorder::take>(this); }
};

HeadlessPlatform scripted(const char* text) {
    const ScriptParse p = parsescript(text);
    EXPECT_EQ(p.error, "");
    return HeadlessPlatform(p.steps, 1000);
}

TEST(Headless, ConsoleReadTakesKeysAsTyped) {
    HeadlessPlatform hp =
        scripted("key a\nframes 5\ndown LShift\nkey b\nup LShift\nkey C\nkey Up\n");
    EXPECT_EQ(hp.getch(), 'a');
    EXPECT_EQ(hp.getch(), 'B');
    EXPECT_EQ(hp.getch(), 'C');
    EXPECT_EQ(hp.getch(), 0);
    EXPECT_EQ(hp.getch(), 72);
    // One tick per `key` before the last read, and the five frames.
    EXPECT_EQ(hp.ticks(), 3u + 5u);
    EXPECT_FALSE(hp.closing()) << "the last key was read, nothing waited past it";
}

TEST(Headless, ScanModeGetsMakeThenBreakOneTickLater) {
    HeadlessPlatform hp = scripted("key Up\nkey A\n");
    Recorder r;
    hp.enterScanMode(r.handler());
    hp.idle();  // the make code: a waiting loop sees the key down
    EXPECT_EQ(r.received, (std::vector<uint8_t>{0xE0, 72}));
    hp.idle();  // the tick
    EXPECT_EQ(hp.ticks(), 1u);
    hp.idle();  // the break code
    EXPECT_EQ(r.received, (std::vector<uint8_t>{0xE0, 72, 0xE0, 0xC8}));
    hp.waitTick();  // a frame takes the events before its tick
    EXPECT_EQ(r.received, (std::vector<uint8_t>{0xE0, 72, 0xE0, 0xC8, 42, 30}));
    EXPECT_EQ(hp.ticks(), 2u);
    hp.idle();  // one event at a time: the letter, then the Shift around it
    hp.idle();
    EXPECT_EQ(r.received,
              (std::vector<uint8_t>{0xE0, 72, 0xE0, 0xC8, 42, 30, 30 | 0x80, 42 | 0x80}));
    EXPECT_TRUE(hp.scriptUsedUp());
    EXPECT_FALSE(hp.closing()) << "used up, but no wait went past the end yet";
}

TEST(Headless, EnteringScanModeDropsStrokesAndPageFlipsOutsideItTakeNothing) {
    HeadlessPlatform hp = scripted("down x\nup x\nkey y\n");
    hp.waitTick();  // outside scan mode: time passes, the script waits for a key read
    hp.waitTick();
    EXPECT_EQ(hp.ticks(), 2u);
    EXPECT_FALSE(hp.scriptUsedUp());
    hp.idle();  // x goes down: one stroke waiting
    Recorder r;
    hp.enterScanMode(r.handler());
    hp.idle();  // x up
    hp.leaveScanMode();
    EXPECT_EQ(r.received, std::vector<uint8_t>{45 | 0x80});
    EXPECT_EQ(hp.getch(), 'y');  // the x stroke is gone
    EXPECT_FALSE(hp.closing());
}

TEST(Headless, ClockStartsAtSeedAndRunsWithTicksAndDelays) {
    const ScriptParse p = parsescript("frames 70\nframes 1\nkey a\n");
    HeadlessPlatform hp(p.steps, 42);
    EXPECT_EQ(hp.clockSeconds(), 42u);
    hp.getch();  // 71 ticks: just over a second at 70.086 Hz
    EXPECT_EQ(hp.clockSeconds(), 43u);
    hp.delay(2000);
    EXPECT_EQ(hp.clockSeconds(), 45u);
}

// A wait that finds the script used up closes the platform, as a closed window does: from then
// on every wait returns at once, without time passing or events arriving, and the console read
// gives KEYCLOSED for good.
TEST(Headless, ScriptUsedUpClosesThePlatformAndEveryWaitThenReturnsAtOnce) {
    struct Case {
        const char* what;
        const char* script;
        bool scanmode;
        void (*wait)(HeadlessPlatform&);
        int waits;       // how many of these waits the script holds
        uint64_t ticks;  // when the wait that went past the end returned
    };
    const Case cases[] = {
        {"console read", "key a\nframes 2\n", false, [](HeadlessPlatform& hp) { hp.getch(); }, 1,
         3},
        {"tick in scan mode", "frames 2\n", true, [](HeadlessPlatform& hp) { hp.waitTick(); }, 2,
         2},
        {"idle in scan mode", "key a\n", true, [](HeadlessPlatform& hp) { hp.idle(); }, 3, 1},
        {"idle outside scan mode", "", false, [](HeadlessPlatform& hp) { hp.idle(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessPlatform hp = scripted(c.script);
        Recorder r;
        if (c.scanmode) hp.enterScanMode(r.handler());
        for (int k = 0; k < c.waits; ++k) c.wait(hp);
        EXPECT_FALSE(hp.closing()) << "closed before a wait went past the end";
        c.wait(hp);
        ASSERT_TRUE(hp.closing());
        EXPECT_TRUE(hp.scriptUsedUp());
        EXPECT_EQ(hp.ticks(), c.ticks);
        const size_t received = r.received.size();

        for (int k = 0; k < 3; ++k) {
            hp.waitTick();
            hp.idle();
            EXPECT_EQ(hp.getch(), KEYCLOSED);
        }
        EXPECT_EQ(hp.ticks(), c.ticks) << "time went on after the end";
        EXPECT_EQ(r.received.size(), received);
        EXPECT_TRUE(hp.closing()) << "closing stays";
    }
}

TEST(Headless, FreeRunningLetsTimePassWithoutAScriptAndNeverCloses) {
    HeadlessPlatform hp;
    hp.setFreeRunning(true);
    Recorder r;
    hp.enterScanMode(r.handler());
    for (int i = 0; i < 10; ++i) hp.waitTick();
    EXPECT_EQ(hp.ticks(), 10u);
    hp.idle();
    EXPECT_EQ(hp.ticks(), 11u) << "a waiting loop lets a tick pass";
    EXPECT_FALSE(hp.closing());
    EXPECT_TRUE(r.received.empty());
}

// The shot goes through the colour table; an independent decoder reads it back.
TEST(Headless, ShotIsTheShownPageThroughTheColourTable) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("zr_headless_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> page(64000), dac(768, 0);
    for (int i = 0; i < 64000; ++i) page[i] = static_cast<uint8_t>((i % 320) / 40);
    for (int c = 0; c < 8; ++c) {
        dac[c * 3] = static_cast<uint8_t>(c * 9);  // 0, 9, .., 63
        dac[c * 3 + 1] = 63;
        dac[c * 3 + 2] = static_cast<uint8_t>(63 - c * 9);
    }
    const ScriptParse p = parsescript("shot bars\nkey q\n");
    HeadlessPlatform hp(p.steps, 0, dir.string());
    hp.show(page.data(), dac.data());
    hp.idle();
    ASSERT_EQ(hp.failedShots(), 0);

    const std::string cmd = "convert " + (dir / "bars.png").string() + " -depth 8 rgb:-";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<uint8_t> rgb(64000 * 3 + 1);
    const size_t n = fread(rgb.data(), 1, rgb.size(), pipe);
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_EQ(n, 64000u * 3);
    for (int x : {0, 39, 40, 200, 319}) {
        const int c = x / 40;
        const int v = c * 9;
        const uint8_t* px = &rgb[(199 * 320 + x) * 3];
        EXPECT_EQ(px[0], (v << 2) | (v >> 4)) << x;
        EXPECT_EQ(px[1], 255) << x;
        EXPECT_EQ(px[2], ((63 - v) << 2) | ((63 - v) >> 4)) << x;
    }
    std::filesystem::remove_all(dir);
}

TEST(Headless, ShotThatCannotBeWrittenIsCountedNotFatal) {
    const ScriptParse p = parsescript("shot a\nkey q\n");
    HeadlessPlatform hp(p.steps, 0, "/nonexistent/folder");
    EXPECT_EQ(hp.getch(), 'q');
    EXPECT_EQ(hp.failedShots(), 1);
}

}  // namespace
}  // namespace zr
