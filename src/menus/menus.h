// The set-up screen's state and what it works on.
#pragma once

#include <cstdint>

#include "ai/computer.h"
#include "display/palette.h"
#include "display/vga.h"
#include "input/keys.h"
#include "menus/drawing.h"
#include "menus/maplist.h"
#include "menus/settings.h"
#include "sim/state.h"

namespace zr {

// Everything the menus keep between two visits: the settings they edit and where each panel's
// highlight stands.
struct MenuState {
    Settings set;
    int16_t curx = 0, cury = 0;  // cursor panel: place column 0..23 of team row 0..5
    int16_t peoplex = 0;         // people panel: position 0..12
    ComputerChoice computer;     // people panel: the colours the computer steers, and how well
    int16_t keyx = 0;            // key panel: the cursor whose keys a Space defines
    int8_t asking = -1;          // key panel: the key a definition waits for (0 up .. 4 centre)
    uint8_t caseencours = 0;     // the panel that holds the keyboard; the menu resumes there
    MapList maps;                // map panel: the folder's maps as last listed
    // The random states the set-up screen's letters and colour band took their noise from when
    // it was drawn, so that another machine can draw the same screen.
    uint32_t noise = 0;
    uint16_t band = 0;
};

// What the set-up screen works on: its own state, the screen, the palettes (a map brings its
// colours), the battle (the chosen map's squares for the preview, the cursor records rebuilt on
// leaving, the random source of the letters' noise) and the key tables of a key capture.
struct Menus {
    MenuState& st;
    Screen& vga;
    Palettes& pal;
    BattleState& battle;
    KeyTables& keys;

    MenuDrawing draw() { return {vga, battle.rng}; }
};

// How a panel or the main menu is left.
enum MenuLeave : int16_t { LEAVETAB = 0, LEAVEPLAY = 1, LEAVEQUIT = 2, LEAVECLOSED = 3 };

// Cursor number 1..26 of a letter typed in either case, else 0.
constexpr int cursorletter(int code) {
    if (code >= 'A' && code <= 'Z') return code - 64;
    if (code >= 'a' && code <= 'z') return code - 96;
    return 0;
}

}  // namespace zr
