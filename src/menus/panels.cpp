#include "menus/panels.h"

#include <cstdint>

#include "battle/cursors.h"
#include "keyboard/keys.h"
#include "keyboard/steering.h"
#include "menus/drawing.h"
#include "menus/keycodes.h"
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
    if (code == KEYENTER) return 1;
    if (code == KEYESCAPE) return 2;
    return 0;
}

// Cursor panel: the current place, column x (0..23) of team row y (0..5).
int16_t curx = 0, cury = 0;

void cursorhighlight(uint8_t coul) {
    groupbox(cury, curx / 4, coul);
    placebox(cury, curx, coul);
}

void emptyplace(int16_t r, int16_t k) {
    tabwherecursor[r][k / 4][k % 4] = 0;
    placeletter(r, k, 0);
}

// A cursor stands in one place only, and a colour belongs to one team row only: putting a cursor
// into a colour group takes that group away from every other row.
void placecursor(int16_t n) {
    int16_t g = curx / 4;
    for (int16_t r = 0; r < 6; r++)
        for (int16_t k = 0; k < 24; k++) {
            uint8_t v = tabwherecursor[r][k / 4][k % 4];
            if (v == n || (k / 4 == g && r != cury && v != 0)) emptyplace(r, k);
        }
    tabwherecursor[cury][g][curx % 4] = n;
    placeletter(cury, curx, n);
}

// People panel: the highlighted position, 0..12. Nothing else reads it.
int16_t peoplex = 0;

void peoplehighlight(uint8_t coul) {
    if (peoplex == 0) {
        peoplezerobox(coul);
        return;
    }
    peoplegroupbox((peoplex - 1) / 6, coul);
    peoplecolumnbox(peoplex - 1, coul);
}

// Key panel: the cursor index whose keys a Space defines.
int16_t keyx = 0;

void keyhighlight(uint8_t coul) { keyletterbox(keyx, coul); }

// The five keys are asked for in the order of the cross, and all five must be given.
void definekeys(KEYSET& keys) {
    struct Ask {
        int16_t box;
        uint8_t KEYSET::*field;
    };
    static constexpr Ask asks[5] = {{CROSSUP, &KEYSET::up},
                                    {CROSSRIGHT, &KEYSET::right},
                                    {CROSSDOWN, &KEYSET::down},
                                    {CROSSLEFT, &KEYSET::left},
                                    {CROSSCENTRE, &KEYSET::shift}};
    runscanmode();
    // Lets the Space that opened the definition go up before the first key is taken.
    platform().delay(250);
    for (const Ask& ask : asks) {
        keycrossbox(ask.box, MENULIT);
        keys.*ask.field = firstkey();
        keycrossbox(ask.box, MENULINE);
    }
    leavescanmode();
}

}  // namespace

int16_t choixcurseur() {
    int16_t leave = 0;
    panelbox(CURSORPANEL, MENULIT);
    cursorhighlight(MENULIT);
    while (leave == 0) {
        int code = platform().getch();
        if (code == KEYTAB) break;
        if (code == 0) {
            int scan = platform().getch();
            cursorhighlight(MENULINE);
            if (scan == SCANUP) cury--;
            if (scan == SCANDOWN) cury++;
            if (scan == SCANLEFT) curx--;
            if (scan == SCANRIGHT) curx++;
            cury = wrap(cury, 6);
            curx = wrap(curx, 24);
            cursorhighlight(MENULIT);
        } else if (code == KEYSPACE) {
            emptyplace(cury, curx);
        } else if (int16_t n = cursorletter(code)) {
            placecursor(n);
        }
        leave = leavecode(code);
    }
    cursorhighlight(MENULINE);
    panelbox(CURSORPANEL, MENULINE);
    return leave;
}

int16_t choixpeople() {
    int16_t leave = 0;
    panelbox(PEOPLEPANEL, MENULIT);
    peoplehighlight(MENULIT);
    while (leave == 0) {
        int code = platform().getch();
        if (code == KEYTAB) break;
        if (code == 0) {
            int scan = platform().getch();
            peoplehighlight(MENULINE);
            if (scan == SCANRIGHT) peoplex++;
            if (scan == SCANLEFT) peoplex--;
            peoplex = wrap(peoplex, 13);
            peoplehighlight(MENULIT);
        }
        leave = leavecode(code);
    }
    peoplehighlight(MENULINE);
    panelbox(PEOPLEPANEL, MENULINE);
    return leave;
}

int16_t choixclavier() {
    int16_t leave = 0;
    panelbox(KEYPANEL, MENULIT);
    keyhighlight(MENULIT);
    while (leave == 0) {
        int code = platform().getch();
        if (code == KEYTAB) break;
        keyhighlight(MENULINE);
        if (code == 0) {
            int scan = platform().getch();
            if (scan == SCANLEFT) keyx--;
            if (scan == SCANRIGHT) keyx++;
            keyx = wrap(keyx, 26);
        } else if (code == KEYSPACE) {
            definekeys(tabkeycursor[keyx]);
        } else if (int16_t n = cursorletter(code)) {
            keyx = n - 1;
        }
        leave = leavecode(code);
        keyhighlight(MENULIT);
    }
    keyhighlight(MENULINE);
    panelbox(KEYPANEL, MENULINE);
    return leave;
}

}  // namespace zr
