/*
 * Plays one battle for 30 frames, then gives every case its own copy of it and of the checker
 * built at the start. Each case calls beforestep, runs one real step, damages the state by hand
 * and reads the text that afterstep returns. The damage comes after the step, so the step can
 * neither act on it nor mend it. One steering object serves the warm-up and all the cases in turn.
 */
#include "sim/invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../../bench/arena.h"
#include "field.h"
#include "sim/step.h"

namespace zr {
namespace {

// The first square from `from` on that `pick` accepts.
int findsquare(const BattleState& s, int from, const std::function<bool(const ALLIN16&)>& pick) {
    for (int k = from; k < s.sizex * s.sizey; ++k)
        if (pick(s.bigtab[k])) return k;
    // Marks the test failed but does not stop it, so a usable index is still returned.
    ADD_FAILURE() << "no such square";
    return 0;
}
bool isman(const ALLIN16& q) { return ismanbyte(q.screendata[1]); }
bool isemptyground(const ALLIN16& q) {
    // Stopping at 0x3E leaves room for the cases that alter this byte: 0x3E plus one, or with its
    // low bit flipped, is 0x3F, still below the men's bytes from 0x40 up.
    return q.screendata[1] >= 0x30 && q.screendata[1] <= 0x3E && q.screendata[1] == q.screendata[3];
}
// Reads the map byte, not the shown one, so a wall with a man written over it still counts as a
// wall.
bool iswall(const ALLIN16& q) { return iswallbyte(q.screendata[3]); }
// An interior wall: not on the border.
int innerwall(const BattleState& s) {
    for (int y = 1; y < s.sizey - 1; ++y)
        for (int x = 1; x < s.sizex - 1; ++x)
            if (iswall(s.bigtab[s.square(x, y)])) return s.square(x, y);
    ADD_FAILURE() << "no wall inside";
    return 0;
}

// A battle that broke one of the rules a step keeps is caught, and named.
TEST(InvariantCheck, CatchesABrokenBattle) {
    auto start = std::make_unique<BattleState>();
    arena::startBattle(*start, 40, 30, 6, 4, testing::STILLSECONDS);
    // Built before the first step, so that it knows the battle as it was set up.
    const InvariantCheck check(*start);
    arena::Steering steering;
    for (int f = 0; f < 30; ++f) step(*start, steering.next(*start));

    struct Case {
        const char* what;
        std::function<void(BattleState&)> breakit;
        const char* fault;  // a part of the message, or "" when nothing is wrong
    } cases[] = {
        {"nothing broken", [](BattleState&) {}, ""},
        {"a man removed",
         [](BattleState& s) {
             ALLIN16& q = s.bigtab[findsquare(s, 0, isman)];
             // Clearing the low health byte and showing the map byte again leaves proper empty
             // ground, so that just the count of men is wrong.
             q.screendata[0] = 0;
             q.screendata[1] = q.screendata[3];
         },
         "men, the set-up put"},
        {"a man added",
         [](BattleState& s) {
             // Starts at column 1 of row 1: on a field 40 wide that is index 41, and 41 % 40 and
             // 41 / 40 give back 1 and 1.
             const int k = findsquare(s, s.sizex + 1, isemptyground);
             putman(k % s.sizex, k / s.sizex, s.sizex, 2, 100, s.bigtab);
         },
         "men, the set-up put"},
        {"a man moved onto a wall",
         [](BattleState& s) {
             ALLIN16& from = s.bigtab[findsquare(s, 0, isman)];
             ALLIN16& to = s.bigtab[innerwall(s)];
             to.screendata[0] = from.screendata[0];
             to.screendata[1] = from.screendata[1];
             // Emptying the old square keeps the number of men the same, so the wall is the rule
             // that breaks.
             from.screendata[0] = 0;
             from.screendata[1] = from.screendata[3];
         },
         "wall overwritten"},
        {"a wall's gradient changed",
         [](BattleState& s) { s.bigtab[findsquare(s, 0, iswall)].gradient[2] = 7; },
         "wall gradient changed"},
        {"a map byte changed",
         [](BattleState& s) { s.bigtab[findsquare(s, 0, isemptyground)].screendata[3] ^= 1; },
         "map byte changed"},
        {"an empty square shows another byte",
         [](BattleState& s) { ++s.bigtab[findsquare(s, 0, isemptyground)].screendata[1]; },
         "an empty square that is not its map"},
        {"a count that is not the step's", [](BattleState& s) { ++s.HOWMANY[1]; }, "HOWMANY[1]"},
        {"a live cursor on a wall",
         [](BattleState& s) {
             const int k = innerwall(s);
             s.cursor[0].x = static_cast<int16_t>(k % s.sizex);
             s.cursor[0].y = static_cast<int16_t>(k / s.sizex);
         },
         "cursor A off the interior ground"},
        {"a live cursor on the border", [](BattleState& s) { s.cursor[1].y = 0; },
         "cursor B off the interior ground"},
        {"a live cursor beyond the border", [](BattleState& s) { s.cursor[2].x = s.sizex; },
         "cursor C off the interior ground"},
        {"a cursor out of play may stand anywhere", [](BattleState& s) { s.cursor[20].y = -5; },
         ""},
        {"the battlefield changed size", [](BattleState& s) { --s.sizey; },
         "the battlefield changed size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_unique<BattleState>(*start);
        InvariantCheck frame = check;
        frame.beforestep(*s);
        step(*s, steering.next(*s));
        c.breakit(*s);
        const std::string fault = frame.afterstep(*s);
        // An empty text is found in any string, so the cases that expect no fault need an exact
        // comparison.
        if (*c.fault == '\0')
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << "got \"" << fault << "\"";
    }
}

}  // namespace
}  // namespace zr
