#include "menus/mainmenu.h"

#include <cstdint>
#include <initializer_list>

#include "battle/cursors.h"
#include "battle/square.h"
#include "display/vga.h"
#include "menus/drawing.h"
#include "menus/mapchoice.h"
#include "menus/panels.h"
#include "menus/settings.h"

namespace zr {

namespace {

// The panel that holds the keyboard; the menu resumes there after a battle.
uint8_t caseencours = 0;

// Six noisy stripes about 26 pixels wide above the grid, each in the bright half of its colour's
// ramp (entries 64 + 32i .. 64 + 32i + 31), lined up with the colour groups below.
void colourband() {
    randomize();
    for (int16_t y = 1; y <= 18; y++)
        for (int16_t x = 1; x <= 158; x++) {
            int16_t t = random(10);
            t += random(10);
            t += random(10);
            t += x - 14;
            int16_t i = t / 26;
            if (i < 0) i += 6;
            if (i > 5) i -= 6;
            setpix(x, y, uint8_t(80 + 32 * i + random(16)));
        }
}

// Team rows holding at least one cursor.
int16_t occupiedrows() {
    int16_t tot = 0;
    for (auto& team : tabwherecursor) {
        int16_t testtab = 0;
        for (auto& colour : team)
            for (uint8_t place : colour)
                if (place != 0) testtab = 1;
        tot += testtab;
    }
    return tot;
}

}  // namespace

void setcadre() {
    for (int16_t p : {CURSORPANEL, PEOPLEPANEL, MAPPANEL, KEYPANEL}) panelbox(p, MENULINE);
    for (int16_t r = 0; r < 6; r++) {
        for (int16_t g = 0; g < 6; g++) groupbox(r, g, MENULINE);
        for (int16_t k = 0; k < 24; k++) {
            placebox(r, k, MENULINE);
            placeletter(r, k, tabwherecursor[r][k / 4][k % 4]);
        }
    }
    colourband();
    peoplezerobox(MENULINE);
    for (int16_t h = 0; h < 2; h++) peoplegroupbox(h, MENULINE);
    for (int16_t k = 0; k < 12; k++) peoplecolumnbox(k, MENULINE);
    for (int16_t k = 0; k < 26; k++) {
        keyletterbox(k, MENULINE);
        keyletter(k);
    }
    for (int16_t b : {CROSSUP, CROSSLEFT, CROSSCENTRE, CROSSRIGHT, CROSSDOWN})
        keycrossbox(b, MENULINE);
    dispchoose();
}

int16_t choixduroi() {
    static int16_t (*const panels[4])() = {choixcurseur, choixpeople, choixtableau, choixclavier};
    for (;;) {
        int16_t ret = 0;
        int16_t testout = 0;
        while (testout == 0) {
            ret = panels[caseencours]();
            testout = ret != 0;
            if (testout == 0) caseencours = (caseencours + 1) % 4;
        }
        // A battle needs two teams; leaving to quit is held to the same rule, so every settings
        // file written can start a battle.
        if (occupiedrows() <= 1) continue;
        // A failed write has said so and kept the old file; the menu is left all the same.
        createset();
        setallcursor();
        return ret - 1;
    }
}

}  // namespace zr
