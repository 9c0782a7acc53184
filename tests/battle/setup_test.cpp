#include "battle/setup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "battle/cursors.h"
#include "battle/gradient.h"
#include "battle/movement.h"
#include "field.h"

namespace zr {
namespace {

using testing::Field;

std::array<int, 6> menPerColour() {
    std::array<int, 6> n{};
    for (int y = 0; y < sizey; ++y)
        for (int x = 0; x < sizex; ++x) {
            const uint16_t w = peekwhatis(x, y, sizex, bigtab);
            if (w >= 0x4000) ++n[(w >> 13) - 2];
        }
    return n;
}

// An open field with walls all round and `free` interior squares left open, row by row.
std::vector<std::string> walledField(int w, int h, int free) {
    std::vector<std::string> rows(h, std::string(w, '#'));
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            if (free-- > 0) rows[y][x] = '.';
    return rows;
}

class Setup : public ::testing::Test {
protected:
    testing::FixedClock clock;
    void SetUp() override {
        setPlatform(&clock);
        fillgoto();
        std::memset(cursor, 0, sizeof cursor);
    }
    void TearDown() override {
        setPlatform(nullptr);
        std::memset(HOWMANY, 0, sizeof HOWMANY);
    }
    static void place(int i, int colour, int x, int y) {
        cursor[i].select = cursor[i].actif = cursor[i].visible = 1;
        cursor[i].color = static_cast<uint8_t>(colour);
        cursor[i].x = static_cast<int16_t>(x);
        cursor[i].y = static_cast<int16_t>(y);
    }
};

TEST_F(Setup, SharesOfTheFreeRoom) {
    struct Case {
        int w, h, free, colours;
        int share;
    } cases[] = {
        {40, 25, 1000, 3, 66},  // border open: 1000 free squares, 200 men
        {12, 7, 40, 2, 4},
        {12, 7, 20, 2, 3},  // 2 each by the percentage, raised to 3
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows = c.free == c.w * c.h
                                            ? std::vector<std::string>(c.h, std::string(c.w, '.'))
                                            : walledField(c.w, c.h, c.free);
        Field f(rows);
        std::memset(cursor, 0, sizeof cursor);
        for (int k = 0; k < c.colours; ++k) place(k, 2 * k, 1 + 2 * k, 1);
        ASSERT_TRUE(putmenenhanced(20));
        const auto n = menPerColour();
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(n[k], k % 2 == 0 && k / 2 < c.colours ? c.share : 0) << c.free << " " << k;
        for (int y = 0; y < sizey; ++y)
            for (int x = 0; x < sizex; ++x)
                if (f.at(x, y).screendata[1] >= 0x40) {
                    EXPECT_EQ(f.word(x, y) & 0x1FFF, 8191);
                }
    }
}

TEST_F(Setup, FirstMenGoToTheFirstLiveCursorsOfAColour) {
    // 18 free squares: a share of 3 for the one colour, all taken by first men, who then step
    // north in the counting step.
    Field f(walledField(8, 5, 18));
    place(0, 1, 1, 2);
    place(1, 1, 3, 2);
    place(2, 1, 5, 2);
    place(3, 1, 6, 3);
    ASSERT_TRUE(putmenenhanced(20));
    EXPECT_EQ(menPerColour()[1], 3);
    for (int x : {1, 3, 5}) EXPECT_EQ(f.word(x, 1), 0x7FFF) << x;
    EXPECT_LT(f.at(6, 3).screendata[1], 0x40);
    EXPECT_EQ(HOWMANY[1], 3);
}

TEST_F(Setup, ArmiesGrowAroundTheirCursors) {
    Field f(walledField(30, 20, 28 * 18));
    place(0, 0, 5, 9);
    place(1, 3, 24, 9);
    ASSERT_TRUE(putmenenhanced(20));
    // 504 free squares: 50 men each, every one of them on its own half of the field.
    const auto n = menPerColour();
    EXPECT_EQ(n[0], 50);
    EXPECT_EQ(n[3], 50);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const uint8_t b = f.at(x, y).screendata[1];
            if (b == 0x40 + 0x1F) {
                EXPECT_LT(x, 15);
            }
            if (b == 0xA0 + 0x1F) {
                EXPECT_GE(x, 15);
            }
        }
}

TEST_F(Setup, SameStartSquareCostsTheEarlierColourItsFirstMan) {
    Field f(walledField(12, 8, 60));  // 12 men, 6 per colour
    place(0, 2, 4, 3);
    place(1, 5, 4, 3);
    ASSERT_TRUE(putmenenhanced(20));
    EXPECT_EQ(HOWMANY[2], 0);
    EXPECT_EQ(HOWMANY[5], 1);
    const auto n = menPerColour();
    EXPECT_EQ(n[2], 5);
    EXPECT_EQ(n[5], 6);
}

TEST_F(Setup, FillEndsWhenASharesCannotBePut) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::array<int, 6> want;
    } cases[] = {
        // Share 3 each, but only four free squares: all taken, the rest is left unplaced.
        {"too small", {"######", "#....#", "######"}, {2, 0, 0, 0, 2, 0}},
        // Colour 0's cursor in a pocket of two squares; its third man is put outside only
        // once the limit reaches the values that keep growing there.
        {"pocket",
         {"##########", "#..#.....#", "####.....#", "#........#", "##########"},
         {3, 0, 0, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        Field f(c.rows);
        std::memset(cursor, 0, sizeof cursor);
        place(0, 0, 1, 1);
        place(1, 4, 4, 1);
        ASSERT_TRUE(putmenenhanced(20)) << c.what;
        EXPECT_EQ(menPerColour(), c.want) << c.what;
    }
}

TEST_F(Setup, RefusedWithoutSelectedCursors) {
    Field f({"#####", "#.0.#", "#####"});
    EXPECT_FALSE(putmenenhanced(20));
    EXPECT_EQ(f.at(2, 1).screendata[1], 0x40);  // nothing cleared
}

TEST_F(Setup, RandomcursorPicksOpenInteriorSquares) {
    Field f({"........", ".######.", ".#1#..#.", ".######.", "........"});
    for (int i = 0; i < 26; i += 2) place(i, i % 6, 0, 0);
    cursor[1].x = 77;
    for (int round = 0; round < 20; ++round) {
        clock.seconds = round;
        ASSERT_TRUE(randomcursor());
        for (int i = 0; i < 26; i += 2) {
            const CURSOR& c = cursor[i];
            ASSERT_TRUE((c.x == 2 || c.x == 4 || c.x == 5) && c.y == 2) << c.x << "," << c.y;
            EXPECT_LT(c.rot, 25000);
        }
    }
    EXPECT_EQ(cursor[1].x, 77);  // not selected: left alone

    Field closed({"........", ".######.", "........"});
    EXPECT_FALSE(randomcursor());
}

}  // namespace
}  // namespace zr
