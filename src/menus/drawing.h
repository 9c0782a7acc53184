// Menu drawing primitives, the letter font, the map preview and the set-up screen layout.
#pragma once

#include <cstdint>

#include "ai/computer.h"
#include "display/vga.h"
#include "sim/random.h"
#include "sim/state.h"

namespace zr {

extern const uint8_t graphletter[27 * 18];

// Menu colours of the play palette.
constexpr uint8_t MENUBACK = 0;   // background, cleared preview
constexpr uint8_t MENULIT = 1;    // active panel and selected item
constexpr uint8_t MENULINE = 2;   // frame lines, items not selected
constexpr uint8_t MENUINK = 3;    // letter ink
constexpr uint8_t MENUNOISE = 4;  // first of the three letter background colours

// The set-up screen: four panels, in the order the main menu passes the keyboard on.
enum MenuPanel : int16_t { CURSORPANEL = 0, PEOPLEPANEL = 1, MAPPANEL = 2, KEYPANEL = 3 };
enum KeyCrossBox : int16_t { CROSSUP = 0, CROSSLEFT, CROSSCENTRE, CROSSRIGHT, CROSSDOWN };

// Drawing into the screen's drawing page; letters take their background noise from `rng`.
struct MenuDrawing {
    Screen& vga;
    Random& rng;

    void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t coul);
    void fullbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t coul);
    void displetter(int16_t x, int16_t y, int16_t letter);
    // The preview of the battle's map in the map panel, and its clearing.
    void dispchoose(const BattleState& s);
    void cleardispchoose();

    void panelbox(int16_t panel, uint8_t coul);
    // Cursor panel: team row r 0..5, colour group g 0..5, place column k 0..23 (group k/4, slot
    // k%4).
    void groupbox(int16_t r, int16_t g, uint8_t coul);
    void placebox(int16_t r, int16_t k, uint8_t coul);
    void placeletter(int16_t r, int16_t k, int16_t letter);
    // People panel: position 0, the two groups h 0..1, the twelve columns k 0..11 (positions
    // 1..12).
    void peoplezerobox(uint8_t coul);
    void peoplegroupbox(int16_t h, uint8_t coul);
    void peoplecolumnbox(int16_t k, uint8_t coul);
    // People panel, a colour 0..5 given to the computer: its two columns (2 colour, 2 colour + 1)
    // painted in the colour's band shades with the level written down them; for people, the
    // columns emptied as they were.
    void peoplelevel(int16_t colour, ComputerLevel level);
    // Every colour given to the computer, as the set-up screen shows it at the start.
    void peoplelevels(const ComputerChoice& choice);
    // Key panel: the letter row of the 26 cursors and the cross of a cursor's five keys.
    void keyletterbox(int16_t k, uint8_t coul);
    void keyletter(int16_t k);
    void keycrossbox(int16_t which, uint8_t coul);
};

}  // namespace zr
