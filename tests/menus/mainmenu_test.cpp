#include "menus/mainmenu.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "menuplatform.h"
#include "menus/drawing.h"

namespace zr::test {
namespace {

using MainMenuTest = MenuTest;

TEST_F(MainMenuTest, SetcadreDrawsTheLayoutWithThePlacedCursors) {
    set.tabwherecursor[2][4][1] = 7;  // G
    m.draw().fullbox(0, 0, 319, 199, 9);
    setcadre(m);

    // Panel outlines and items in colour 2, letter ink in colour 3.
    const int lines[][2] = {{0, 0},    {158, 50},  {319, 98}, {0, 199},  {250, 199},
                            {1, 19},   {27, 32},   {2, 20},   {8, 31},   {159, 1},
                            {182, 97}, {250, 50},  {194, 96}, {1, 187},  {157, 198},
                            {53, 99},  {105, 186}, {1, 128},  {157, 157}};
    for (auto [x, y] : lines) EXPECT_EQ(pixel(x, y), 2) << x << "," << y;
    // Only row 2, group 4, slot 1 shows a letter in the grid; the key row shows A..Z.
    for (int r = 0; r < 6; r++)
        for (int k = 0; k < 24; k++) {
            int x = 26 * (k / 4) + 6 * (k % 4) + 3, y = 13 * r + 21;
            int ink = 0;
            for (int dy = 0; dy < 10; dy++)
                for (int dx = 0; dx < 5; dx++) ink += pixel(x + dx, y + dy) == 3;
            EXPECT_EQ(ink, r == 2 && k == 17 ? 9 : 0) << "row " << r << " column " << k;
        }
    // G's top row .## in the cell at (113, 47).
    EXPECT_NE(pixel(114, 49), 3);
    EXPECT_EQ(pixel(115, 49), 3);
    EXPECT_EQ(pixel(116, 49), 3);
    for (int k = 0; k < 26; k++) {
        int ink = 0;
        for (int dy = 0; dy < 10; dy++)
            for (int dx = 0; dx < 5; dx++) ink += pixel(6 * k + 2 + dx, 188 + dy) == 3;
        int want = 0;
        for (int i = 0; i < 18; i++) want += graphletter[(k + 1) * 18 + i];
        EXPECT_EQ(ink, want) << "letter " << char('A' + k);
    }
    // The colour band: bright halves of the six ramps, ramp 0 at its left edge.
    for (int y = 1; y <= 18; y++) {
        EXPECT_TRUE(pixel(1, y) >= 80 && pixel(1, y) <= 95) << int(pixel(1, y));
        uint8_t right = pixel(158, y);
        EXPECT_TRUE((right >= 240) || (right >= 80 && right <= 95)) << int(right);
        for (int x = 1; x <= 158; x++) EXPECT_EQ((pixel(x, y) - 64) % 32 >= 16, true);
    }
    // Inside the boxes nothing is drawn.
    EXPECT_EQ(pixel(79, 110), 9);
    EXPECT_EQ(pixel(188, 50), 9);
}

// The main menu runs one panel at a time; the test drives it through this hook, which sees the
// lit panel before every read.
struct Driver {
    MenuPlatform& fake;
    const Screen& vga;
    std::vector<int> panels;        // the lit panel at each read with no code pending
    std::function<void(int)> next;  // queues the codes for the lit panel
    void install() {
        fake.beforeRead = [this] {
            if (!fake.codes.empty()) return;
            panels.push_back(activepanel(vga));
            next(panels.back());
        };
    }
};

TEST_F(MainMenuTest, TabPassesTheKeyboardRoundAndEscapeLeaves) {
    set.tabwherecursor[0][0][0] = 1;
    set.tabwherecursor[3][1][0] = 2;
    Driver d{fake, vga, {}, nullptr};
    d.next = [&](int) { fake.type({d.panels.size() <= 4 ? 9 : 27}); };
    d.install();
    EXPECT_EQ(choixduroi(m), LEAVEQUIT);
    ASSERT_EQ(d.panels.size(), 5u);
    for (int i = 1; i < 5; i++) EXPECT_EQ(d.panels[i], (d.panels[0] + i) % 4) << i;
    EXPECT_EQ(readfile("zrset.dat").size(), 276u);
    EXPECT_EQ(readfile("zrset.dat")[0], 1);

    // The menu resumes in the panel it was left in.
    int left = d.panels.back();
    d.panels.clear();
    d.next = [&](int) { fake.type({13}); };
    EXPECT_EQ(choixduroi(m), LEAVEPLAY);
    ASSERT_EQ(d.panels.size(), 1u);
    EXPECT_EQ(d.panels[0], left);
    EXPECT_EQ(st.caseencours, left);
}

// The kind of a menu pixel a player tells apart: the letters' noise and a colour's shades each
// count as one, whatever the random draw.
int pixelkind(uint8_t c) {
    if (c >= MENUNOISE && c < MENUNOISE + 3) return -1;
    if (c >= 80 && (c - 64) % 32 >= 16) return -2 - (c - 80) / 32;
    return c;
}

// Another machine draws the screen from the menu state alone: at every key the panels wait for,
// the screen drawn whole from a copy of the state (on a screen and battle of its own, with
// random states of its own) is the screen the menus drew step by step; pixel for pixel until the
// menus draw noise again (here a colour given to the computer), and then but for the noise.
TEST_F(MainMenuTest, TheStateAloneDrawsTheSameScreen) {
    set.tabwherecursor[0][0][0] = 1;
    set.tabwherecursor[3][1][0] = 2;
    st.computer.level[4] = ComputerLevel::Hard;
    battle->rng.state = 977;
    setcadre(m);
    m.draw().peoplelevels(st.computer);
    const ComputerChoice first = st.computer;
    // Arrows in the cursor panel, a colour to the computer, a map step, a key cursor chosen.
    const std::vector<std::vector<int>> keys = {
        {0, 77, 0, 80, 9}, {0, 77, 0, 77, 32, 9}, {0, 72, 9}, {0, 77, 0, 77, 9}, {27}};
    size_t turn = 0;
    int exact = 0, compared = 0;
    auto other = std::make_unique<Screen>();
    auto otherbattle = std::make_unique<BattleState>();
    Palettes otherpal;
    KeyTables otherkeys;
    int reading = -1;  // the code the last read took
    fake.beforeRead = [&] {
        // An arrow is two codes, and a panel may unlight its highlight between them: the screen
        // is compared between whole keys.
        const bool between = reading == 0;
        if (fake.codes.empty() && turn < keys.size())
            fake.codes.insert(fake.codes.end(), keys[turn].begin(), keys[turn].end()), turn++;
        reading = fake.codes.empty() ? -1 : fake.codes.front();
        if (between) return;
        MenuState copy;
        copy.set = st.set;
        copy.curx = st.curx, copy.cury = st.cury, copy.peoplex = st.peoplex, copy.keyx = st.keyx;
        copy.computer = st.computer;
        copy.caseencours = st.caseencours;
        copy.noise = st.noise, copy.band = st.band;
        otherbattle->rng.state = 5;
        Menus o{copy, *other, otherpal, *otherbattle, otherkeys};
        other->setpage(2);
        other->erasepage(2);
        redrawsetup(o);
        const uint8_t* a = vga.page(2);
        const uint8_t* b = other->page(2);
        if (st.computer == first) {
            EXPECT_EQ(std::memcmp(a, b, PAGESIZE), 0) << "panel " << int(st.caseencours);
            exact++;
        }
        int differ = 0;
        for (int i = 0; i < PAGESIZE; i++) differ += pixelkind(a[i]) != pixelkind(b[i]);
        EXPECT_EQ(differ, 0) << "panel " << int(st.caseencours) << " at read " << compared;
        compared++;
    };
    EXPECT_EQ(choixduroi(m), LEAVEQUIT);
    EXPECT_EQ(turn, keys.size());
    EXPECT_GE(exact, 5);
    EXPECT_GE(compared, 12);
}

TEST_F(MainMenuTest, EscapeFromTheMapPanelSavesAndLeaves) {
    set.tabwherecursor[0][0][0] = 1;
    set.tabwherecursor[3][1][0] = 2;
    set.chosentab = 0;
    Driver d{fake, vga, {}, nullptr};
    d.next = [&](int panel) { fake.type({panel == MAPPANEL ? 27 : 9}); };
    d.install();
    EXPECT_EQ(choixduroi(m), LEAVEQUIT);
    EXPECT_EQ(d.panels.back(), MAPPANEL);
    std::vector<uint8_t> file = readfile("zrset.dat");
    ASSERT_EQ(file.size(), 276u);
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(file[3 * 24 + 4], 2);
}

TEST_F(MainMenuTest, LeavingNeedsTwoTeamRows) {
    // A and B in team row 2 only: Escape and Enter are refused in the same panel, with no file
    // written. Then B moves to row 5, and Enter plays with exactly A and B.
    set.tabwherecursor[2][0][0] = 1;
    set.tabwherecursor[2][1][0] = 2;
    for (CURSOR& c : battle->cursor) c.select = c.actif = c.visible = 1;
    Driver d{fake, vga, {}, nullptr};
    d.next = [&](int) {
        switch (d.panels.size()) {
            case 1:
                fake.type({27});
                break;
            case 2:
                fake.type({13});
                break;
            default:
                EXPECT_FALSE(std::filesystem::exists("zrset.dat"));
                set.tabwherecursor[2][1][0] = 0;
                set.tabwherecursor[5][1][0] = 2;
                fake.type({13});
        }
    };
    d.install();
    EXPECT_EQ(choixduroi(m), LEAVEPLAY);
    ASSERT_EQ(d.panels.size(), 3u);
    EXPECT_EQ(d.panels[1], d.panels[0]);
    EXPECT_EQ(d.panels[2], d.panels[0]);
    EXPECT_EQ(readfile("zrset.dat")[5 * 24 + 4], 2);
    for (int i = 0; i < 26; i++) {
        uint8_t want = i < 2;
        EXPECT_EQ(battle->cursor[i].select, want) << i;
        EXPECT_EQ(battle->cursor[i].actif, want) << i;
        EXPECT_EQ(battle->cursor[i].visible, want) << i;
    }
    EXPECT_EQ(battle->cursor[1].team, 5);
}

TEST_F(MainMenuTest, UnwritableSettingsDoNotHoldTheMenu) {
    set.tabwherecursor[0][0][0] = 1;
    set.tabwherecursor[1][1][0] = 2;
    std::filesystem::create_directories("zrset.dat/inside");
    Driver d{fake, vga, {}, [&](int) { fake.type({13}); }};
    d.install();
    EXPECT_EQ(choixduroi(m), LEAVEPLAY);
    EXPECT_TRUE(std::filesystem::is_directory("zrset.dat"));
    EXPECT_EQ(battle->cursor[1].select, 1);
}

}  // namespace
}  // namespace zr::test
