#include "sim/movement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "field.h"

namespace zr {
namespace {

using testing::Field;

// The game's strengths: recharge 50, half attack 25, full attack 400.
void boostsquare(Field& f, int16_t updown) {
    zr::boostsquare(f.w(), f.h(), updown, 50, 25, 400, f.tab(), f.s().HOWMANY);
}

TEST(Movement, TabgotoPrefersStraightThenDiagonalClockwise) {
    struct Case {
        unsigned mask;
        int neighbour;
    } cases[] = {{0x00, 0},
                 {0xFF, 1},
                 {1u << 1 | 1u << 4, 1},
                 {1u << 5 | 1u << 3, 3},
                 {1u << 6 | 1u << 3, 6},
                 {1u << 4 | 1u << 6, 4},
                 {1u << 2 | 1u << 7 | 1u << 0, 2},
                 {1u << 7 | 1u << 5, 7},
                 {1u << 5 | 1u << 0, 5},
                 {1u << 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(TABGOTO2[c.mask], c.neighbour) << c.mask;
    for (unsigned m = 1; m < 256; ++m) EXPECT_TRUE(m & (1u << TABGOTO2[m])) << m;
}

// The man of colour 0 stands on the only interior square of a 3x3 field; his neighbours lie on
// the border and never act themselves. Contents: M the man, F a friend, E an enemy (colour 3),
// '.' free, '#' wall. Gradients of colour 0: l lower (50), = level (100), h higher (200).
enum Action { Stay, Move, Full, Half, Heal };

TEST(Movement, OneManAppliesTheFirstRuleThatHasCandidates) {
    struct Case {
        const char* what;
        const char* cells;  // nine squares, row by row
        const char* grads;
        Action action;
        int tx, ty;
    } cases[] = {
        {"all higher, enemies around", "EEEEMEEEE", "hhhh=hhhh", Stay, 1, 1},
        {"lower empty north and east", ".........", "hlhh=lhhh", Move, 1, 0},
        {"lower empty south-west and west", ".........", "hhhl=hlhh", Move, 0, 1},
        {"moving down beats a lower enemy", ".E...#...", "hlhh=hhlh", Move, 1, 2},
        {"level empty before level enemy", ".E.......", "h=hh=hh=h", Move, 1, 2},
        {"lower enemy before level empty", "....ME...", "hhh==lhhh", Full, 2, 1},
        {"level enemy before lower friend", "..E.M..F.", "hh=h=hhlh", Half, 2, 0},
        {"lower friend before level friend", ".F..M...F", "h=hh=hhhl", Heal, 2, 2},
        {"level friend among walls", "F###M####", "=hhh=hhhh", Heal, 0, 0},
        {"lower enemies: south-west before north-west", "E#.#M.E..", "lhhh=hlhh", Full, 0, 2},
        {"diagonals: north-east first", ".........", "lhlh=hhhl", Move, 2, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(3);
        for (int i = 0; i < 9; ++i) {
            const char ch = c.cells[i];
            rows[i / 3] += ch == '#' ? '#' : '.';
        }
        Field f(rows);
        for (int i = 0; i < 9; ++i) {
            const int x = i % 3, y = i / 3;
            if (c.cells[i] == 'F') putman(x, y, 3, 0, 1000, f.tab());
            if (c.cells[i] == 'E') putman(x, y, 3, 3, 1000, f.tab());
            if (c.cells[i] != '#')
                f.at(x, y).gradient[0] = c.grads[i] == 'l' ? 50 : c.grads[i] == '=' ? 100 : 200;
        }
        putman(1, 1, 3, 0, 100, f.tab());
        std::vector<uint16_t> before(9);
        for (int i = 0; i < 9; ++i) before[i] = f.word(i % 3, i / 3);

        boostsquare(f, 0);

        std::vector<uint16_t> want = before;
        const int t = c.ty * 3 + c.tx;
        switch (c.action) {
            case Stay:
                break;
            case Move:
                want[t] = before[4];
                want[4] = 0x3040;  // the snapshot byte left over, then the map byte
                break;
            case Full:
                want[t] = before[t] - 400;
                break;
            case Half:
                want[t] = before[t] - 25;
                break;
            case Heal:
                want[t] = before[t] + 50;
                break;
        }
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(f.word(i % 3, i / 3), want[i]) << c.what << ", square " << i;
    }
}

TEST(Movement, HitAndHealArithmetic) {
    // Attacker of colour 2 at the centre, target at the north: lower for a full attack or a heal,
    // level for a half attack.
    struct Case {
        Action action;
        int16_t targetColour, targetHealth, attackerHealth;
        int16_t wantColour, wantHealth;
    } cases[] = {
        {Full, 4, 400, 100, 4, 0},   {Full, 4, 399, 8191, 2, 1023}, {Full, 4, 399, 7936, 2, 800},
        {Full, 4, 0, 0, 2, 800},     {Half, 4, 25, 100, 4, 0},      {Half, 4, 24, 8191, 2, 255},
        {Half, 4, 24, 7936, 2, 50},  {Heal, 2, 8150, 1, 2, 8191},   {Heal, 2, 100, 1, 2, 150},
        {Heal, 2, 8191, 1, 2, 8191}, {Heal, 2, 8141, 1, 2, 8191},   {Heal, 2, 8140, 1, 2, 8190},
    };
    for (const Case& c : cases) {
        Field f({"###", "#.#", "#.#"});
        f.at(1, 0) = f.at(1, 1);  // a free border square for the target
        putman(1, 0, 3, c.targetColour, c.targetHealth, f.tab());
        putman(1, 1, 3, 2, c.attackerHealth, f.tab());
        f.at(1, 1).gradient[2] = 100;
        f.at(1, 0).gradient[2] = c.action == Half ? 100 : 50;
        f.at(1, 2).gradient[2] = 200;
        boostsquare(f, 0);
        const uint16_t w = f.word(1, 0);
        EXPECT_EQ((w >> 13) - 2, c.wantColour) << c.targetHealth << " by " << c.attackerHealth;
        EXPECT_EQ(w & 0x1FFF, c.wantHealth) << c.targetHealth << " by " << c.attackerHealth;
        EXPECT_EQ(f.word(1, 1), ((2 + 2) << 13) + c.attackerHealth);  // the attacker is unchanged
    }
}

// A of colour 0 at (2,3) hits B of colour 1 at (3,3); B would step east to (4,3) by his own
// gradient. Visiting order decides who acts first.
class Order : public ::testing::Test {
protected:
    std::vector<std::string> rows{"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#######"};
    void setUp(Field& f) {
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 5; ++x) f.at(x, y).gradient[0] = f.at(x, y).gradient[1] = 1000;
        putman(2, 3, 7, 0, 8191, f.tab());
        putman(3, 3, 7, 1, 10, f.tab());
        f.at(2, 3).gradient[0] = 500;
        f.at(3, 3).gradient[0] = 100;
        f.at(3, 3).gradient[1] = 500;
        f.at(4, 3).gradient[1] = 100;
    }
    void expectForward(Field& f) {
        // B was converted first, then stepped away with his old colour's gradient.
        EXPECT_EQ(f.word(2, 3), 0x5FFF);
        EXPECT_EQ(f.at(3, 3).screendata[1], 0x30);
        EXPECT_EQ(f.word(4, 3), (0x5FFF & 0xE0FF) | 800);
    }
    void expectBackward(Field& f) {
        // B stepped away first, then A stepped into the emptied square.
        EXPECT_EQ(f.at(2, 3).screendata[1], 0x30);
        EXPECT_EQ(f.word(3, 3), 0x5FFF);
        EXPECT_EQ(f.word(4, 3), 0x600A);
    }
};

TEST_F(Order, ForwardStepKeepsTheSnapshotColour) {
    Field f(rows);
    setUp(f);
    boostsquare(f, 0);
    expectForward(f);
}

TEST_F(Order, BackwardStepVisitsFromTheEnd) {
    Field f(rows);
    setUp(f);
    boostsquare(f, 1);
    expectBackward(f);
}

TEST_F(Order, UpdownAlternatesAcrossItsWrap) {
    {
        Field f(rows);
        setUp(f);
        f.s().updown = 32767;
        movesquare(f.s());
        EXPECT_EQ(f.s().updown, -32768);
        expectBackward(f);
    }
    Field f(rows);
    setUp(f);
    f.s().updown = -32768;
    movesquare(f.s());
    EXPECT_EQ(f.s().updown, -32767);
    expectForward(f);
}

TEST(Movement, CountsInteriorMenAndTakesTheSnapshot) {
    Field f({"0####", "#.1.#", "#3.5#", "####5"});
    putman(2, 1, 5, 1, 0, f.tab());
    for (int16_t& n : f.s().HOWMANY) n = 99;
    f.at(0, 0).screendata[2] = 0x11;
    // Every neighbour higher for every man: nobody acts, only the counts and the snapshot change.
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) {
            ALLIN16& s = f.at(x, y);
            for (uint16_t& g : s.gradient) g = 1000;
            if (s.screendata[1] >= 0x40) s.gradient[(s.screendata[1] >> 5) - 2] = 0;
        }
    boostsquare(f, 0);
    const int16_t want[6] = {0, 1, 0, 1, 0, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(f.s().HOWMANY[k], want[k]) << k;
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x)
            EXPECT_EQ(f.at(x, y).screendata[2], f.at(x, y).screendata[1]) << x << "," << y;
    EXPECT_EQ(f.at(0, 0).screendata[2], 0x11);
    EXPECT_EQ(f.word(2, 1), 0x6000);

    Field empty({"####", "#..#", "#..#", "####"});
    for (int16_t& n : empty.s().HOWMANY) n = 99;
    boostsquare(empty, 1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(empty.s().HOWMANY[k], 0);
}

}  // namespace
}  // namespace zr
