// The battle loop with every party scripted: inputs from a pattern, a platform that looks at each
// shown page, a pacer and an observer that count. Each frame is asked for its inputs, stepped
// once, seen by the observer, drawn into page (frame counter mod 2), shown and paced, in that
// order; the battle ends on Escape, Enter or a closing platform without stepping that frame, and
// no frame allocates.
#include "session/battleloop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "allocations.h"
#include "display/render.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "sim/hash.h"
#include "sim/setup.h"

namespace zr {
namespace {

// A 40 x 24 battlefield: a wall border and a short inner wall, three colours of men set up by the
// game's own routines.
void setupbattle(BattleState& s) {
    s.sizex = 40;
    s.sizey = 24;
    s.resolution = 1;
    s.Xmin = (160 - 80 - s.sizex) / 2;
    s.Ymin = (100 - 50 - s.sizey) / 2;
    for (int y = 0; y < s.sizey; ++y)
        for (int x = 0; x < s.sizex; ++x) {
            const bool wall = x == 0 || y == 0 || x == s.sizex - 1 || y == s.sizey - 1 ||
                              (x == 20 && y > 5 && y < 18);
            ALLIN16& q = s.bigtab[y * s.sizex + x];
            const uint8_t map = wall ? 0x20 : static_cast<uint8_t>(0x30 + (x + y) % 16);
            q.screendata[0] = q.screendata[2] = 0;
            q.screendata[1] = q.screendata[3] = map;
            for (uint16_t& g : q.gradient) g = wall ? WALLGRADIENT : FREEGRADIENT;
        }
    WHERETABLE where = {};
    KEYTABLE keys = {};
    where[0][0][0] = 1;  // A, colour 0
    where[1][2][0] = 2;  // B, colour 2
    where[2][4][1] = 3;  // C, colour 4
    setallcursor(s.cursor, keys, where);
    ASSERT_TRUE(randomcursor(s, 1234));
    ASSERT_TRUE(putmenenhanced(s, 20, 1234));
}

// What each party did, one letter each, in the order it happened: i inputs asked, o observer
// told, s page shown, w pacer waited. Reserved ahead, so that logging allocates nothing.
struct Log {
    std::string events;
    Log() { events.reserve(8192); }
    void add(char c) { events.push_back(c); }
    char last() const { return events.empty() ? ' ' : events.back(); }
};

// The platform the loop shows its pages on: every shown page is checked against the picture of
// the battle as it stands, drawn anew here, and against the page the frame counter names; the
// other page must still hold the frame shown before. The test ends the battle through stop().
class CheckingPlatform : public Platform {
public:
    CheckingPlatform(Log& log, const BattleState& battle, const Screen& vga)
        : log_(log), battle_(battle), vga_(vga) {}

    void stop() { setclosing(); }

    bool available() override { return true; }
    void open() override {}
    void close() override {}
    void show(const uint8_t* page, const uint8_t* dac) override {
        log_.add('s');
        ++shown;
        // The frame just stepped is the counter less one: its page is that frame mod 2.
        const int16_t pg = static_cast<int16_t>((battle_.frame + 255) % 256 % 2);
        wrongpage += page != vga_.page(pg) || dac != vga_.dac[0].RGB;
        drawbattle(battle_, picture_);
        wrongpicture += std::memcmp(page, picture_, PAGESIZE) != 0;
        if (shown > 1) stalepage += std::memcmp(vga_.page(pg ^ 1), previous_, PAGESIZE) != 0;
        std::memcpy(previous_, picture_, PAGESIZE);
    }
    void present() override {}
    void waitTick() override { ++ticks; }
    void enterScanMode(ScanHandler) override {}
    void leaveScanMode() override {}
    int getch() override { return closing() ? KEYCLOSED : KEYESCAPE; }
    void idle() override { ++idles; }
    uint32_t clockSeconds() override { return 0; }
    void delay(int) override {}

    int shown = 0, wrongpage = 0, wrongpicture = 0, stalepage = 0, ticks = 0, idles = 0;

private:
    Log& log_;
    const BattleState& battle_;
    const Screen& vga_;
    uint8_t picture_[PAGESIZE] = {};
    uint8_t previous_[PAGESIZE] = {};
};

// Frame k steers every cursor by a pattern that goes through all sixteen combinations of
// direction bits; Enter and Escape come at the frames asked for, and the platform is closed as
// the inputs of frame `closeat` are asked for. Negative: never.
struct ScriptedSource : InputSource {
    Log& log;
    CheckingPlatform& platform;
    int enterat = -1, escapeat = -1, closeat = -1;
    int asked = 0;

    ScriptedSource(Log& l, CheckingPlatform& p) : log(l), platform(p) {}

