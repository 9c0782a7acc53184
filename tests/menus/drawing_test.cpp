/*
 * Checks the menus' boxes, letters and map preview by drawing on page 2 and reading the pixels
 * back. Most tests count a colour over the whole page or compare every pixel, so a stray pixel
 * outside the shape fails as surely as a missing one. The drawing object shares the fixture's
 * screen and the battle's random source, so drawing a letter also moves that source on.
 */
#include "menus/drawing.h"

#include <array>
#include <set>

#include "menuplatform.h"
#include "sim/square.h"

namespace zr::test {
namespace {

class DrawingTest : public MenuTest {
protected:
    MenuDrawing d = m.draw();

    int countcolour(uint8_t c) const {
        int n = 0;
        for (int i = 0; i < PAGESIZE; i++) n += vga.vgapages[2][i] == c;
        return n;
    }
    // Returns a copy, so a picture taken before an erase or redraw can still be compared
    // afterwards.
    std::vector<uint8_t> page2() const { return {vga.vgapages[2], vga.vgapages[2] + PAGESIZE}; }
};

TEST_F(DrawingTest, BoxTakesCornersInAnyOrderAndDrawsOnlyTheOutline) {
    d.box(10, 20, 5, 8, 2);
    std::vector<uint8_t> reversed = page2();
    vga.erasepage(2);
    d.box(5, 8, 10, 20, 2);
    EXPECT_EQ(page2(), reversed);
    // Columns 5 to 10 and rows 8 to 20 give two sides of 6 and two of 13; the four corners are
    // counted twice, leaving 34 pixels.
    EXPECT_EQ(countcolour(2), 2 * 6 + 2 * 13 - 4);
    for (auto [x, y] : {std::pair{5, 8}, {10, 8}, {5, 20}, {10, 20}, {7, 8}, {10, 14}})
        EXPECT_EQ(pixel(x, y), 2) << x << "," << y;
    EXPECT_EQ(pixel(7, 14), 0);

    vga.erasepage(2);
    d.box(3, 4, 3, 9, 1);  // a box one pixel wide is a line
    EXPECT_EQ(countcolour(1), 6);
}

TEST_F(DrawingTest, FullboxFillsTopLeftFirstAndNothingOtherwise) {
    // Only the x corners are swapped here (10 before 5), which is enough for nothing to be drawn.
    d.fullbox(10, 10, 5, 20, 1);
    EXPECT_EQ(countcolour(1), 0);
    d.fullbox(5, 10, 10, 20, 1);
    EXPECT_EQ(countcolour(1), 6 * 11);
    EXPECT_EQ(pixel(5, 10), 1);
    EXPECT_EQ(pixel(10, 20), 1);
}

TEST_F(DrawingTest, LetterInksItsGlyphOverFreshNoiseFromTheBattlesRandomSource) {
    // Letter A of the key panel's first cell; the glyph sits one pixel in and two pixels down.
    const char* A[6] = {".#.", "#.#", "#.#", "###", "#.#", "#.#"};
    // Copied before the first letter uses the source, so that the end of the test can replay the
    // same noise.
    const Random start = battle->rng;
    d.displetter(2, 188, 1);
    EXPECT_NE(battle->rng.state, start.state);
    std::vector<uint8_t> first;
    int ink = 0;
    for (int r = 0; r < 10; r++)
        for (int k = 0; k < 5; k++) {
            uint8_t c = pixel(2 + k, 188 + r);
            first.push_back(c);
            // The range checks come first and keep the index inside A. For r = 2, k = 2 it reads
            // A[0][1], a '#', so pixel (4, 190) must be ink.
            bool inked = r >= 2 && r < 8 && k >= 1 && k < 4 && A[r - 2][k - 1] == '#';
            if (inked) {
                EXPECT_EQ(c, 3) << "row " << r << " column " << k;
                ink++;
            } else {
                EXPECT_TRUE(c >= 4 && c <= 6) << "row " << r << " column " << k << ": " << int(c);
            }
        }
    EXPECT_EQ(ink, 12);
    // Ink and noise are all non-zero, so exactly the 5 x 10 cell has been touched on an otherwise
    // blank page.
    EXPECT_EQ(countcolour(0), PAGESIZE - 50);
    const std::vector<uint8_t> afterFirst = page2();

    // Glyph 0 is noise alone; drawn again, the noise is new.
    d.displetter(2, 188, 0);
    std::vector<uint8_t> second;
    for (int r = 0; r < 10; r++)
        for (int k = 0; k < 5; k++) {
            uint8_t c = pixel(2 + k, 188 + r);
            second.push_back(c);
            EXPECT_TRUE(c >= 4 && c <= 6) << "row " << r << " column " << k << ": " << int(c);
        }
    EXPECT_NE(first, second);
    std::set<uint8_t> seen(second.begin(), second.end());
    EXPECT_EQ(seen.size(), 3u);  // all three noise colours over 50 pixels

    // The same random source draws the same noise: nothing else feeds it.
    Random again = start;
    // The replay overwrites all 50 pixels of the cell, so what glyph 0 left there does not matter.
    MenuDrawing{vga, again}.displetter(2, 188, 1);
    EXPECT_EQ(page2(), afterFirst);
}

TEST_F(DrawingTest, EveryLetterHasItsOwnShape) {
    std::set<std::array<uint8_t, 18>> shapes;
    for (int g = 0; g < 27; g++) {
        std::array<uint8_t, 18> s;
        // Each glyph takes 18 consecutive bytes, 3 columns by 6 rows, with 1 for ink.
        std::copy(&graphletter[g * 18], &graphletter[g * 18 + 18], s.begin());
        for (uint8_t b : s) EXPECT_LE(b, 1);
        shapes.insert(s);
    }
    EXPECT_EQ(shapes.size(), 27u);
}

// Squares numbered row by row, each with content colour 32 + (x + y) % 32.
void fillbattlefield(BattleState& s, int16_t w, int16_t h, uint8_t resol, int16_t xmin,
                     int16_t ymin) {
    s.sizex = w;
    s.sizey = h;
    s.resolution = resol;
    s.Xmin = xmin;
    s.Ymin = ymin;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) pokeall(32 + (x + y) % 32, y * w + x, s.bigtab);
}

TEST_F(DrawingTest, PreviewOfASmallBattlefieldFillsTheAreaWithBlocks) {
    fillbattlefield(*battle, 80, 50, 1, 0, 0);
    d.fullbox(0, 0, 319, 199, 7);
    d.dispchoose(*battle);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            bool inside = x >= 159 && x <= 318 && y >= 99 && y <= 198;
            // Each square covers 2 x 2 pixels: x = 161, y = 99 is square (1, 0), colour 33. The
            // background 7 lies outside the squares' colours 32 to 63, so an overrun shows.
            uint8_t want = inside ? 32 + ((x - 159) / 2 + (y - 99) / 2) % 32 : 7;
            ASSERT_EQ(pixel(x, y), want) << x << "," << y;
        }
}

TEST_F(DrawingTest, PreviewOfALargeBattlefieldIsOnePixelPerSquareCentred) {
    fillbattlefield(*battle, 100, 60, 0, 30, 20);
    d.fullbox(0, 0, 319, 199, 7);
    d.dispchoose(*battle);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            // Xmin 30 and Ymin 20 shift the picture from (159, 99) to (189, 119). The margin keeps
            // colour 7, since the preview does not clear around itself.
            bool inside = x >= 189 && x <= 288 && y >= 119 && y <= 178;
            uint8_t want = inside ? 32 + ((x - 189) + (y - 119)) % 32 : 7;
            ASSERT_EQ(pixel(x, y), want) << x << "," << y;
        }

    // Clearing covers the full 160 x 100 area, including the margin the preview left alone, and
    // nothing beyond it.
    d.cleardispchoose();
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            bool inside = x >= 159 && x <= 318 && y >= 99 && y <= 198;
            ASSERT_EQ(pixel(x, y), inside ? 0 : 7) << x << "," << y;
        }
}

}  // namespace
}  // namespace zr::test
