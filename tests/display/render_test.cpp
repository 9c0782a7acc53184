/*
 * Checks the drawing of squares and cursors against a second, simpler model of the page. A test
 * sets up a BattleState, draws into a page prefilled with a marker byte, and a helper works out
 * what should stand at each of the 64,000 pixels, so missing and stray pixels both fail. Squares
 * go down before cursors, since they must show through a cursor's transparent parts. The last test
 * also runs step, which turns and hides the cursors; drawbattle must leave the state alone.
 */
#include "display/render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/trig.h"
#include "platform/platform.h"
#include "sim/hash.h"
#include "sim/paths.h"
#include "sim/square.h"
#include "sim/state.h"
#include "sim/step.h"

namespace zr {
namespace {

// Cursor colours here run from 20 to 31 and the ground is 50, so in the cursor tests this byte can
// only be a pixel that nothing wrote.
constexpr uint8_t UNTOUCHED = 0xEE;

// Origin and size count squares, not pixels; resol 0 draws a square as 2x2 pixels, anything else
// as 4x4.
struct Area {
    int16_t xmin, ymin, sizex, sizey, resol;
};

std::vector<VectorPath> availablePaths() {
    std::vector<VectorPath> paths;
    for (VectorPath p : ALLPATHS)
        if (pathavailable(p)) paths.push_back(p);
    return paths;
}

class Drawing : public ::testing::Test {
protected:
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    BattleState& s = *battle;
    ALLIN16 (&field)[MAXSQUARES] = s.bigtab;
    std::vector<uint8_t> page = std::vector<uint8_t>(PAGESIZE, UNTOUCHED);

    void useArea(const Area& a) {
        s.Xmin = a.xmin, s.Ymin = a.ymin, s.sizex = a.sizex, s.sizey = a.sizey;
        s.resolution = uint8_t(a.resol);
    }
    void freshPage() { page.assign(PAGESIZE, UNTOUCHED); }

