#include "menus/panels.h"

#include <cstdint>

#include "input/waits.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace zr {

namespace {

// Brings a position stepped one past either end back into 0..n-1.
int16_t wrap(int16_t v, int16_t n) {
    if (v < 0) v += n;
    return v % n;
}

// Leave codes of the panels: Enter plays, Escape quits; 0 while the panel runs.
int16_t leavecode(int code) {
    if (code == KEYENTER) return LEAVEPLAY;
    if (code == KEYESCAPE) return LEAVEQUIT;
    if (code == KEYCLOSED) return LEAVECLOSED;
    return 0;
}

// The scan code after a 0; a closed window reads as no key at all.
int extendedcode() {
    const int scan = platform().getch();
    return scan == KEYCLOSED ? 0 : scan;
}

void cursorhighlight(Menus& m, uint8_t coul) {
    MenuDrawing d = m.draw();
    d.groupbox(m.st.cury, m.st.curx / 4, coul);
    d.placebox(m.st.cury, m.st.curx, coul);
}

void emptyplace(Menus& m, int16_t r, int16_t k) {
    m.st.set.tabwherecursor[r][k / 4][k % 4] = 0;
    m.draw().placeletter(r, k, 0);
}

// A cursor stands in one place only, and a colour belongs to one team row only: putting a cursor
// into a colour group takes that group away from every other row.
void placecursor(Menus& m, int16_t n) {
    auto& where = m.st.set.tabwherecursor;
    const int16_t g = m.st.curx / 4;
    for (int16_t r = 0; r < 6; r++)
        for (int16_t k = 0; k < 24; k++) {
            uint8_t v = where[r][k / 4][k % 4];
            if (v == n || (k / 4 == g && r != m.st.cury && v != 0)) emptyplace(m, r, k);
        }
    where[m.st.cury][g][m.st.curx % 4] = uint8_t(n);
    m.draw().placeletter(m.st.cury, m.st.curx, n);
}

void peoplehighlight(Menus& m, uint8_t coul) {
    MenuDrawing d = m.draw();
    if (m.st.peoplex == 0) {
        d.peoplezerobox(coul);
        return;
    }
    d.peoplegroupbox((m.st.peoplex - 1) / 6, coul);
    d.peoplecolumnbox(m.st.peoplex - 1, coul);
}

// Space on a colour's column steps the colour through people, easy, normal and hard; on position
// 0 it gives every colour back to people.
void changelevel(Menus& m) {
    ComputerChoice& choice = m.st.computer;
    if (m.st.peoplex == 0) {
        for (int16_t colour = 0; colour < 6; colour++)
            if (choice.level[colour] != ComputerLevel::Off) {
                choice.level[colour] = ComputerLevel::Off;
                m.draw().peoplelevel(colour, ComputerLevel::Off);
            }
        return;
    }
    const int16_t colour = (m.st.peoplex - 1) / 2;
    ComputerLevel& level = choice.level[colour];
    level = static_cast<ComputerLevel>((static_cast<int>(level) + 1) % COMPUTERLEVELS);
    m.draw().peoplelevel(colour, level);
}

void keyhighlight(Menus& m, uint8_t coul) { m.draw().keyletterbox(m.st.keyx, coul); }

// The five keys are asked for in the order of the cross, and all five must be given; a closed
// window ends the capture with the keys as they were.
void definekeys(Menus& m, KEYSET& keys) {
    struct Ask {
        int16_t box;
        uint8_t KEYSET::*field;
    };
    static constexpr Ask asks[5] = {{CROSSUP, &KEYSET::up},
                                    {CROSSRIGHT, &KEYSET::right},
                                    {CROSSDOWN, &KEYSET::down},
                                    {CROSSLEFT, &KEYSET::left},
                                    {CROSSCENTRE, &KEYSET::shift}};
    KEYSET given = keys;
    runscanmode(m.keys);
    // Lets the Space that opened the definition go up before the first key is taken.
    platform().delay(250);
    bool whole = true;
    for (const Ask& ask : asks) {
        m.draw().keycrossbox(ask.box, MENULIT);
        m.st.asking = static_cast<int8_t>(&ask - asks);
        given.*ask.field = firstkey(m.keys);
        m.draw().keycrossbox(ask.box, MENULINE);
        if (platform().closing()) {
            whole = false;
            break;
        }
    }
    m.st.asking = -1;
    leavescanmode(m.keys);
    if (whole) keys = given;
}

}  // namespace

void lightpanel(Menus& m, int16_t panel) {
    m.draw().panelbox(panel, MENULIT);
    if (panel == CURSORPANEL) cursorhighlight(m, MENULIT);
    if (panel == PEOPLEPANEL) peoplehighlight(m, MENULIT);
    if (panel == KEYPANEL) keyhighlight(m, MENULIT);
}

int16_t choixcurseur(Menus& m) {
    int16_t leave = 0;
    lightpanel(m, CURSORPANEL);
    while (leave == 0) {
        int code = platform().getch();
        if (code == KEYTAB) break;
        if (code == 0) {
            int scan = extendedcode();
            cursorhighlight(m, MENULINE);
            if (scan == SCANUP) m.st.cury--;
            if (scan == SCANDOWN) m.st.cury++;
            if (scan == SCANLEFT) m.st.curx--;
            if (scan == SCANRIGHT) m.st.curx++;
            m.st.cury = wrap(m.st.cury, 6);
            m.st.curx = wrap(m.st.curx, 24);
            cursorhighlight(m, MENULIT);
        } else if (code == KEYSPACE) {
            emptyplace(m, m.st.cury, m.st.curx);
        } else if (int16_t n = cursorletter(code)) {
            placecursor(m, n);
        }
        leave = leavecode(code);
    }
    cursorhighlight(m, MENULINE);
    m.draw().panelbox(CURSORPANEL, MENULINE);
    return leave;
}

int16_t choixpeople(Menus& m) {
    int16_t leave = 0;
    lightpanel(m, PEOPLEPANEL);
    while (leave == 0) {
        int code = platform().getch();
        if (code == KEYTAB) break;
        if (code == 0) {
            int scan = extendedcode();
            peoplehighlight(m, MENULINE);
            if (scan == SCANRIGHT) m.st.peoplex++;
            if (scan == SCANLEFT) m.st.peoplex--;
            m.st.peoplex = wrap(m.st.peoplex, 13);
            peoplehighlight(m, MENULIT);
        } else if (code == KEYSPACE) {
            changelevel(m);
        }
        leave = leavecode(code);
    }
    peoplehighlight(m, MENULINE);
    m.draw().panelbox(PEOPLEPANEL, MENULINE);
    return leave;
}

int16_t choixclavier(Menus& m) {
    int16_t leave = 0;
    lightpanel(m, KEYPANEL);
    while (leave == 0) {
        int code = platform().getch();
        if (code == KEYTAB) break;
        keyhighlight(m, MENULINE);
        if (code == 0) {
            int scan = extendedcode();
            if (scan == SCANLEFT) m.st.keyx--;
            if (scan == SCANRIGHT) m.st.keyx++;
            m.st.keyx = wrap(m.st.keyx, 26);
        } else if (code == KEYSPACE) {
            definekeys(m, m.st.set.tabkeycursor[m.st.keyx]);
        } else if (int16_t n = cursorletter(code)) {
            m.st.keyx = n - 1;
        }
        leave = leavecode(code);
        keyhighlight(m, MENULIT);
    }
    keyhighlight(m, MENULINE);
    m.draw().panelbox(KEYPANEL, MENULINE);
    return leave;
}

}  // namespace zr
