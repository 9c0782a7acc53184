#include "sim/setup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "field.h"
#include "sim/cursors.h"

namespace zr {
namespace {

using testing::Field;

std::array<int, 6> menPerColour(Field& f) {
    std::array<int, 6> n{};
    for (int y = 0; y < f.h(); ++y)
        for (int x = 0; x < f.w(); ++x) {
            const uint16_t w = f.word(x, y);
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

constexpr uint32_t SECONDS = testing::STILLSECONDS;

void place(Field& f, int i, int colour, int x, int y) {
    CURSOR& c = f.s().cursor[i];
    c.select = c.actif = c.visible = 1;
    c.color = static_cast<uint8_t>(colour);
    c.x = static_cast<int16_t>(x);
    c.y = static_cast<int16_t>(y);
}

TEST(Setup, SharesOfTheFreeRoom) {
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
        for (int k = 0; k < c.colours; ++k) place(f, k, 2 * k, 1 + 2 * k, 1);
        ASSERT_TRUE(putmenenhanced(f.s(), 20, SECONDS));
        const auto n = menPerColour(f);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(n[k], k % 2 == 0 && k / 2 < c.colours ? c.share : 0) << c.free << " " << k;
        for (int y = 0; y < f.h(); ++y)
            for (int x = 0; x < f.w(); ++x)
                if (f.at(x, y).screendata[1] >= 0x40) {
                    EXPECT_EQ(f.word(x, y) & 0x1FFF, 8191);
                }
    }
}

TEST(Setup, FirstMenGoToTheFirstLiveCursorsOfAColour) {
    // 18 free squares: a share of 3 for the one colour, all taken by first men, who then step
    // north in the counting step.
    Field f(walledField(8, 5, 18));
    place(f, 0, 1, 1, 2);
    place(f, 1, 1, 3, 2);
    place(f, 2, 1, 5, 2);
    place(f, 3, 1, 6, 3);
    ASSERT_TRUE(putmenenhanced(f.s(), 20, SECONDS));
    EXPECT_EQ(menPerColour(f)[1], 3);
    for (int x : {1, 3, 5}) EXPECT_EQ(f.word(x, 1), 0x7FFF) << x;
    EXPECT_LT(f.at(6, 3).screendata[1], 0x40);
    EXPECT_EQ(f.s().HOWMANY[1], 3);
}

TEST(Setup, ArmiesGrowAroundTheirCursors) {
    Field f(walledField(30, 20, 28 * 18));
    place(f, 0, 0, 5, 9);
    place(f, 1, 3, 24, 9);
    ASSERT_TRUE(putmenenhanced(f.s(), 20, SECONDS));
    // 504 free squares: 50 men each, every one of them on its own half of the field.
    const auto n = menPerColour(f);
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

TEST(Setup, SameStartSquareCostsTheEarlierColourItsFirstMan) {
    Field f(walledField(12, 8, 60));  // 12 men, 6 per colour
    place(f, 0, 2, 4, 3);
    place(f, 1, 5, 4, 3);
    ASSERT_TRUE(putmenenhanced(f.s(), 20, SECONDS));
    EXPECT_EQ(f.s().HOWMANY[2], 0);
    EXPECT_EQ(f.s().HOWMANY[5], 1);
    const auto n = menPerColour(f);
    EXPECT_EQ(n[2], 5);
    EXPECT_EQ(n[5], 6);
}

TEST(Setup, FillEndsWhenASharesCannotBePut) {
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
        place(f, 0, 0, 1, 1);
        place(f, 1, 4, 4, 1);
        ASSERT_TRUE(putmenenhanced(f.s(), 20, SECONDS)) << c.what;
        EXPECT_EQ(menPerColour(f), c.want) << c.what;
    }
}

TEST(Setup, RefusedWithoutSelectedCursors) {
    Field f({"#####", "#.0.#", "#####"});
    EXPECT_FALSE(putmenenhanced(f.s(), 20, SECONDS));
    EXPECT_EQ(f.at(2, 1).screendata[1], 0x40);  // nothing cleared
}

TEST(Setup, RandomcursorPicksOpenInteriorSquares) {
    Field f({"........", ".######.", ".#1#..#.", ".######.", "........"});
    for (int i = 0; i < 26; i += 2) place(f, i, i % 6, 0, 0);
    f.s().cursor[1].x = 77;
    for (uint32_t round = 0; round < 20; ++round) {
        ASSERT_TRUE(randomcursor(f.s(), round));
        for (int i = 0; i < 26; i += 2) {
            const CURSOR& c = f.s().cursor[i];
            ASSERT_TRUE((c.x == 2 || c.x == 4 || c.x == 5) && c.y == 2) << c.x << "," << c.y;
            EXPECT_LT(c.rot, 25000);
        }
    }
    EXPECT_EQ(f.s().cursor[1].x, 77);  // not selected: left alone

    Field closed({"........", ".######.", "........"});
    for (int i = 0; i < 26; i += 2) place(closed, i, i % 6, 0, 0);
    EXPECT_FALSE(randomcursor(closed.s(), SECONDS));
}

}  // namespace
}  // namespace zr
