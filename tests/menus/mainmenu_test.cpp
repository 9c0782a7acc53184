#include "menus/mainmenu.h"

#include <filesystem>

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