    // Every pixel of the page: the square's byte inside the area, untouched outside it.
    void expectSquaresDrawn(const Area& a, int pagemem) const {
        const int side = a.resol ? 4 : 2;
        int wrong = 0;
        for (int py = 0; py < SCREENH; ++py)
            for (int px = 0; px < SCREENW; ++px) {
                // Pixels left of or above the area come out negative: with xmin 7 and 4-pixel
                // squares, px 27 gives 6 - 7 = -1 and px 28 gives 0.
                const int x = px / side - a.xmin, y = py / side - a.ymin;
                const bool inside = x >= 0 && x < a.sizex && y >= 0 && y < a.sizey;
                const uint8_t want =
                    inside ? field[y * a.sizex + x].screendata[pagemem] : UNTOUCHED;
                // Mismatches are counted and reported once, as a check per pixel could print
                // 64,000 failures.
                wrong += page[size_t(py * SCREENW + px)] != want;
            }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(Drawing, EverySquareFillsItsOwnPixelsAtBothResolutionsAndAnyOriginOnEveryPath) {
    const Area areas[] = {
        {0, 0, 160, 100, 0}, {0, 0, 80, 50, 1}, {3, 5, 21, 13, 0}, {4, 6, 20, 12, 0},
        {1, 1, 3, 3, 0},     {7, 4, 9, 11, 1},  {8, 3, 10, 10, 1}, {0, 0, 159, 99, 0},
    };
    // Neighbouring squares differ by 13 and neighbouring bytes of a square by 71, so a slip of
    // either kind shows: square 0 holds 1, 72, 143, 214 and square 1 holds 14, 85, 156, 227.
    for (int k = 0; k < MAXSQUARES; ++k)
        for (int b = 0; b < 4; ++b) field[k].screendata[b] = uint8_t(k * 13 + b * 71 + 1);
    for (VectorPath path : availablePaths())
        for (const Area& a : areas)
            for (int pagemem : {1, 3}) {
                SCOPED_TRACE(::testing::Message() << pathname(path) << " " << a.sizex << "x"
                                                  << a.sizey << " at " << a.xmin << "," << a.ymin
                                                  << " res " << a.resol << " byte " << pagemem);
                freshPage();
                dispevery(path, page.data(), a.xmin, a.ymin, a.sizex, a.sizey, a.resol,
                          int16_t(pagemem), field);
                expectSquaresDrawn(a, pagemem);
            }
}

TEST_F(Drawing, AllSquaresShowTheContentByte) {
    useArea({35, 20, 10, 10, 1});
    for (int k = 0; k < 100; ++k) {
        const uint8_t square[4] = {0x00, uint8_t(0x2A + k % 3), 0x00, 0x2A};
        std::memcpy(field[k].screendata, square, 4);
    }
    dispallsquare(s, page.data());
    EXPECT_EQ(page[80 * SCREENW + 140], 0x2A);
    EXPECT_EQ(page[83 * SCREENW + 147], 0x2B);  // square (1, 0)
    expectSquaresDrawn({35, 20, 10, 10, 1}, 1);
}

TEST_F(Drawing, AnAreaOffTheScreenDrawsNothing) {
    for (VectorPath path : availablePaths()) {
        SCOPED_TRACE(pathname(path));
        // 100 + 61 is one column past the 160 that fit at 2x2, and 40 + 11 one row past the 50
        // that fit at 4x4. The third area fits the screen; there the byte index 16 is what must
        // stop the drawing.
        dispevery(path, page.data(), 100, 0, 61, 10, 0, 1, field);
        dispevery(path, page.data(), 0, 40, 10, 11, 1, 1, field);
        dispevery(path, page.data(), 0, 0, 10, 10, 0, 16, field);
        for (int i = 0; i < PAGESIZE; ++i) ASSERT_EQ(page[size_t(i)], UNTOUCHED);
    }
}

// The three dots of a cursor as the pattern holds them, b down and a across; r ring, i centre.
using Pattern = const char* [12];
// At rot 0 the first dot sits right of the middle, its centre on columns 9 and 10, rows 6 and 7;
// the other two follow at a third and two thirds of a turn.
Pattern turnZero = {
    "............", "............", ".....rr.....", "....riir....", "....riir....", ".....rr..rr.",
    "........riir", "........riir", ".....rr..rr.", "....riir....", "....riir....", ".....rr.....",
};
// 4000 of 65536 is about 22 degrees. Sines grow down the page, so the centre of the right-hand dot
// now starts at row 7 instead of row 6.
Pattern turn4000 = {
    "............", "............", "......rr....", ".....riir...", ".....riir...", "......rr....",
    ".........rr.", "...rr...riir", "..riir..riir", "..riir...rr.", "...rr.......", "............",
};

class Cursors : public Drawing {
protected:
    void SetUp() override {
        for (int k = 0; k < 6; ++k) s.HOWMANY[k] = 10;
        for (int k = 0; k < MAXSQUARES; ++k) field[k].screendata[1] = 50;
    }
    void place(int n, int x, int y, int colour, uint16_t rot) {
        CURSOR& c = s.cursor[n];
        c.x = int16_t(x), c.y = int16_t(y);
        c.color = uint8_t(colour);
        c.rot = rot;
        c.visible = 1;
    }
    // The page after the squares and one cursor: its pattern where units fall on the battlefield,
    // the squares under its transparent units, nothing at all off the battlefield.
    void expectCursorOnly(const Area& a, int cx, int cy, const Pattern& p, int colour) const {
        // A unit is half a square at both resolutions, so the same 12x12 pattern serves both.
        const int unit = a.resol ? 2 : 1;
        // Puts cell 6 of the pattern on the first unit of the cursor's square. With xmin 3 and cx
        // 10 the square begins at unit 26 and the pattern at unit 20.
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
                        // Ring, then centre: colour 3 gives 26 and 27.
                        want = uint8_t(20 + 2 * colour + (p[pb][pa] == 'i'));
                        ++drawn;
                    }
                }
                wrong += page[size_t(py * SCREENW + px)] != want;
            }
        EXPECT_EQ(wrong, 0);
        // Guards against passing on a pattern that was clipped away entirely.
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
        {high, 10, 6, 0, turnZero},     {high, 10, 6, 4000, turn4000}, {high, 1, 1, 0, turnZero},
        {high, 19, 11, 4000, turn4000}, {low, 9, 5, 0, turnZero},      {low, 1, 1, 4000, turn4000},
        {low, 18, 9, 0, turnZero},      {high, 0, 0, 4000, turn4000},
    };
    // Cursors near an edge lose part of the pattern: at (0, 0) in the high area it begins at unit
    // (0, 4) while the battlefield begins at (6, 10), so just the lower right 6x6 cells remain.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "res " << c.area.resol << " cursor " << c.x << ","
                                          << c.y << " rot " << c.rot);
        useArea(c.area);
        freshPage();
        dispallsquare(s, page.data());
        place(5, c.x, c.y, 3, c.rot);
        disponecursor(s, s.cursor[5], page.data());
        expectCursorOnly(c.area, c.x, c.y, c.pattern, 3);
        EXPECT_EQ(s.cursor[5].rot, c.rot) << "the dots turn in the step, not in the drawing";
    }
}

