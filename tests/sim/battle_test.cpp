#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "../../bench/arena.h"
#include "field.h"
#include "sim/invariants.h"
#include "sim/state.h"
#include "sim/step.h"

namespace zr {
namespace {

constexpr uint32_t SECONDS = testing::STILLSECONDS;

std::array<int, 6> countmen(const BattleState& s, bool interiorOnly) {
    std::array<int, 6> n{};
    for (int y = 0; y < s.sizey; ++y)
        for (int x = 0; x < s.sizex; ++x) {
            const bool interior = x > 0 && y > 0 && x < s.sizex - 1 && y < s.sizey - 1;
            const uint8_t b = s.bigtab[y * s.sizex + x].screendata[1];
            if (b >= 0x40 && (interior || !interiorOnly)) ++n[(b >> 5) - 2];
        }
    return n;
}

// Over hundreds of steered frames men neither appear nor vanish, the counts of a step are the
// men found on interior squares before it, walls never change, every square without a man shows
// its map byte, and the cursors stay inside on open ground; the invariant check, which the soak
// and the fuzz targets rely on, agrees frame after frame.
TEST(Battle, InvariantsHoldFrameAfterFrame) {
    auto s = std::make_unique<BattleState>();
    arena::startBattle(*s, 40, 30, 6, 4, SECONDS);
    arena::Steering steering;
    InvariantCheck check(*s);
    int total = 0;
    for (int n : countmen(*s, false)) total += n;
    ASSERT_GT(total, 150);
    ASSERT_EQ(check.men(), total);
    const std::array<int, 6> start = countmen(*s, false);
    for (int k = 0; k < 4; ++k) EXPECT_GT(start[k], 30) << k;
    CURSOR before[26];
    std::copy(std::begin(s->cursor), std::end(s->cursor), before);

    bool converted = false;
    for (int frame = 0; frame < 400; ++frame) {
        const FrameInputs in = steering.next(*s);
        const std::array<int, 6> interior = countmen(*s, true);
        check.beforestep(*s);
        step(*s, in);
        ASSERT_EQ(check.afterstep(*s), "") << "frame " << frame;
        for (int k = 0; k < 6; ++k) ASSERT_EQ(s->HOWMANY[k], interior[k]) << "frame " << frame;

        int now = 0;
        const std::array<int, 6> all = countmen(*s, false);
        for (int k = 0; k < 6; ++k) {
            now += all[k];
            converted |= all[k] != start[k];
        }
        ASSERT_EQ(now, total) << "frame " << frame;
        for (int i = 0; i < s->sizex * s->sizey; ++i) {
            const ALLIN16& q = s->bigtab[i];
            if (q.screendata[3] < 0x30) {
                ASSERT_EQ(q.screendata[1], q.screendata[3]) << "frame " << frame;
                for (uint16_t g : q.gradient) ASSERT_EQ(g, 0xBB80) << "frame " << frame;
            } else if (q.screendata[1] < 0x40) {
                ASSERT_EQ(q.screendata[1], q.screendata[3]) << "frame " << frame;
            }
        }
    }
    EXPECT_TRUE(converted);  // the armies did meet
    int moved = 0;
    for (int i = 0; i < 6; ++i)
        moved += s->cursor[i].x != before[i].x || s->cursor[i].y != before[i].y;
    EXPECT_GT(moved, 3) << "the steering went nowhere";
}

// Checked-in results of set-up and battles: any change to the rules, the visiting orders, the
// steering or the arithmetic shows here as a different hash. The battles are steered by the
// game's own steering; the hashes after the frames are those of the same battles run by the game
// as it stood when its frame still read the players' keys itself.
TEST(Battle, ResultsStayByteForByte) {
    struct Case {
        int16_t w, h;
        int cursors, colours, frames;
        uint64_t afterSetup, afterFrames;
    } cases[] = {
        {160, 100, 8, 6, 400, 0x5e0f5aa91353a411ull, 0x80806fb4a51ee509ull},
        {80, 50, 5, 3, 300, 0xc12af56580c80d49ull, 0x3aa220c8ff59e309ull},
        {33, 21, 2, 2, 500, 0xc183af372c44696aull, 0xed29235534a8988eull},
    };
    auto s = std::make_unique<BattleState>();
    for (const Case& c : cases) {
        arena::startBattle(*s, c.w, c.h, c.cursors, c.colours, SECONDS);
        const uint64_t setup = arena::battleHash(*s);
        arena::Steering steering;
        for (int i = 0; i < c.frames; ++i) arena::battleFrame(*s, steering);
        const uint64_t frames = arena::battleHash(*s);
        EXPECT_EQ(setup, c.afterSetup) << c.w << "x" << c.h << std::hex << " 0x" << setup;
        EXPECT_EQ(frames, c.afterFrames) << c.w << "x" << c.h << std::hex << " 0x" << frames;
    }
}

}  // namespace
}  // namespace zr
