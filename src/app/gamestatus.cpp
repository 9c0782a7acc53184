/*
 * Turns the menu and battle state into the Status record shown around the picture.
 * GameStatus::fill() runs fillstatus(), which resets the whole record, so showtakeover() must come
 * after it or its levels are lost.
 */
#include "app/gamestatus.h"

#include "net/takeover.h"

namespace zr {

void fillstatus(const MenuState& menu, const BattleState& battle, StatusScreen screen, Status& s) {
    s = Status{};
    s.screen = screen;
    // Values four apart share a panel: 1 and 5 both give 1.
    s.panel = static_cast<StatusPanel>(menu.caseencours % 4);
    if (menu.asking >= 0) {
        s.asking = menu.asking;
        s.askcursor = static_cast<uint8_t>(menu.keyx + 1);
    }
    const Settings& set = menu.set;
    int rows = 0;
    for (int team = 0; team < 6; ++team) {
        bool used = false;
        for (int colour = 0; colour < 6; ++colour)
            for (int slot = 0; slot < 4; ++slot) {
                // Slots hold cursor numbers from 1, so 3 reads tabkeycursor[2]; the STATUSCURSORS
                // test keeps writes inside s.cursors.
                const uint8_t n = set.tabwherecursor[team][colour][slot];
                if (n < 1 || n > 26 || s.ncursors == STATUSCURSORS) continue;
                used = true;
                const KEYSET& k = set.tabkeycursor[n - 1];
                s.cursors[s.ncursors++] = {
                    n, uint8_t(colour), uint8_t(team), {k.up, k.right, k.down, k.left, k.shift}};
                s.fighting[colour] = true;
            }
        // Adds one per team, however many cursors it has.
        rows += used;
    }
    // The one rule both Enter and Escape keep: a battle needs two teams.
    s.oneteam = rows <= 1;
    for (int c = 0; c < STATUSCOLOURS; ++c)
        s.computer[c] = static_cast<uint8_t>(menu.computer.level[c]);
    // Outside a battle the men keep their reset values.
    if (screen == StatusScreen::Battle)
        for (int c = 0; c < STATUSCOLOURS; ++c) s.men[c] = battle.HOWMANY[c];
}

void showtakeover(uint8_t colours, Status& s) {
    if (s.screen != StatusScreen::Battle) return;
    // Colours 0b101 selects 0 and 2; a level already set is kept.
    for (int c = 0; c < STATUSCOLOURS; ++c)
        if ((colours >> c & 1) && s.computer[c] == 0)
            s.computer[c] = static_cast<uint8_t>(net::TAKEOVERLEVEL);
}

void GameStatus::fill(Status& s) const { fillstatus(g_.menu, g_.battle, screen, s); }

}  // namespace zr
