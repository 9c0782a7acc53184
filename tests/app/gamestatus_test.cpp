// What the window says around the picture, for a table of screens: the title line, and the
// cursors and men that the side panel lists.
#include "app/gamestatus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zr {
namespace {

// Sets up cursors, keys and men, then compares the text made from them with literal strings. A
// Screenful holds the menu and the battle; its fill() has fillstatus turn both into a Status, from
// which statustitle, controlnames and colourname make the text. The loops change the menu or
// battle first and then call fill() for a new Status. This helper needs statustitle to close its
// text with a zero byte, since the string is built from a bare char array.
std::string title(const Status& s) {
    char out[256];
    statustitle(s, out, sizeof out);
    return out;
}

struct Screenful {
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    MenuState menu;

    // Cursor n (1..26) at team row, colour, slot.
    void place(int n, int team, int colour, int slot = 0) {
        // Stores the number itself, counted from 1, while the key table counts from 0: cursor 2
        // put here takes its keys from tabkeycursor[1].
        menu.set.tabwherecursor[team][colour][slot] = uint8_t(n);
    }
    Status fill(StatusScreen screen) const {
        Status s;
        fillstatus(menu, *battle, screen, s);
        return s;
    }
};

TEST(GameStatus, TitlesOfTheSetUpPanels) {
    Screenful g;
    // Two team rows are needed here, or the title would ask for cursors in two rows and the exact
    // comparison below would fail.
    g.place(1, 0, 0);
    g.place(2, 1, 1);
    struct Case {
        uint8_t panel;
        const char* want;
    };
    const Case cases[] = {
        {0,
         "zr - Cursors: arrows move, A-Z place, Space clears, Tab next panel, Enter play, "
         "Escape quit"},
        {1,
         "zr - People: arrows move, Space people or computer, Tab next panel, Enter play, "
         "Escape quit"},
        {2,
         "zr - Map: Up/Right next map, Down/Left previous, Space first, Tab next panel, Enter "
         "play, Escape quit"},
        {3,
         "zr - Keys: arrows or A-Z choose a cursor, Space defines its keys, Tab next panel, "
         "Enter play, Escape quit"},
    };
    for (const Case& c : cases) {
        g.menu.caseencours = c.panel;
        EXPECT_EQ(title(g.fill(StatusScreen::Setup)), c.want);
    }
}

// While a definition waits for a key, every key is the cursor's: the title asks for the one it
// waits for, and no longer offers the panel's keys, Tab, Enter or Escape.
TEST(GameStatus, KeyDefinitionAsksForEachKeyInTurn) {
    Screenful g;
    g.place(1, 0, 0);
    g.place(2, 1, 1);
    g.menu.caseencours = 3;
    g.menu.keyx = 1;
    const char* wants[] = {"zr - Keys: press cursor B's up key (any key will do)",
                           "zr - Keys: press cursor B's right key (any key will do)",
                           "zr - Keys: press cursor B's down key (any key will do)",
                           "zr - Keys: press cursor B's left key (any key will do)",
                           "zr - Keys: press cursor B's centre key (any key will do)"};
    Status before = g.fill(StatusScreen::Setup);
    for (int8_t control = 0; control < 5; ++control) {
        g.menu.asking = control;
        const Status s = g.fill(StatusScreen::Setup);
        EXPECT_EQ(title(s), wants[control]);
        EXPECT_FALSE(s == before) << "the window would keep the title of the key before";
        before = s;
    }
    g.menu.asking = -1;
    EXPECT_TRUE(title(g.fill(StatusScreen::Setup)).starts_with("zr - Keys: arrows or A-Z"));
}

TEST(GameStatus, OneTeamRowSaysWhyEnterAndEscapeDoNothing) {
    Screenful g;
    struct Case {
        const char* name;
        int rows[3];  // team rows of cursors 1..3, -1: not placed
        bool oneteam;
    };
    // Team rows count, not colours: cursors 1 and 2 in row 0 with colours 0 and 1 are still one
    // team, and rows 0 and 3 make two with a gap between them. No cursor at all also sets the
    // flag.
    const Case cases[] = {
        {"none placed", {-1, -1, -1}, true},
        {"one row, two colours", {0, 0, -1}, true},
        {"two rows", {0, 3, -1}, false},
    };
    for (const Case& c : cases) {
        // Drops the cursors of the case before, which would otherwise add their rows to this one.
        g.menu.set = {};
        for (int i = 0; i < 3; ++i)
            if (c.rows[i] >= 0) g.place(i + 1, c.rows[i], i);
        const Status s = g.fill(StatusScreen::Setup);
        EXPECT_EQ(s.oneteam, c.oneteam) << c.name;
        EXPECT_EQ(title(s).find("need cursors in two team rows") != std::string::npos, c.oneteam)
            << c.name;
    }
}

TEST(GameStatus, CursorsInPlayCarryTheirColourAndKeyNames) {
    Screenful g;
    g.place(1, 0, 0);
    g.place(2, 1, 3, 2);
    g.menu.set.tabkeycursor[0] = {0x48, 0x50, 0x4B, 0x4D, 0x36};  // up, down, left, right, shift
    g.menu.set.tabkeycursor[1] = {0x11, 0x1F, 0x1E, 0x20, 0x2A};
    const Status s = g.fill(StatusScreen::Setup);
    ASSERT_EQ(s.ncursors, 2);
    const char* names[STATUSCONTROLS];
    // Names come out as up, right, down, left, shift, not in the stored order: the right key 0x4D
    // is at index 3 of the key set but its name is at index 1.
    controlnames(s.cursors[0], names);
    EXPECT_STREQ(names[0], "Up");
    EXPECT_STREQ(names[1], "Right");
    EXPECT_STREQ(names[2], "Down");
    EXPECT_STREQ(names[3], "Left");
    EXPECT_STREQ(names[4], "RShift");
    EXPECT_EQ(s.cursors[1].number, 2);
    EXPECT_STREQ(colourname(s.cursors[1].colour), "yellow");
    EXPECT_EQ(s.cursors[1].team, 1);
    controlnames(s.cursors[1], names);
    EXPECT_STREQ(names[0], "W");
    EXPECT_STREQ(names[1], "D");
    EXPECT_STREQ(names[4], "LShift");
}

TEST(GameStatus, BattleTitlesCountMenAndNameTheWinner) {
    Screenful g;
    g.place(1, 0, 0);
    g.place(2, 1, 2);
    struct Case {
        int16_t red, blue;
        ComputerLevel blueby;  // who steers blue
        bool joined;           // a machine joined to a network game's host
        const char* want;
    };
    const Case cases[] = {
        {500, 480, ComputerLevel::Off, false, "zr - red 500, blue 480 - Enter set-up, Escape quit"},
        {0, 980, ComputerLevel::Off, false,
         "zr - blue has won with 980 men - Enter set-up, Escape quit"},
        {0, 0, ComputerLevel::Off, false, "zr - red 0, blue 0 - Enter set-up, Escape quit"},
        {500, 480, ComputerLevel::Hard, false,
         "zr - red 500, blue 480 (hard) - Enter set-up, Escape quit"},
        {0, 980, ComputerLevel::Easy, false,
         "zr - blue has won with 980 men - Enter set-up, Escape quit"},
        // Its Enter does nothing: the host's brings everyone back.
        {500, 480, ComputerLevel::Off, true, "zr - red 500, blue 480 - Escape leaves"},
        {0, 980, ComputerLevel::Off, true, "zr - blue has won with 980 men - Escape leaves"},
    };
    for (const Case& c : cases) {
        g.battle->HOWMANY[0] = c.red;
        g.battle->HOWMANY[2] = c.blue;
        g.menu.computer.level[2] = c.blueby;
        Status s = g.fill(StatusScreen::Battle);
        s.joined = c.joined;
        EXPECT_EQ(title(s), c.want);
    }
}

// A network battle's colours the computer took over: a colour people steered shows the level of a
// takeover, one the set-up gave the computer keeps its own; the set-up screen shows the set-up's.
TEST(GameStatus, ColoursTakenOverShowTheComputersLevelInTheBattle) {
    Screenful g;
    g.place(1, 0, 0);
    g.place(2, 1, 2);
    g.place(3, 2, 4);
    g.battle->HOWMANY[0] = 500;
    g.battle->HOWMANY[2] = 480;
    g.battle->HOWMANY[4] = 20;
    g.menu.computer.level[4] = ComputerLevel::Hard;
    Status s = g.fill(StatusScreen::Battle);
    showtakeover(0b010100, s);
    EXPECT_EQ(s.computer[0], 0);
    EXPECT_EQ(s.computer[2], uint8_t(ComputerLevel::Normal));
    EXPECT_EQ(s.computer[4], uint8_t(ComputerLevel::Hard));
    EXPECT_EQ(title(s),
              "zr - red 500, blue 480 (normal), magenta 20 (hard) - Enter set-up, Escape quit");
    Status setup = g.fill(StatusScreen::Setup);
    const Status before = setup;
    showtakeover(0b010100, setup);
    EXPECT_TRUE(setup == before);
}

// After the rest of the title, each pad with the cursors it steers, in pad and letter order; a
// cursor counts for every pad it has a control on, and only cursors in play are named.
TEST(GameStatus, TitlesNameEachPadsCursors) {
    struct Case {
        const char* name;
        KEYSET keys[4];  // cursors A..D; D is never placed
        const char* tail;
    };
    const KEYSET wasd{0x11, 0x1F, 0x1E, 0x20, 0x2A}, pad1{0x62, 0x64, 0x65, 0x63, 0x66},
        pad2{0x67, 0x69, 0x6A, 0x68, 0x6B};
    // The tail also shows what must be absent. In the first case D holds pad 1's codes but is not
    // placed, so nothing may follow the quit hint. In the third, A is listed for a single pad
    // code.
    const Case cases[] = {
        {"keys only", {wasd, wasd, wasd, pad1}, "Escape quit"},
        {"one pad each", {pad1, wasd, pad2, wasd}, "Escape quit - Pad1 A, Pad2 C"},
        {"a pad for two, a key and a pad's fire",
         {{0x62, 0, 0, 0, 0}, {0x11, 0x1F, 0x1E, 0x20, 0x71}, pad1, pad2},
         "Escape quit - Pad1 A C, Pad3 B"},
    };
    for (const Case& c : cases) {
        Screenful g;
        g.place(3, 0, 0);  // before A in the set-up's order
        g.place(1, 1, 1);
        g.place(2, 2, 2);
        for (int i = 0; i < 4; ++i) g.menu.set.tabkeycursor[i] = c.keys[i];
        for (StatusScreen screen : {StatusScreen::Setup, StatusScreen::Battle}) {
            const std::string t = title(g.fill(screen));
            EXPECT_TRUE(t.ends_with(c.tail)) << c.name << ": " << t;
        }
    }
}

TEST(GameStatus, TitlesNeverOverflow) {
    Screenful g;
    // Fills six rows of four and uses all six colours: cursor 7 gets row 1, colour 0, slot 2.
    for (int n = 1; n <= 24; ++n) g.place(n, (n - 1) / 4, (n - 1) % 6, (n - 1) % 4);
    Status s = g.fill(StatusScreen::Battle);
    for (int c = 0; c < STATUSCOLOURS; ++c) s.men[c] = 1000000 + c;
    char out[24];
    statustitle(s, out, sizeof out);
    // A title cut short must still use the whole buffer: 24 bytes hold 23 characters and the
    // closing zero.
    EXPECT_EQ(std::string(out).size(), sizeof out - 1);
}

}  // namespace
}  // namespace zr
