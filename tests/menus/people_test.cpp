// The people panel: Space steps a colour through people, easy, normal and hard, painting its two
// columns in its colour with the level written down them; back to people, the screen is the one
// it was, pixel for pixel.
#include "ai/computer.h"
#include "menuplatform.h"
#include "menus/drawing.h"
#include "menus/mainmenu.h"
#include "menus/panels.h"
#include "platform/console.h"

namespace zr::test {
namespace {

class PeopleTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        set.tabwherecursor[0][0][0] = 1;
        set.tabwherecursor[1][1][0] = 2;
        setcadre(m);
    }
    std::vector<uint8_t> page2() const { return {vga.vgapages[2], vga.vgapages[2] + PAGESIZE}; }
    // Keys typed into the panel from position 0, then Tab.
    void run(int rights, std::initializer_list<int> spaces) {
        for (int i = 0; i < rights; i++) fake.right();
        fake.type(spaces);
        fake.type({KEYTAB});
        ASSERT_EQ(choixpeople(m), LEAVETAB);
    }
    // The pixels of a colour's two columns inside their outlines: how many in the colour's band
    // shades, and how many dark (the word's ink).
    std::pair<int, int> columnshades(int colour) const {
        int shades = 0, dark = 0;
        for (int k = 2 * colour; k < 2 * colour + 2; k++) {
            const int x = 11 * k + 2 * (k / 6) + 183;
            for (int y = 3; y <= 95; y++)
                for (int i = x + 1; i <= x + 10; i++) {
                    const uint8_t c = pixel(i, y);
                    shades += c >= 80 + 32 * colour && c < 96 + 32 * colour;
                    dark += c == MENUBACK;
                }
        }
        return {shades, dark};
    }
};

TEST_F(PeopleTest, SpaceStepsAColourThroughTheLevelsAndBackToTheSameScreen) {
    // The screen after a visit to the panel that changes nothing (the panel's outline drawn
    // over the end of the colour band).
    run(0, {});
    const std::vector<uint8_t> before = page2();
    struct Step {
        ComputerLevel level;
        int letters;  // of the word written down the first column
    };
    const Step steps[] = {{ComputerLevel::Easy, 4},
                          {ComputerLevel::Normal, 6},
                          {ComputerLevel::Hard, 4},
                          {ComputerLevel::Off, 0}};
    int rights = 5;  // the first column of colour 2
    for (const Step& s : steps) {
        SCOPED_TRACE(levelname(s.level));
        run(rights, {' '});
        rights = 0;
        EXPECT_EQ(st.computer.level[2], s.level);
        for (int colour : {0, 1, 3, 4, 5}) EXPECT_EQ(st.computer.level[colour], ComputerLevel::Off);
        const auto [shades, dark] = columnshades(2);
        if (s.level == ComputerLevel::Off) {
            EXPECT_EQ(shades, 0);
            EXPECT_EQ(dark, 2 * 10 * 93);
        } else {
            // Each glyph pixel drawn 2x2: the word's ink is all that is not the colour.
            EXPECT_EQ(shades + dark, 2 * 10 * 93);
            EXPECT_GT(dark, 4 * s.letters * 4);
            EXPECT_LT(dark, 4 * s.letters * 15);
        }
    }
    // Back to people, the highlight where it was left: the page as it was, but for the column
    // outline that is lit.
    fake.left();
    fake.left();
    fake.left();
    fake.left();
    fake.left();
    fake.type({KEYTAB});
    ASSERT_EQ(choixpeople(m), LEAVETAB);
    const std::vector<uint8_t> after = page2();
    int differ = 0;
    for (int i = 0; i < PAGESIZE; i++)
        if (after[i] != before[i] && differ++ < 5)
            ADD_FAILURE() << "pixel " << i % SCREENW << "," << i / SCREENW << ": " << int(after[i])
                          << " was " << int(before[i]);
    EXPECT_EQ(differ, 0);
}

TEST_F(PeopleTest, EitherColumnOfAColourAndPositionZeroGivingAllBack) {
    run(12, {' ', ' ', ' '});  // the last column: colour 5's second
    EXPECT_EQ(st.computer.level[5], ComputerLevel::Hard);
    fake.left();  // colour 5's first column
    fake.type({' '});
    for (int i = 0; i < 9; i++) fake.left();  // colour 0's second column
    fake.type({' ', ' '});
    fake.type({KEYTAB});
    ASSERT_EQ(choixpeople(m), LEAVETAB);
    EXPECT_EQ(st.computer.level[5], ComputerLevel::Off);
    EXPECT_EQ(st.computer.level[0], ComputerLevel::Normal);
    EXPECT_GT(columnshades(0).first, 0);

    fake.left();
    fake.left();  // position 0
    fake.type({' ', KEYTAB});
    ASSERT_EQ(choixpeople(m), LEAVETAB);
    EXPECT_FALSE(st.computer.any());
    EXPECT_EQ(columnshades(0), std::make_pair(0, 2 * 10 * 93));
}

TEST_F(PeopleTest, TheChoiceGivenAtTheStartIsShownInTheColumns) {
    ComputerChoice choice;
    choice.level[1] = ComputerLevel::Hard;
    choice.level[4] = ComputerLevel::Easy;
    m.draw().peoplelevels(choice);
    for (int colour = 0; colour < 6; colour++)
        EXPECT_EQ(columnshades(colour).first > 0, colour == 1 || colour == 4) << colour;
}

}  // namespace
}  // namespace zr::test
