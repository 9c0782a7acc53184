#include "input/keyinputs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scriptedkeys.h"
#include "sim/square.h"
#include "sim/state.h"

namespace zr {
namespace {

constexpr uint8_t UP = 72, DOWN = 80, LEFT = 75, RIGHT = 77;  // the arrows
constexpr uint8_t BREAK = 0x80;

// The keyboard read once a frame by the game's source, on an open 9 x 9 field, with the frame's
// steering applied: what the players' keys did to the cursors before frames were values.
class Keyboard : public ::testing::Test {
protected:
    test::ScriptedKeys fake;
    KeyTables keys;
    KeyboardSource source{keys};
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();

    void SetUp() override {
        setPlatform(&fake);
        fresh();
    }
    // Keys all up in a new scan mode, the field open, no cursor anywhere.
    void fresh() {
        leavescanmode(keys);
        runscanmode(keys);
        battle->sizex = battle->sizey = 9;
        for (int i = 0; i < 81; ++i) pokeall(0x30, static_cast<uint16_t>(i), battle->bigtab);
        for (CURSOR& c : battle->cursor) c = CURSOR{};
    }
    void TearDown() override {
        leavescanmode(keys);
        EXPECT_FALSE(fake.ranout) << "a wait outlived its script";
        setPlatform(nullptr);
    }
    CURSOR& place(int i, bool live, uint8_t up, uint8_t right, uint8_t down, uint8_t left) {
        CURSOR& c = battle->cursor[i];
        c.x = c.y = 4;
        c.actif = live;
        c.up = up;
        c.right = right;
        c.down = down;
        c.left = left;
        return c;
    }
    void feed(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) keys.DEPOTEINT09H(b);
    }
};

struct CursorSetup {
    int index;
    bool live;
    uint8_t up, right, down, left;
};

struct FrameCase {
    std::vector<uint8_t> bytes;  // arriving before the frame
    std::vector<uint8_t> dirs;   // the frame's direction bits, one per cursor of the case
};

TEST_F(Keyboard, DirectionsFollowTheKeysAsTheSteeringAlwaysDid) {
    const CursorSetup arrows{0, true, UP, RIGHT, DOWN, LEFT};
    const CursorSetup letters{1, true, 17, 32, 31, 30};  // W D S A
    const CursorSetup sharesUp{2, true, UP, 33, 34, 35};
    const CursorSetup offplay{3, false, UP, RIGHT, DOWN, LEFT};
    struct Case {
        const char* what;
        std::vector<CursorSetup> cursors;
        std::vector<FrameCase> frames;
        std::vector<std::pair<int, int>> end;  // where each cursor of the case stands at the end
    } cases[] = {
        {"a key shared by two cursors moves both",
         {arrows, sharesUp},
         {{{UP}, {DIRUP, DIRUP}}},
         {{4, 3}, {4, 3}}},
        {"two keys of one cursor: the diagonal",
         {arrows, letters},
         {{{UP, RIGHT}, {DIRUP | DIRRIGHT, 0}}},
         {{5, 3}, {4, 4}}},
        {"opposite keys: up wins over down", {arrows}, {{{UP, DOWN}, {DIRUP | DIRDOWN}}}, {{4, 3}}},
        {"opposite keys: right wins over left",
         {arrows},
         {{{LEFT, RIGHT}, {DIRLEFT | DIRRIGHT}}},
         {{5, 4}}},
        {"a key tapped between two frames moves once",
         {arrows},
         {{{RIGHT, RIGHT | BREAK}, {DIRRIGHT}}, {{}, {0}}, {{}, {0}}},
         {{5, 4}}},
        {"a key held across frames moves every frame",
         {letters},
         {{{31}, {DIRDOWN}}, {{}, {DIRDOWN}}, {{}, {DIRDOWN}}},
         {{4, 7}}},
        {"a held key released during a frame's period still moves in it",
         {arrows},
         {{{LEFT}, {DIRLEFT}}, {{LEFT | BREAK}, {DIRLEFT}}, {{}, {0}}},
         {{2, 4}}},
        {"the keys of a cursor not in play move only the cursors in play",
         {offplay, arrows},
         {{{DOWN, LEFT}, {DIRDOWN | DIRLEFT, DIRDOWN | DIRLEFT}}},
         {{4, 4}, {3, 5}}},
        {"keys no cursor has move nobody",
         {arrows, letters},
         {{{0x10, 0x2C, 0x7F}, {0, 0}}},
         {{4, 4}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        for (const CursorSetup& s : c.cursors)
            place(s.index, s.live, s.up, s.right, s.down, s.left);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            feed(c.frames[f].bytes);
            const FrameInputs in = source.next(*battle);
            EXPECT_FALSE(in.enter || in.escape);
            for (size_t k = 0; k < c.cursors.size(); ++k)
                EXPECT_EQ(in.dirs[c.cursors[k].index], c.frames[f].dirs[k])
                    << "frame " << f << ", cursor " << c.cursors[k].index;
            movecursor(*battle, in);
        }
        for (size_t k = 0; k < c.cursors.size(); ++k) {
            const CURSOR& r = battle->cursor[c.cursors[k].index];
            EXPECT_EQ(r.x, c.end[k].first) << "cursor " << c.cursors[k].index;
            EXPECT_EQ(r.y, c.end[k].second) << "cursor " << c.cursors[k].index;
        }
    }
}

// Enter and Escape count while they are down, not for having been down: a tap between two frames
// is no request to end the battle.
TEST_F(Keyboard, EnterAndEscapeAreReadFromTheKeysDownNow) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool enter, escape;
    } cases[] = {
        {"nothing", {}, false, false},
        {"Escape down", {SCANESCAPE}, false, true},
        {"Enter down", {SCANENTER}, true, false},
        {"both down", {SCANENTER, SCANESCAPE}, true, true},
        {"Escape tapped", {SCANESCAPE, SCANESCAPE | BREAK}, false, false},
        {"Enter tapped", {SCANENTER, SCANENTER | BREAK}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyTables k;
        for (uint8_t b : c.bytes) k.DEPOTEINT09H(b);
        const FrameInputs in = keyinputs(k, battle->cursor);
        EXPECT_EQ(in.enter, c.enter);
        EXPECT_EQ(in.escape, c.escape);
    }
}

// The source hands Escape or Enter on once the key is up again, so that the press does not reach
// the menu after the battle; and it begins no new period of the tables then.
TEST_F(Keyboard, TheSourceWaitsForEscapeOrEnterToGoUp) {
    place(0, true, UP, RIGHT, DOWN, LEFT);
    feed({SCANESCAPE, RIGHT, RIGHT | BREAK});
    fake.script = {{}, {SCANESCAPE | BREAK}};
    FrameInputs in = source.next(*battle);
    EXPECT_TRUE(in.escape);
    EXPECT_EQ(fake.idles, 2);
    EXPECT_EQ(keys.iskey(SCANESCAPE), 0);
    EXPECT_EQ(keys.hasbeenkey(RIGHT), 1) << "the tables went on to a new period";

    feed({SCANENTER});
    fake.script = {{SCANENTER | BREAK}};
    in = source.next(*battle);
    EXPECT_TRUE(in.enter);
    EXPECT_FALSE(in.escape);
    EXPECT_EQ(fake.idles, 3);

    // Held while the window closes: the source gives up waiting and still says Escape.
    feed({SCANESCAPE});
    fake.script = {{}};
    fake.closeat = 4;
    in = source.next(*battle);
    EXPECT_TRUE(in.escape);
    EXPECT_EQ(fake.idles, 4);
    EXPECT_TRUE(fake.closing());
}

}  // namespace
}  // namespace zr
