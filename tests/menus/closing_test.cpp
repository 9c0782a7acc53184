// A closed window (or a stop signal) reaches the menus as KEYCLOSED at every read and as the end
// of every wait: they unwind at once, and the settings file keeps what it held.
#include "menuplatform.h"
#include "menus/mainmenu.h"
#include "menus/mapchoice.h"
#include "menus/panels.h"
#include "menus/settings.h"
#include "platform/console.h"

namespace zr::test {
namespace {

using ClosingTest = MenuTest;

std::vector<int> keysof(const KEYSET& k) { return {k.up, k.right, k.down, k.left, k.shift}; }

TEST_F(ClosingTest, AClosedWindowLeavesTheMenusAtOnceAndWritesNothing) {
    const uint8_t up = 0x80;
    struct Case {
        const char* what;
        int16_t (*run)(Menus&);
        uint8_t panel;                            // where the main menu resumes
        std::vector<int> codes;                   // read before the window closes
        std::vector<std::vector<uint8_t>> scans;  // a key capture's bytes before it closes
    };
    const Case cases[] = {
        {"cursor panel", choixcurseur, CURSORPANEL, {}, {}},
        {"cursor panel, between a 0 and its scan code", choixcurseur, CURSORPANEL, {0}, {}},
        {"people panel, between a 0 and its scan code", choixpeople, CURSORPANEL, {0}, {}},
        {"map panel, between a 0 and its scan code", choixtableau, CURSORPANEL, {0}, {}},
        {"key panel", choixclavier, CURSORPANEL, {'d'}, {}},
        {"key capture, before the first key", choixclavier, CURSORPANEL, {'d', ' '}, {}},
        {"key capture, after two of the five keys",
         choixclavier,
         CURSORPANEL,
         {'d', ' '},
         {{17}, {17 | up}, {32}, {32 | up}}},
        {"main menu", choixduroi, CURSORPANEL, {}, {}},
        {"main menu, in the map panel", choixduroi, MAPPANEL, {0}, {}},
        {"main menu, in a key capture", choixduroi, KEYPANEL, {'a', ' '}, {}},
    };
    // Two team rows: leaving to play or quit would write the settings and rebuild the cursors.
    Settings placed;
    placed.tabwherecursor[0][0][0] = 1;
    placed.tabwherecursor[1][1][0] = 2;
    for (int i = 0; i < 26; i++) placed.tabkeycursor[i] = {72, 80, 75, 77, uint8_t(i + 1)};
    Settings onfile;
    onfile.chosentab = 9;
    const std::vector<uint8_t> oldfile = settingsimage(onfile);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuPlatform closing;
        closing.closeWhenDone = true;
        closing.codes.assign(c.codes.begin(), c.codes.end());
        closing.scans.assign(c.scans.begin(), c.scans.end());
        setPlatform(&closing);
        writefile("zrset.dat", oldfile);
        vga.erasepage(2);
        st = MenuState{};
        st.set = placed;
        st.caseencours = c.panel;
        st.curx = 5, st.cury = 2, st.peoplex = 7;
        for (CURSOR& cur : battle->cursor) cur = CURSOR{};

        EXPECT_EQ(c.run(m), LEAVECLOSED);
        EXPECT_TRUE(closing.codes.empty());
        EXPECT_TRUE(closing.scans.empty());
        // A key capture cut short keeps the cursor's old keys, all five.
        EXPECT_EQ(keysof(st.set.tabkeycursor[3]), keysof(placed.tabkeycursor[3])) << "cursor D";
        EXPECT_EQ(settingsimage(st.set), settingsimage(placed));
        EXPECT_EQ(readfile("zrset.dat"), oldfile);
        EXPECT_EQ(folderentries("."), std::vector<std::string>{"zrset.dat"});
        EXPECT_EQ(battle->cursor[0].select, 0) << "the cursor records are not rebuilt";
        EXPECT_EQ(battle->cursor[1].actif, 0);
        EXPECT_EQ(st.caseencours, c.panel);
        EXPECT_EQ(st.curx, 5);
        EXPECT_EQ(st.cury, 2);
        EXPECT_EQ(st.peoplex, 7);
        EXPECT_FALSE(keys.inscanmode);
        EXPECT_FALSE(closing.handler);
        EXPECT_EQ(activepanel(), -1);
        setPlatform(&fake);
    }
}

}  // namespace
}  // namespace zr::test
