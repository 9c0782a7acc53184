#include "display/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battle/cursors.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "frame/memory.h"

namespace zr {
namespace {

alignas(16) ALLIN16 field[MAXSQUARES];
constexpr uint8_t UNTOUCHED = 0xEE;

struct Area {
    int16_t xmin, ymin, sizex, sizey, resol;
};

class Drawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int32_t cosines[1024], sines[1024];
        tabcos = cosines, tabsin = sines;
        filltabval();
    }
    void SetUp() override {
        bigtab = field;
        setpage(0);
        std::memset(vgapages[0], UNTOUCHED, PAGESIZE);
    }
    void useArea(const Area& a) {
        Xmin = a.xmin, Ymin = a.ymin, sizex = a.sizex, sizey = a.sizey;
        resolution = uint8_t(a.resol);
    }
};

// Every pixel of the page: the square's byte inside the area, untouched outside it.
void expectSquaresDrawn(const Area& a, int pagemem) {
    const int side = a.resol ? 4 : 2;
    int wrong = 0;
    for (int py = 0; py < SCREENH; ++py)
        for (int px = 0; px < SCREENW; ++px) {
            const int x = px / side - a.xmin, y = py / side - a.ymin;
            const bool inside = x >= 0 && x < a.sizex && y >= 0 && y < a.sizey;
            const uint8_t want = inside ? field[y * a.sizex + x].screendata[pagemem] : UNTOUCHED;
            wrong += vgapages[0][py * SCREENW + px] != want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Drawing, EverySquareFillsItsOwnPixelsAtBothResolutionsAndAnyOrigin) {
    const Area areas[] = {
        {0, 0, 160, 100, 0}, {0, 0, 80, 50, 1}, {3, 5, 21, 13, 0}, {4, 6, 20, 12, 0},
        {1, 1, 3, 3, 0},     {7, 4, 9, 11, 1},  {8, 3, 10, 10, 1}, {0, 0, 159, 99, 0},
    };
    for (int k = 0; k < MAXSQUARES; ++k)
        for (int b = 0; b < 4; ++b) field[k].screendata[b] = uint8_t(k * 13 + b * 71 + 1);
    for (const Area& a : areas)
        for (int pagemem : {1, 3}) {
            SCOPED_TRACE(::testing::Message()
                         << a.sizex << "x" << a.sizey << " at " << a.xmin << "," << a.ymin
                         << " res " << a.resol << " byte " << pagemem);
            std::memset(vgapages[0], UNTOUCHED, PAGESIZE);
            dispevery(a.xmin, a.ymin, a.sizex, a.sizey, a.resol, int16_t(pagemem), field);
            expectSquaresDrawn(a, pagemem);
        }
}

TEST_F(Drawing, AllSquaresShowTheContentByte) {
    useArea({35, 20, 10, 10, 1});
    for (int k = 0; k < 100; ++k) {
        const uint8_t square[4] = {0x00, uint8_t(0x2A + k % 3), 0x00, 0x2A};
        std::memcpy(field[k].screendata, square, 4);
    }
    dispallsquare();
    EXPECT_EQ(vgapages[0][80 * SCREENW + 140], 0x2A);
    EXPECT_EQ(vgapages[0][83 * SCREENW + 147], 0x2B);  // square (1, 0)
    expectSquaresDrawn({35, 20, 10, 10, 1}, 1);
}

TEST_F(Drawing, AnAreaOffTheScreenDrawsNothing) {
    dispevery(100, 0, 61, 10, 0, 1, field);
    dispevery(0, 40, 10, 11, 1, 1, field);
    dispevery(0, 0, 10, 10, 0, 16, field);
    for (int i = 0; i < PAGESIZE; ++i) ASSERT_EQ(vgapages[0][i], UNTOUCHED);
}

// The three dots of a cursor as the pattern holds them, b down and a across; r ring, i centre.
using Pattern = const char* [12];
Pattern firstTurn = {
    "............", "............", ".....rr.....", "....riir....", "....riir....", ".....rr..rr.",
    "........riir", "........riir", ".....rr..rr.", "....riir....", "....riir....", ".....rr.....",
};
Pattern secondTurn = {
    "............", "............", "......rr....", ".....riir...", ".....riir...", "......rr....",
    ".........rr.", "...rr...riir", "..riir..riir", "..riir...rr.", "...rr.......", "............",
};

class Cursors : public Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        std::memset(cursor, 0, sizeof cursor);
        for (int k = 0; k < 6; ++k) HOWMANY[k] = 10;
        for (int k = 0; k < MAXSQUARES; ++k) field[k].screendata[1] = 50;
    }
    void place(int n, int x, int y, int colour, uint16_t rot) {
        cursor[n].x = int16_t(x), cursor[n].y = int16_t(y);
        cursor[n].color = uint8_t(colour);
        cursor[n].rot = rot;
        cursor[n].visible = 1;
    }
    // The page after the squares and one cursor: its pattern where units fall on the battlefield,
    // the squares under its transparent units, nothing at all off the battlefield.
    void expectCursorOnly(const Area& a, int cx, int cy, const Pattern& p, int colour) {
        const int unit = a.resol ? 2 : 1;
        const int posx = 2 * (a.xmin + cx) - 6, posy = 2 * (a.ymin + cy) - 6;
        int wrong = 0, drawn = 0;
        for (int py = 0; py < SCREENH; ++py)
            for (int px = 0; px < SCREENW; ++px) {
                const int ux = px / unit, uy = py / unit;
                const int sx = ux / 2 - a.xmin, sy = uy / 2 - a.ymin;
                uint8_t want = UNTOUCHED;
                if (sx >= 0 && sx < a.sizex && sy >= 0 && sy < a.sizey) {
                    want = 50;
                    const int pa = ux - posx, pb = uy - posy;
                    if (pa >= 0 && pa < 12 && pb >= 0 && pb < 12 && p[pb][pa] != '.') {
                        want = uint8_t(20 + 2 * colour + (p[pb][pa] == 'i'));
                        ++drawn;
                    }
                }
                wrong += vgapages[0][py * SCREENW + px] != want;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(drawn, 0);
    }
};

