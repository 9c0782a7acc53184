#include "menus/panels.h"

#include "menuplatform.h"
#include "menus/drawing.h"
#include "menus/mapchoice.h"
#include "platform/console.h"

namespace zr::test {
namespace {

using PanelTest = MenuTest;

// The place whose box is lit, from the top edge of each place box (boxes share only their
// vertical lines); {-1, -1} when none or several are.
std::pair<int, int> litplace(const Screen& vga) {
    std::pair<int, int> found{-1, -1};
    int n = 0;
    for (int r = 0; r < 6; r++)
        for (int k = 0; k < 24; k++)
            if (pixel(vga, 6 * k + 2 * (k / 4) + 5, 13 * r + 20) == 1) {
                found = {r, k};
                n++;
            }
    return n == 1 ? found : std::pair{-1, -1};
}

int litpeople(const Screen& vga) {
    int found = pixel(vga, 170, 1) == 1 ? 0 : -1;
    for (int k = 0; k < 12; k++)
        if (pixel(vga, 11 * k + 2 * (k / 6) + 188, 2) == 1) found = found == -1 ? k + 1 : -2;
    return found;
}

int litkeyletter(const Screen& vga) {
    int found = -1;
    for (int k = 0; k < 26; k++)
        if (pixel(vga, 6 * k + 4, 198) == 1) found = found == -1 ? k : -2;
    return found;
}

// Whether the letter cell at (x, y) shows glyph g: its ink and nothing else in colour 3.
bool showsglyph(const Screen& vga, int x, int y, int g) {
    for (int r = 0; r < 10; r++)
        for (int k = 0; k < 5; k++) {
            bool ink =
                r >= 2 && r < 8 && k >= 1 && k < 4 && graphletter[g * 18 + (r - 2) * 3 + k - 1];
            if ((pixel(vga, x + k, y + r) == 3) != ink) return false;
        }
    return true;
}

class CursorPanelTest : public PanelTest {
protected:
    // The highlight starts where the menus' state holds it; the arrows bring it back to team row
    // 0, column 0.
    void SetUp() override {
        PanelTest::SetUp();
        st.curx = 7, st.cury = 3;
        fake.beforeRead = [this] {
            if (!fake.codes.empty()) return;
            auto [r, k] = test::litplace(vga);
            ASSERT_GE(r, 0);
            for (int i = 0; i < r; i++) fake.up();
            for (int i = 0; i < k; i++) fake.left();
            fake.type({9});
            fake.beforeRead = nullptr;
        };
        ASSERT_EQ(choixcurseur(m), LEAVETAB);
        ASSERT_EQ(test::litplace(vga), std::pair(-1, -1));
        ASSERT_EQ(st.curx, 0);
        ASSERT_EQ(st.cury, 0);
    }
    bool placeshows(int r, int g, int s, int glyph) const {
        return showsglyph(vga, 26 * g + 6 * s + 3, 13 * r + 21, glyph);
    }
    std::pair<int, int> litplace() const { return test::litplace(vga); }
};

TEST_F(CursorPanelTest, LetterPlacesTheCursorOnceOnly) {
    fake.type({'b'});
    fake.right();
    fake.right();
    fake.type({'B', 9});
    EXPECT_EQ(choixcurseur(m), LEAVETAB);
    EXPECT_EQ(set.tabwherecursor[0][0][0], 0);
    EXPECT_EQ(set.tabwherecursor[0][0][2], 2);
    EXPECT_TRUE(placeshows(0, 0, 0, 0));
    EXPECT_TRUE(placeshows(0, 0, 2, 2));

    // Typed into a place that holds another cursor, a letter drives that cursor out.
    fake.type({'e', 9});
    EXPECT_EQ(choixcurseur(m), LEAVETAB);
    EXPECT_EQ(set.tabwherecursor[0][0][2], 5);
    for (auto& team : set.tabwherecursor)
        for (auto& colour : team)
            for (uint8_t v : colour) EXPECT_NE(v, 2);

    fake.type({' ', 9});
    EXPECT_EQ(choixcurseur(m), LEAVETAB);
    EXPECT_EQ(set.tabwherecursor[0][0][2], 0);
    EXPECT_TRUE(placeshows(0, 0, 2, 0));
}

TEST_F(CursorPanelTest, FirstLetterDrawnInItsCell) {
    fake.type({'b', 9});
    EXPECT_EQ(choixcurseur(m), LEAVETAB);
    EXPECT_EQ(set.tabwherecursor[0][0][0], 2);
    EXPECT_TRUE(placeshows(0, 0, 0, 2));  // the cell at (3, 21)
    EXPECT_EQ(pixel(4, 23), 3);
}

TEST_F(CursorPanelTest, ArrowsWrapAroundTheGrid) {
    fake.up();    // above row 0 is row 5
    fake.left();  // left of column 0 is colour group 5, slot 3
    fake.type({'c'});
    fake.right();  // right of column 23 is column 0
    fake.type({'d'});
    fake.down();  // below row 5 is row 0
    fake.type({'e', 9});
    EXPECT_EQ(choixcurseur(m), LEAVETAB);
    EXPECT_EQ(set.tabwherecursor[5][5][3], 3);
    // Colour 0 moved to row 0 with cursor E, taking D out of row 5.
    EXPECT_EQ(set.tabwherecursor[5][0][0], 0);
    EXPECT_EQ(set.tabwherecursor[0][0][0], 5);
}

TEST_F(CursorPanelTest, HighlightFollowsTheArrows) {
    std::vector<std::pair<int, int>> seen;
    fake.beforeRead = [&] { seen.push_back(litplace()); };
    fake.up();
    fake.left();
    fake.right();
    fake.type({9});
    EXPECT_EQ(choixcurseur(m), LEAVETAB);
    // One look per read: before each code of the arrows and before Tab.
    const std::vector<std::pair<int, int>> want = {{0, 0},  {0, 0},  {5, 0}, {5, 0},
                                                   {5, 23}, {5, 23}, {5, 0}};
    EXPECT_EQ(seen, want);
}

TEST_F(CursorPanelTest, ColourGroupBelongsToOneTeamRow) {
    set.tabwherecursor[1][3][0] = 5;
    set.tabwherecursor[1][3][2] = 6;
    set.tabwherecursor[1][2][0] = 7;  // another colour of that row: kept
    set.tabwherecursor[4][4][1] = 8;  // another colour of the target row: kept
    set.tabwherecursor[4][3][3] = 9;  // the same colour in the target row: kept
    for (int i = 0; i < 4; i++) fake.down();
    for (int i = 0; i < 12; i++) fake.right();  // colour group 3, slot 0
    fake.type({'x', 9});
    EXPECT_EQ(choixcurseur(m), LEAVETAB);
    EXPECT_EQ(set.tabwherecursor[4][3][0], 24);
    EXPECT_EQ(set.tabwherecursor[1][3][0], 0);
    EXPECT_EQ(set.tabwherecursor[1][3][2], 0);
    EXPECT_TRUE(placeshows(1, 3, 0, 0));
    EXPECT_TRUE(placeshows(1, 3, 2, 0));
    EXPECT_EQ(set.tabwherecursor[1][2][0], 7);
    EXPECT_EQ(set.tabwherecursor[4][4][1], 8);
    EXPECT_EQ(set.tabwherecursor[4][3][3], 9);
}

// Every panel answers Tab, Enter and Escape alike, and lights its outline only while it runs.
TEST_F(PanelTest, PanelsLeaveOnTabEnterAndEscape) {
    struct Panel {
        const char* name;
        int16_t (*run)(Menus&);
        int index;
    };
    const Panel panels[] = {{"cursor", choixcurseur, 0},
                            {"people", choixpeople, 1},
                            {"map", choixtableau, 2},
                            {"key", choixclavier, 3}};
    const std::pair<int, int16_t> leaves[] = {
        {KEYTAB, LEAVETAB}, {KEYENTER, LEAVEPLAY}, {KEYESCAPE, LEAVEQUIT}};
    for (const Panel& p : panels) {
        for (auto [code, result] : leaves) {
            SCOPED_TRACE(std::string(p.name) + " panel, code " + std::to_string(code));
            int lit = -1;
            fake.beforeRead = [&] { lit = activepanel(); };
            // Keys without a meaning change nothing before the one that leaves.
            fake.type({'1', 0, 59, code});
            EXPECT_EQ(p.run(m), result);
            EXPECT_EQ(lit, p.index);
            EXPECT_EQ(activepanel(), -1);
            for (auto& team : set.tabwherecursor)
                for (auto& colour : team)
                    for (uint8_t v : colour) EXPECT_EQ(v, 0);
        }
    }
}

TEST_F(PanelTest, PeoplePositionWrapsAtBothEnds) {
    std::vector<int> seen;
    fake.beforeRead = [&] {
        int at = litpeople(vga);
        seen.push_back(at);
        if (seen.size() == 1) {  // bring the highlight to position 0 first
            for (int i = 0; i < at; i++) fake.left();
            fake.left();   // 0 -> 12
            fake.up();     // only redraws
            fake.right();  // 12 -> 0
            fake.type({9});
        }
    };
    EXPECT_EQ(choixpeople(m), LEAVETAB);
    ASSERT_GE(seen.size(), 7u);
    const std::vector<int> tail(seen.end() - 6, seen.end());
    EXPECT_EQ(tail, (std::vector<int>{0, 12, 12, 12, 12, 0}));
    EXPECT_EQ(litpeople(vga), -1);
}

TEST_F(PanelTest, KeyPanelLettersAndArrowsChooseTheCursor) {
    std::vector<int> seen;
    fake.beforeRead = [&] { seen.push_back(litkeyletter(vga)); };
    fake.type({'z'});
    fake.right();
    fake.type({'C'});
    fake.left();
    fake.type({9});
    EXPECT_EQ(choixclavier(m), LEAVETAB);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[1], 25);
    EXPECT_EQ(seen[3], 0);
    EXPECT_EQ(seen[4], 2);
    EXPECT_EQ(seen[6], 1);
}

TEST_F(PanelTest, SpaceCapturesFiveKeysInTheOrderOfTheCross) {
    set.tabkeycursor[3] = {1, 2, 3, 4, 5};
    const uint8_t held = 0x80;
    // 17 is held over several waits: the next box stays lit until it goes up.
    fake.scans = {{17}, {},          {},   {17 | held}, {32}, {32 | held},
                  {31}, {31 | held}, {30}, {30 | held}, {57}};
    std::vector<int> litwhilewaiting;
    fake.beforeIdle = [&] {
        // Up, right, down, left on a stretch of outline of their own; the centre shares every
        // line with a neighbour, so it is the top line when the up box is not lit.
        const int probe[4][2] = {{79, 99}, {130, 128}, {79, 186}, {27, 128}};
        int found = -1;
        for (int b = 0; b < 4; b++)
            if (pixel(probe[b][0], probe[b][1]) == 1) found = found == -1 ? b : -2;
        if (found == -1 && pixel(79, 128) == 1) found = 4;
        litwhilewaiting.push_back(found);
    };
    fake.type({'d', ' '});
    // Strokes waiting when the capture began were dropped with them: Tab comes afterwards.
    fake.beforeRead = [&] {
        if (fake.codes.empty()) fake.type({9});
    };
    EXPECT_EQ(choixclavier(m), LEAVETAB);
    EXPECT_EQ(set.tabkeycursor[3].up, 17);
    EXPECT_EQ(set.tabkeycursor[3].right, 32);
    EXPECT_EQ(set.tabkeycursor[3].down, 31);
    EXPECT_EQ(set.tabkeycursor[3].left, 30);
    EXPECT_EQ(set.tabkeycursor[3].shift, 57);
    EXPECT_EQ(fake.delays, std::vector<int>{250});
    EXPECT_FALSE(fake.handler);  // scan mode left
    EXPECT_FALSE(keys.inscanmode);
    EXPECT_TRUE(fake.scans.empty());
    // Boxes up, right, down, left, centre in turn; each stays lit while the previous key is
    // still down.
    EXPECT_EQ(litwhilewaiting, (std::vector<int>{0, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(litkeyletter(vga), -1);
}

}  // namespace
}  // namespace zr::test
