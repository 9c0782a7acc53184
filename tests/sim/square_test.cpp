/*
 * Checks the helpers that read and write single squares of a battlefield, and the random source.
 * Most tests draw a small field from rows of characters, call a helper and then look at the raw
 * bytes and gradients it left, so they fix the storage layout as well as the results. The square
 * at x, y has index y * width + x. Its man word fills the first two bytes, low byte first, and
 * clearing takes the content back from the background word behind it.
 */
#include "sim/square.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "field.h"
#include "sim/random.h"
#include "sim/state.h"

namespace zr {
namespace {

using testing::Field;

// The man word is (colour + 2) << 13 plus the health in the low 13 bits. Colour 2 with health 300
// gives 0x8000 + 0x012C = 0x812C, and 8191 is the highest health that fits.
TEST(Square, ManWordEncoding) {
    struct Case {
        int16_t colour, health;
        uint16_t word;
    } cases[] = {{3, 8191, 0xBFFF}, {0, 8191, 0x5FFF}, {5, 0, 0xE000}, {2, 300, 0x812C}};
    Field f({std::string(20, '.'), std::string(20, '.'), std::string(20, '.'), std::string(20, '.'),
             std::string(20, '.'), std::string(20, '.'), std::string(20, '.'),
             std::string(20, '.')});
    for (const Case& c : cases) {
        // Values planted outside the man word, so that a write going too far shows up below.
        f.at(5, 7).screendata[2] = 0x77;
        f.at(5, 7).gradient[4] = 1234;
        putman(5, 7, 20, c.colour, c.health, f.tab());
        // Column 5 of row 7 at width 20: 7 * 20 + 5 = 145.
        const ALLIN16& s = f.tab()[145];
        EXPECT_EQ(s.screendata[0], c.word & 0xFF) << c.colour;
        EXPECT_EQ(s.screendata[1], c.word >> 8) << c.colour;
        EXPECT_EQ(peekwhatis(5, 7, 20, f.tab()), c.word);
        // Only the man word changes.
        EXPECT_EQ(s.screendata[2], 0x77);
        EXPECT_EQ(s.screendata[3], 0x30);
        EXPECT_EQ(s.gradient[4], 1234);
    }
}

TEST(Square, PokeallAndClearmenClassifyMapBytes) {
    // pokeall: free only for 0x30..0x3F; clearmen: wall only for 0x20..0x2F.
    struct Case {
        uint16_t map;
        uint16_t pokeGradient, clearGradient;
    } cases[] = {{0x35, 16000, 16000},
                 {0x2A, 0xBB80, 0xBB80},
                 {0x10, 0xBB80, 16000},
                 {0x4F, 0xBB80, 16000},
                 {0x1234, 16000, 16000}};  // only the low byte counts
    ALLIN16 tab[2];
    for (const Case& c : cases) {
        // The fill pattern makes a byte that the call leaves alone differ from the values
        // expected.
        std::memset(tab, 0xAB, sizeof tab);
        pokeall(c.map, 1, tab);
        const uint8_t v = static_cast<uint8_t>(c.map);
        EXPECT_EQ(tab[1].screendata[0], 0);
        EXPECT_EQ(tab[1].screendata[1], v);
        EXPECT_EQ(tab[1].screendata[2], 0);
        EXPECT_EQ(tab[1].screendata[3], v);
        for (uint16_t g : tab[1].gradient) EXPECT_EQ(g, c.pokeGradient) << c.map;
        // This has to come before clearmen, whose 2 by 1 area takes in square 0 as well.
        EXPECT_EQ(tab[0].screendata[0], 0xAB);  // neighbour untouched

        putman(1, 0, 2, 2, 77, tab);
        // The gradients still hold pokeall's values; overwriting them shows that clearmen writes
        // its own.
        for (uint16_t& g : tab[1].gradient) g = 5;
        clearmen(2, 1, tab);
        EXPECT_EQ(tab[1].screendata[1], v);
        EXPECT_EQ(tab[1].screendata[0], 0);
        for (uint16_t g : tab[1].gradient) EXPECT_EQ(g, c.clearGradient) << c.map;
    }
}

TEST(Square, ClearmenRemovesEveryManAndKeepsLeftOverByte) {
    Field f({"#####", "#0.1#", "#.5.#", "#####"});
    f.at(2, 2).screendata[2] = 0x99;  // a stale low byte of the background word
    clearmen(f.w(), f.h(), f.tab());
    for (int y = 0; y < f.h(); ++y)
        for (int x = 0; x < f.w(); ++x) {
            EXPECT_EQ(f.at(x, y).screendata[1], f.at(x, y).screendata[3]);
            EXPECT_LT(f.at(x, y).screendata[1], 0x40);
        }
    // The low byte is copied from the background word rather than zeroed, which is why 0x99 turns
    // up here.
    EXPECT_EQ(f.at(2, 2).screendata[0], 0x99);
    EXPECT_EQ(f.at(1, 1).gradient[0], 16000);
    EXPECT_EQ(f.at(0, 0).gradient[5], 0xBB80);
}

TEST(Square, GradientAccess) {
    Field f({"....", "...."});
    pokegradient(0xFFFF, 6, 3, f.tab());
    EXPECT_EQ(peekgradient(6, 3, f.tab()), 0xFFFF);
    EXPECT_EQ(f.at(2, 1).gradient[3], 0xFFFF);
    EXPECT_EQ(f.at(2, 1).gradient[2], 16000);
}

TEST(Square, CangotoAndGetfreeroom) {
    Field f({"#..0", ".#5.", "...."});
    f.at(3, 2).screendata[1] = 0x10;  // a byte no well-formed map holds: passable, not counted
    EXPECT_EQ(cangoto(f.s(), 0, 0), 0);
    EXPECT_EQ(cangoto(f.s(), 1, 0), 1);
    EXPECT_EQ(cangoto(f.s(), 3, 0), 1);  // a man stands on it
    EXPECT_EQ(cangoto(f.s(), 2, 1), 1);
    EXPECT_EQ(cangoto(f.s(), 3, 2), 1);
    // Twelve squares: two walls, two men, one odd byte; the border counts too.
    EXPECT_EQ(getfreeroom(f.s()), 7);
}

TEST(Square, StillhowmanyReadsTheCounts) {
    auto s = std::make_unique<BattleState>();
    // The counts run from -7 to 43, so the first also shows that the sign survives.
    for (int k = 0; k < 6; ++k) s->HOWMANY[k] = static_cast<int16_t>(10 * k - 7);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s->stillhowmany(k), 10 * k - 7);
}

TEST(Square, RandomStaysInRangeAndFollowsTheSeed) {
    Random rng;
    rng.randomize(testing::STILLSECONDS);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(rng.random(1), 0);
        const int r = rng.random(25000);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 25000);
        const int d = rng.random(6);
        ASSERT_GE(d, 0);
        ASSERT_LT(d, 6);
        seen.insert(d);
    }
    // All six values must turn up, so a source stuck on part of its range fails.
    EXPECT_EQ(seen.size(), 6u);

    rng.randomize(testing::STILLSECONDS);
    const int16_t a = rng.random(30000), b = rng.random(30000);
    rng.randomize(testing::STILLSECONDS);
    EXPECT_EQ(rng.random(30000), a);
    EXPECT_EQ(rng.random(30000), b);
    // Only the low 16 bits of the clock reading seed the source.
    rng.randomize(testing::STILLSECONDS + 0x10000);
    EXPECT_EQ(rng.random(30000), a);
    EXPECT_EQ(rng.random(30000), b);
    rng.randomize(testing::STILLSECONDS + 1);
    // One equal draw could be chance, so only a matching pair fails; the second draw is made only
    // when the first matches.
    EXPECT_FALSE(rng.random(30000) == a && rng.random(30000) == b);
}

}  // namespace
}  // namespace zr