TEST_F(Cursors, DotsTurnAroundTheSquareAndAreClippedToTheBattlefield) {
    const Area high{3, 5, 21, 13, 0}, low{7, 4, 20, 11, 1};
    struct Case {
        Area area;
        int x, y;
        uint16_t rot;
        const Pattern& pattern;
    } cases[] = {
        {high, 10, 6, uint16_t(-4000), firstTurn}, {high, 10, 6, 0, secondTurn},
        {high, 1, 1, uint16_t(-4000), firstTurn},  {high, 19, 11, 0, secondTurn},
        {low, 9, 5, uint16_t(-4000), firstTurn},   {low, 1, 1, 0, secondTurn},
        {low, 18, 9, uint16_t(-4000), firstTurn},  {high, 0, 0, 0, secondTurn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "res " << c.area.resol << " cursor " << c.x << ","
                                          << c.y << " rot " << c.rot);
        useArea(c.area);
        std::memset(vgapages[0], UNTOUCHED, PAGESIZE);
        dispallsquare();
        place(5, c.x, c.y, 3, c.rot);
        disponecursor(5, 0);
        expectCursorOnly(c.area, c.x, c.y, c.pattern, 3);
        EXPECT_EQ(cursor[5].rot, uint16_t(c.rot + 4000));
    }
}

TEST_F(Cursors, ThePatternIsEmptyAfterEveryCursor) {
    useArea({7, 4, 20, 11, 1});
    place(0, 3, 3, 0, 0);
    place(1, 15, 7, 1, 12345);
    dispallsquare();
    dispallcursor(0);
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b) ASSERT_EQ(tampon[a][b], 0);
    // The second cursor alone, drawn again over fresh squares: no unit of the first one with it.
    std::memset(vgapages[0], UNTOUCHED, PAGESIZE);
    dispallsquare();
    cursor[1].rot = uint16_t(-4000);
    disponecursor(1, 0);
    expectCursorOnly({7, 4, 20, 11, 1}, 15, 7, firstTurn, 1);
}

TEST_F(Cursors, AColourWithoutMenLosesItsCursorsForGood) {
    useArea({3, 5, 21, 13, 0});
    place(2, 5, 5, 4, 0);
    place(3, 15, 8, 1, 0);
    HOWMANY[4] = 0;
    dispallsquare();
    dispallcursor(7);
    EXPECT_EQ(cursor[2].visible, 0);
    EXPECT_EQ(cursor[2].rot, 0);
    EXPECT_EQ(cursor[3].visible, 1);
    EXPECT_EQ(cursor[3].rot, 4000);

    HOWMANY[4] = 50;  // men of that colour again: the cursor stays hidden
    std::memset(vgapages[0], UNTOUCHED, PAGESIZE);
    dispallsquare();
    cursor[3].rot = uint16_t(-4000);
    dispallcursor(8);
    EXPECT_EQ(cursor[2].visible, 0);
    EXPECT_EQ(cursor[2].rot, 0);
    expectCursorOnly({3, 5, 21, 13, 0}, 15, 8, firstTurn, 1);
}

TEST_F(Cursors, TheHigherCursorIsDrawnOverTheLower) {
    useArea({3, 5, 21, 13, 0});
    place(4, 10, 6, 0, uint16_t(-4000));
    place(9, 10, 6, 2, uint16_t(-4000));
    dispallsquare();
    dispallcursor(0);
    expectCursorOnly({3, 5, 21, 13, 0}, 10, 6, firstTurn, 2);
}

}  // namespace
}  // namespace zr
