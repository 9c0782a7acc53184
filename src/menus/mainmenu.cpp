#include "menus/mainmenu.h"

#include <cstdint>
#include <initializer_list>

#include "menus/mapchoice.h"
#include "menus/panels.h"
#include "platform/platform.h"

namespace zr {

namespace {

// Six noisy stripes about 26 pixels wide above the grid, each in the bright half of its colour's
// ramp (entries 64 + 32i .. 64 + 32i + 31), lined up with the colour groups below. Drawn again,
// it takes the noise it had the first time.
void colourband(Menus& m, bool again) {
    Random& rng = m.battle.rng;
    if (again) {
        rng.state = m.st.band;
    } else {
        rng.randomize(platform().clockSeconds());
        m.st.band = uint16_t(rng.state);
    }
    for (int16_t y = 1; y <= 18; y++)
        for (int16_t x = 1; x <= 158; x++) {
            int16_t t = rng.random(10);
            t += rng.random(10);
            t += rng.random(10);
            t += x - 14;
            int16_t i = t / 26;
            if (i < 0) i += 6;
            if (i > 5) i -= 6;
            m.vga.setpix(x, y, uint8_t(80 + 32 * i + rng.random(16)));
        }
}

// Team rows holding at least one cursor.
int16_t occupiedrows(const Settings& set) {
    int16_t tot = 0;
    for (auto& team : set.tabwherecursor) {
        int16_t testtab = 0;
        for (auto& colour : team)
            for (uint8_t place : colour)
                if (place != 0) testtab = 1;
        tot += testtab;
    }
    return tot;
}

}  // namespace

namespace {

void drawcadre(Menus& m, bool again) {
    MenuDrawing d = m.draw();
    const auto& where = m.st.set.tabwherecursor;
    for (int16_t p : {CURSORPANEL, PEOPLEPANEL, MAPPANEL, KEYPANEL}) d.panelbox(p, MENULINE);
    for (int16_t r = 0; r < 6; r++) {
        for (int16_t g = 0; g < 6; g++) d.groupbox(r, g, MENULINE);
        for (int16_t k = 0; k < 24; k++) {
            d.placebox(r, k, MENULINE);
            d.placeletter(r, k, where[r][k / 4][k % 4]);
        }
    }
    colourband(m, again);
    d.peoplezerobox(MENULINE);
    for (int16_t h = 0; h < 2; h++) d.peoplegroupbox(h, MENULINE);
    for (int16_t k = 0; k < 12; k++) d.peoplecolumnbox(k, MENULINE);
    for (int16_t k = 0; k < 26; k++) {
        d.keyletterbox(k, MENULINE);
        d.keyletter(k);
    }
    for (int16_t b : {CROSSUP, CROSSLEFT, CROSSCENTRE, CROSSRIGHT, CROSSDOWN})
        d.keycrossbox(b, MENULINE);
    d.dispchoose(m.battle);
}

}  // namespace

void setcadre(Menus& m) {
    m.st.noise = m.battle.rng.state;
    drawcadre(m, false);
}

void redrawsetup(Menus& m) {
    m.battle.rng.state = m.st.noise;
    drawcadre(m, true);
    MenuDrawing d = m.draw();
    d.peoplelevels(m.st.computer);
    // The frames as the panels leave them once each has held the keyboard (over the band's last
    // column, which the first panel's frame covers at once), then the one that holds it now.
    for (int16_t p : {CURSORPANEL, PEOPLEPANEL, MAPPANEL, KEYPANEL}) d.panelbox(p, MENULINE);
    lightpanel(m, m.st.caseencours);
}

int16_t choixduroi(Menus& m) {
    static int16_t (*const panels[4])(Menus&) = {choixcurseur, choixpeople, choixtableau,
                                                 choixclavier};
    for (;;) {
        int16_t ret = LEAVETAB;
        while (ret == LEAVETAB) {
            ret = panels[m.st.caseencours](m);
            if (ret == LEAVETAB) m.st.caseencours = uint8_t((m.st.caseencours + 1) % 4);
        }
        // A closed window leaves at once; the settings file keeps what it held.
        if (ret == LEAVECLOSED) return LEAVECLOSED;
        // A battle needs two teams; leaving to quit is held to the same rule, so every settings
        // file written can start a battle.
        if (occupiedrows(m.st.set) <= 1) continue;
        // A failed write has said so and kept the old file; the menu is left all the same.
        createset(m.st.set);
        setallcursor(m.battle.cursor, m.st.set.tabkeycursor, m.st.set.tabwherecursor);
        return ret;
    }
}

}  // namespace zr
