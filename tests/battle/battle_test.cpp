#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../../bench/arena.h"
#include "field.h"

namespace zr {
namespace {

class Battle : public ::testing::Test {
protected:
    testing::FixedClock clock;
    std::vector<ALLIN16> block = std::vector<ALLIN16>(MAXSQUARES + 1);
    void SetUp() override {
        setPlatform(&clock);
        bigtab = static_cast<ALLIN16*>(alsegoff(block.data()));
    }
    void TearDown() override { setPlatform(nullptr); }
};

// Over hundreds of frames men neither appear nor vanish, the counts of a step are the men found
// on interior squares before it, walls never change, and every square without a man shows its
// map byte.
TEST_F(Battle, InvariantsHoldFrameAfterFrame) {
    arena::startBattle(40, 30, 6, 4);
    arena::Steering steering;
    auto count = [](bool interiorOnly) {
        std::array<int, 6> n{};
        for (int y = 0; y < sizey; ++y)
            for (int x = 0; x < sizex; ++x) {
                const bool interior = x > 0 && y > 0 && x < sizex - 1 && y < sizey - 1;
                const uint8_t b = bigtab[y * sizex + x].screendata[1];
                if (b >= 0x40 && (interior || !interiorOnly)) ++n[(b >> 5) - 2];
            }
        return n;
    };
    int total = 0;
    for (int n : count(false)) total += n;
    ASSERT_GT(total, 150);
    std::array<int, 6> start = count(false);
    for (int k = 0; k < 4; ++k) EXPECT_GT(start[k], 30) << k;

    bool converted = false;
    for (int frame = 0; frame < 400; ++frame) {
        steering.step();
        const std::array<int, 6> interior = count(true);
        movesquare();
        for (int k = 0; k < 6; ++k) ASSERT_EQ(HOWMANY[k], interior[k]) << "frame " << frame;
        refreshallgradient();

        int now = 0;
        const std::array<int, 6> all = count(false);
        for (int k = 0; k < 6; ++k) {
            now += all[k];
            converted |= all[k] != start[k];
        }
        ASSERT_EQ(now, total) << "frame " << frame;
        for (int i = 0; i < sizex * sizey; ++i) {
            const ALLIN16& s = bigtab[i];
            if (s.screendata[3] < 0x30) {
                ASSERT_EQ(s.screendata[1], s.screendata[3]) << "frame " << frame;
                for (uint16_t g : s.gradient) ASSERT_EQ(g, 0xBB80) << "frame " << frame;
            } else if (s.screendata[1] < 0x40) {
                ASSERT_EQ(s.screendata[1], s.screendata[3]) << "frame " << frame;
            }
        }
    }
    EXPECT_TRUE(converted);  // the armies did meet
}

// Checked-in results of set-up and battles: any change to the rules, the visiting orders or
// the arithmetic shows here as a different hash.
TEST_F(Battle, ResultsStayByteForByte) {
    struct Case {
        int16_t w, h;
        int cursors, colours, frames;
        uint64_t afterSetup, afterFrames;
    } cases[] = {
        {160, 100, 8, 6, 400, 0x5e0f5aa91353a411ull, 0x514421593f830059ull},
        {80, 50, 5, 3, 300, 0xc12af56580c80d49ull, 0x3ca802451c3825c4ull},
        {33, 21, 2, 2, 500, 0xc183af372c44696aull, 0x277b09b894680850ull},
    };
    for (const Case& c : cases) {
        arena::startBattle(c.w, c.h, c.cursors, c.colours);
        const uint64_t setup = arena::battleHash();
        arena::Steering steering;
        for (int i = 0; i < c.frames; ++i) arena::battleFrame(steering);
        const uint64_t frames = arena::battleHash();
        EXPECT_EQ(setup, c.afterSetup) << c.w << "x" << c.h << std::hex << " 0x" << setup;
        EXPECT_EQ(frames, c.afterFrames) << c.w << "x" << c.h << std::hex << " 0x" << frames;
    }
}

}  // namespace
}  // namespace zr