    FrameInputs inputsof(int k) const {
        FrameInputs in;
        for (int i = 0; i < 26; ++i) in.dirs[i] = static_cast<uint8_t>((k * 7 + i * 5) % 16);
        in.enter = k == enterat;
        in.escape = k == escapeat;
        return in;
    }
    FrameInputs next(const BattleState&) override {
        log.add('i');
        if (asked == closeat) platform.stop();
        return inputsof(asked++);
    }
};

// Steps a copy of the battle by the same inputs beside the loop: after each step the two must be
// the same battle, and the inputs those the source gave for that frame.
struct CheckingObserver : BattleObserver {
    Log& log;
    const ScriptedSource& source;
    std::unique_ptr<BattleState> reference;
    int frames = 0, wronginputs = 0, wrongstate = 0;

    CheckingObserver(Log& l, const ScriptedSource& s, const BattleState& start)
        : log(l), source(s), reference(std::make_unique<BattleState>(start)) {}

    void stepped(const BattleState& s, const FrameInputs& in) override {
        log.add('o');
        wronginputs += !(in == source.inputsof(frames));
        step(*reference, in);
        wrongstate += statehash(*reference) != statehash(s);
        ++frames;
    }
};

struct CountingPacer : Pacer {
    Log& log;
    int waits = 0, unshown = 0;
    explicit CountingPacer(Log& l) : log(l) {}
    void wait() override {
        unshown += log.last() != 's';
        log.add('w');
        ++waits;
    }
};

// Everything one run of the loop needs, the battle set up and its frame counter at `frame`.
struct Rig {
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    std::unique_ptr<Screen> vga = std::make_unique<Screen>();
    Log log;
    CheckingPlatform platform{log, *battle, *vga};
    ScriptedSource source{log, platform};
    CountingPacer pacer{log};
    std::unique_ptr<CheckingObserver> observer;

    explicit Rig(int16_t frame) {
        setupbattle(*battle);
        battle->frame = frame;
        observer = std::make_unique<CheckingObserver>(log, source, *battle);
        setPlatform(&platform);
    }
    ~Rig() { setPlatform(nullptr); }

    BattleEnd run() { return BattleLoop{*battle, *vga, source, pacer, observer.get()}.run(); }

    // The frames stepped, each as the log must show it.
    void expectframes(int n) const {
        std::string expected;
        for (int k = 0; k < n; ++k) expected += "iosw";
        EXPECT_EQ(log.events, expected + "i") << "one step, draw, show and wait a frame";
        EXPECT_EQ(observer->frames, n);
        EXPECT_EQ(platform.shown, n);
        EXPECT_EQ(pacer.waits, n);
        EXPECT_EQ(observer->wronginputs, 0) << "the observer saw other inputs than the source gave";
        EXPECT_EQ(observer->wrongstate, 0) << "the battle is not the one stepped once a frame";
        EXPECT_EQ(platform.wrongpage, 0) << "a frame shown from the wrong page or colour table";
        EXPECT_EQ(platform.wrongpicture, 0) << "a shown page that is not the battle as it stands";
        EXPECT_EQ(platform.stalepage, 0) << "drawing touched the page shown before";
        EXPECT_EQ(pacer.unshown, 0);
        EXPECT_EQ(platform.ticks + platform.idles, 0) << "the loop waits only through its pacer";
    }
};

TEST(BattleLoop, EndsAsTheInputsAskOrWhenThePlatformClosesWithoutSteppingThatFrame) {
    struct Case {
        const char* what;
        int enterat, escapeat, closeat;
        BattleEnd end;
        int frames;
    };
    const Case cases[] = {
        {"Enter", 12, -1, -1, BattleEnd::Enter, 12},
        {"Escape", -1, 9, -1, BattleEnd::Escape, 9},
        {"Escape wins over Enter", 5, 5, -1, BattleEnd::Escape, 5},
        {"the earlier of the two", 3, 8, -1, BattleEnd::Enter, 3},
        {"Enter at once", 0, -1, -1, BattleEnd::Enter, 0},
        {"closed mid-battle", -1, -1, 7, BattleEnd::Closed, 7},
        {"closing wins over Escape and Enter", 4, 4, 4, BattleEnd::Closed, 4},
        {"closed at once", -1, -1, 0, BattleEnd::Closed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(4);
        rig.source.enterat = c.enterat;
        rig.source.escapeat = c.escapeat;
        rig.source.closeat = c.closeat;
        EXPECT_EQ(rig.run(), c.end);
        rig.expectframes(c.frames);
        EXPECT_EQ(rig.battle->frame, 4 + c.frames);
    }
}

// A few hundred frames, the frame counter running over 255 on the way: the pages keep
// alternating with it, and not one allocation is made from the first frame to the end.
TEST(BattleLoop, LongBattleAlternatesPagesAcrossTheCounterWrapAndAllocatesNothing) {
    constexpr int FRAMES = 400;
    Rig rig(250);
    rig.source.escapeat = FRAMES;
    const long before = test::allocations();
    const BattleEnd end = rig.run();
    const long taken = test::allocations() - before;
    EXPECT_EQ(end, BattleEnd::Escape);
    EXPECT_EQ(taken, 0) << "allocations during " << FRAMES << " frames";
    rig.expectframes(FRAMES);
    EXPECT_EQ(rig.battle->frame, (250 + FRAMES) % 256);
}

}  // namespace
}  // namespace zr
