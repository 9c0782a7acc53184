#include "sim/gradient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "field.h"

namespace zr {
namespace {

using testing::Field;

std::vector<std::string> openField(int w, int h) {
    return std::vector<std::string>(h, std::string(w, '.'));
}

// One sweep from a single planted 0 must carry 1, 2, 3... along the whole line of squares that
// read each other in that direction, and give every other interior square 16001.
TEST(Gradient, EachDirectionCarriesAlongAWholeLine) {
    const int dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (int d = 0; d < 8; ++d) {
        Field f(openField(7, 7));
        // Plant where the line starts: the square that no interior square reads before it.
        const int px = 3 + 2 * dx[d], py = 3 + 2 * dy[d];
        f.at(px, py).gradient[2] = 0;
        boostgradient(7, 7, 2, static_cast<int16_t>(d + 8), f.tab());  // only the low bits count
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                uint16_t want = 16001;
                if (x == 0 || y == 0 || x == 6 || y == 6) want = 16000;
                for (int k = 0; k < 5; ++k)
                    if (x == px - k * dx[d] && y == py - k * dy[d]) want = k + 1;
                EXPECT_EQ(f.at(x, y).gradient[2], want)
                    << "direction " << d << " at " << x << "," << y;
                EXPECT_EQ(f.at(x, y).gradient[1], 16000);
            }
    }
}

// The sweep as the rule states it, square by square in the sweep's order.
void ruleSweep(int w, int h, int k, int d, ALLIN16* t) {
    const int dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (int j = 1; j <= h - 2; ++j)
        for (int i = 1; i <= w - 2; ++i) {
            const int x = d < 4 ? i : w - 1 - i, y = d < 4 ? j : h - 1 - j;
            uint16_t& v = t[y * w + x].gradient[k];
            if (static_cast<int16_t>(v) <= -2) continue;
            const uint16_t a = static_cast<uint16_t>(v + 1);
            const uint16_t b =
                static_cast<uint16_t>(t[(y + dy[d]) * w + x + dx[d]].gradient[k] + 1);
            v = a < b ? a : b;
        }
}

// On a field with rows and columns enough for every way the sweep may group its squares, and
// values of every kind (about to wrap, staying, walls): every colour in every direction gives
// what the rule gives, and leaves the other words alone.
TEST(Gradient, EveryColourAndDirectionFollowsTheRule) {
    std::vector<std::string> rows = openField(21, 19);
    rows[4][5] = rows[9][7] = rows[12][14] = '#';
    auto fill = [](Field& f) {
        uint32_t r = 99;
        for (int i = 0; i < f.w() * f.h(); ++i) {
            for (uint16_t& g : f.tab()[i].gradient) {
                if (g == 0xBB80) continue;
                r = r * 1103515245u + 12345u;
                const uint16_t pick[6] = {0x7FFF, 0x8000, 0xFFFE, 0xFFFF, 0, 16000};
                g = (r >> 16) % 3 == 0 ? pick[(r >> 8) % 6] : static_cast<uint16_t>(r >> 20);
            }
            f.tab()[i].screendata[0] = static_cast<uint8_t>(i);
        }
    };
    for (int16_t k = 0; k < 6; ++k)
        for (int16_t d = 0; d < 8; ++d) {
            Field want(rows);
            fill(want);
            ruleSweep(want.w(), want.h(), k, d, want.tab());
            Field got(rows);
            fill(got);
            boostgradient(got.w(), got.h(), k, d, got.tab());
            ASSERT_EQ(std::memcmp(want.tab(), got.tab(), got.bytes()), 0)
                << "colour " << k << " direction " << d;
        }
}

TEST(Gradient, SignedSkipAndUnsignedWrap) {
    // One interior square; its west neighbour is a border square holding n.
    struct Case {
        uint16_t v, n, want;
    } cases[] = {{16000, 16000, 16001}, {100, 5, 6},         {0x7FFF, 0xBB80, 0x8000},
                 {0x8000, 0, 0x8000},   {0xBB80, 0, 0xBB80}, {0xFFFE, 0, 0xFFFE},
                 {0xFFFF, 7, 0},        {100, 0xFFFF, 0}};
    for (const Case& c : cases) {
        Field f(openField(3, 3));
        f.at(1, 1).gradient[0] = c.v;
        f.at(0, 1).gradient[0] = c.n;
        boostgradient(3, 3, 0, 0, f.tab());
        EXPECT_EQ(f.at(1, 1).gradient[0], c.want) << std::hex << c.v << " " << c.n;
        EXPECT_EQ(f.at(0, 1).gradient[0], c.n);  // the border is never swept
    }
}

TEST(Gradient, WallsStayAndDoNotPassValues) {
    Field f({"#####", "#.#.#", "#####"});
    f.at(1, 1).gradient[4] = 0;
    for (int i = 0; i < 20; ++i) boostgradient(5, 3, 4, 0, f.tab());
    EXPECT_EQ(f.at(2, 1).gradient[4], 0xBB80);
    EXPECT_EQ(f.at(3, 1).gradient[4], 16020);  // fed only by a wall: grows by one per sweep
    EXPECT_EQ(f.at(1, 1).gradient[4], 20);
}

TEST(Gradient, UnreachableSquareStopsAt8000) {
    Field f({"###", "#.#", "###"});
    for (int i = 0; i < 16767; ++i) boostgradient(3, 3, 5, static_cast<int16_t>(i), f.tab());
    EXPECT_EQ(f.at(1, 1).gradient[5], 0x7FFF);
    boostgradient(3, 3, 5, 3, f.tab());
    EXPECT_EQ(f.at(1, 1).gradient[5], 0x8000);
    for (int d = 0; d < 8; ++d) boostgradient(3, 3, 5, static_cast<int16_t>(d), f.tab());
    EXPECT_EQ(f.at(1, 1).gradient[5], 0x8000);
}

TEST(Gradient, RefusesWhatNoCallerAsks) {
    Field f(openField(3, 3));
    f.at(1, 1).gradient[0] = 7;
    boostgradient(2, 3, 0, 0, f.tab());
    boostgradient(3, 2, 0, 0, f.tab());
    boostgradient(3, 3, 6, 0, f.tab());
    boostgradient(3, 3, -1, 0, f.tab());
    EXPECT_EQ(f.at(1, 1).gradient[0], 7);
}

// Every colour planted at a different square, so that each direction leaves its own print.
void plant(Field& f) {
    for (int k = 0; k < 6; ++k) f.at(2 + k % 3, 2 + k / 3 * 3).gradient[k] = 0;
}

TEST(Schedule, SweepsColoursWithMenInTheirDirection) {
    struct Case {
        int16_t parity;
        int16_t colour;
        int16_t direction;
        int16_t parityAfter;
    } cases[] = {
        {6, 0, 6, 7}, {6, 3, 1, 7}, {32767, 2, 1, -32768}, {-32768, 2, 2, -32767}, {-1, 5, 4, 0}};
    for (const Case& c : cases) {
        Field want(openField(9, 8));
        plant(want);
        boostgradient(want.w(), want.h(), c.colour, c.direction, want.tab());
        Field got(openField(9, 8));
        plant(got);
        got.s().HOWMANY[c.colour] = 1;
        got.s().parity = c.parity;
        refreshallgradient(got.s());
        EXPECT_EQ(got.s().parity, c.parityAfter);
        EXPECT_EQ(std::memcmp(want.tab(), got.tab(), got.bytes()), 0)
            << "parity " << c.parity << " colour " << c.colour;
    }
}

TEST(Schedule, ColoursWithoutMenAreNotSwept) {
    Field f(openField(9, 8));
    f.s().HOWMANY[0] = 4;
    f.s().HOWMANY[3] = 2;
    plant(f);
    f.s().parity = 6;
    refreshallgradient(f.s());
    for (int k : {1, 2, 4, 5}) EXPECT_EQ(f.at(2 + k % 3, 2 + k / 3 * 3).gradient[k], 0);
    EXPECT_EQ(f.at(2, 2).gradient[0], 1);
    EXPECT_EQ(f.at(2, 1).gradient[0], 2);  // swept with its south neighbour, backward
}

TEST(Schedule, PokeallcursorPlantsLiveCursors) {
    Field f(openField(6, 5));
    CURSOR* cursor = f.s().cursor;
    cursor[0].actif = 1;
    cursor[0].x = 2;
    cursor[0].y = 3;
    cursor[0].color = 4;
    cursor[0].val = 9;
    cursor[7].x = 1;
    cursor[7].y = 1;
    cursor[7].color = 1;
    cursor[7].val = 3;  // not live: not planted
    pokeallcursor(f.s());
    EXPECT_EQ(f.at(2, 3).gradient[4], 9);
    EXPECT_EQ(f.at(2, 3).gradient[3], 16000);
    EXPECT_EQ(f.at(1, 1).gradient[1], 16000);
}

}  // namespace
}  // namespace zr