// At every turn the page shows the three dots as a pattern holds them when each dot is laid over
// the ones before: the drawing may write them straight to the page only because they never meet.
TEST_F(Cursors, EveryTurnOfTheDotsShowsThePatternOfItsThreeDots) {
    const Area area{3, 5, 21, 13, 0};
    // The counter is an int because a uint16_t would wrap to 0 and never reach 65536.
    for (int rot = 0; rot < 65536; rot += 64) {
        char rows[12][13];
        for (auto& r : rows) std::snprintf(r, sizeof r, "%s", "............");
        uint16_t teta = uint16_t(rot);
        // 21845 is a third of 65536, rounded down, and the sum wraps at a full turn.
        for (int dot = 0; dot < 3; ++dot, teta = uint16_t(teta + 21845)) {
            // Division truncates towards zero, so the offsets lie between -3 and 3. With cells
            // from -1 to 2 around that, a dot stays within columns 2 to 11 of the 12.
            const int px = 6 + cosinus(int16_t(teta)) / 17000;
            const int py = 6 + sinus(int16_t(teta)) / 17000;
            for (int b = -1; b <= 2; ++b)
                for (int a = -1; a <= 2; ++a) {
                    const bool centre = a >= 0 && a <= 1 && b >= 0 && b <= 1;
                    const bool corner = (a == -1 || a == 2) && (b == -1 || b == 2);
                    if (!corner) rows[py + b][px + a] = centre ? 'i' : 'r';
                }
        }
        const Pattern pattern = {rows[0], rows[1], rows[2], rows[3], rows[4],  rows[5],
                                 rows[6], rows[7], rows[8], rows[9], rows[10], rows[11]};
        SCOPED_TRACE(::testing::Message() << "rot " << rot);
        useArea(area);
        freshPage();
        dispallsquare(s, page.data());
        place(5, 10, 6, 2, uint16_t(rot));
        disponecursor(s, s.cursor[5], page.data());
        expectCursorOnly(area, 10, 6, pattern, 2);
        if (HasFailure()) return;
    }
}

TEST_F(Cursors, EachCursorIsDrawnFromAnEmptyPattern) {
    useArea({7, 4, 20, 11, 1});
    place(0, 3, 3, 0, 4000);
    place(1, 15, 7, 1, 12345);
    dispallsquare(s, page.data());
    dispallcursor(s, page.data());
    // The second cursor alone, drawn again over fresh squares: no unit of the first one with it.
    freshPage();
    dispallsquare(s, page.data());
    s.cursor[1].rot = 0;
    disponecursor(s, s.cursor[1], page.data());
    expectCursorOnly({7, 4, 20, 11, 1}, 15, 7, turnZero, 1);
}

TEST_F(Cursors, TheHigherCursorIsDrawnOverTheLower) {
    useArea({3, 5, 21, 13, 0});
    // Same square and same turn, so the dots coincide, and a unit of cursor 4 left showing would
    // be 20 or 21 where 24 or 25 is expected.
    place(4, 10, 6, 0, 0);
    place(9, 10, 6, 2, 0);
    dispallsquare(s, page.data());
    dispallcursor(s, page.data());
    expectCursorOnly({3, 5, 21, 13, 0}, 10, 6, turnZero, 2);
}

// The drawing shows the cursors as the last step left them, judges nothing and changes nothing:
// a visible cursor is drawn even once its colour has no men, a hidden one is not.
TEST_F(Cursors, DrawingABattleShowsItAsItStandsAndChangesNothing) {
    const Area area{3, 5, 21, 13, 0};
    useArea(area);
    for (int k = 0; k < MAXSQUARES; ++k) field[k].gradient[2] = uint16_t(k);
    place(2, 5, 5, 4, 0);
    s.HOWMANY[4] = 0;
    place(6, 15, 8, 1, 0);
    s.cursor[6].visible = 0;
    s.rng.state = 777;
    const uint64_t before = statehash(s);
    const auto copy = std::make_unique<BattleState>(s);

    drawbattle(s, page.data());
    EXPECT_EQ(statehash(s), before);
    // Compares the table itself, so this check holds whatever statehash takes in.
    EXPECT_EQ(std::memcmp(s.bigtab, copy->bigtab, sizeof s.bigtab), 0);
    expectCursorOnly(area, 5, 5, turnZero, 4);
}

// A small walled battlefield for the step: ground inside, and two men of colour 1.
void walledField(BattleState& s, const Area& a) {
    s.Xmin = a.xmin, s.Ymin = a.ymin, s.sizex = a.sizex, s.sizey = a.sizey;
    s.resolution = uint8_t(a.resol);
    for (int16_t y = 0; y < a.sizey; ++y)
        for (int16_t x = 0; x < a.sizex; ++x) {
            const bool border = x == 0 || y == 0 || x == a.sizex - 1 || y == a.sizey - 1;
            pokeall(border ? 32 : 50, s.square(x, y), s.bigtab);
        }
    // The men come after the loop, since pokeall would overwrite them. 8191 is all 13 health bits
    // set.
    putman(10, 6, a.sizex, 1, 8191, s.bigtab);
    putman(11, 6, a.sizex, 1, 8191, s.bigtab);
}

// The page of a battle drawn with only the cursors named visible.
std::vector<uint8_t> squaresAndCursors(const BattleState& s, std::initializer_list<int> shown) {
    // Call this after step: it draws s as it now stands, so whatever the step moved is on both
    // pages.
    std::vector<uint8_t> ref(PAGESIZE, UNTOUCHED);
    dispallsquare(s, ref.data());
    for (int n : shown) disponecursor(s, s.cursor[n], ref.data());
    return ref;
}

TEST_F(Cursors, TheStepTurnsTheDotsAndAColourWithoutMenLosesItsCursorsForGood) {
    const Area area{3, 5, 21, 13, 0};
    walledField(s, area);
    place(2, 5, 5, 4, 0);  // colour 4 has no men
    place(3, 15, 8, 1, 0);
    s.cursor[2].actif = s.cursor[3].actif = 1;

    // HOWMANY still holds the 10 from SetUp for colour 4, so hiding cursor 2 takes a fresh count
    // of the men on the field.
    step(s, FrameInputs{});
    EXPECT_EQ(s.cursor[2].visible, 0);
    EXPECT_EQ(s.cursor[2].rot, 0);
    EXPECT_EQ(s.cursor[3].visible, 1);
    EXPECT_EQ(s.cursor[3].rot, 4000);
    drawbattle(s, page.data());
    EXPECT_EQ(page, squaresAndCursors(s, {3}));
    // Rules out a match that comes from cursor 3 drawing nothing at all.
    EXPECT_NE(page, squaresAndCursors(s, {}));

    // Men of that colour again: the cursor stays hidden.
    putman(6, 6, area.sizex, 4, 8191, s.bigtab);
    step(s, FrameInputs{});
    EXPECT_EQ(s.stillhowmany(4), 1);
    EXPECT_EQ(s.cursor[2].visible, 0);
    EXPECT_EQ(s.cursor[2].rot, 0);
    EXPECT_EQ(s.cursor[3].rot, 8000);
    freshPage();
    drawbattle(s, page.data());
    EXPECT_EQ(page, squaresAndCursors(s, {3}));
}

}  // namespace
}  // namespace zr
