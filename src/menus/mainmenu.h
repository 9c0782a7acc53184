// The set-up screen and the main menu.
#pragma once

#include <cstdint>

#include "menus/menus.h"

namespace zr {

// The whole set-up screen drawn into the drawing page.
void setcadre(Menus& m);
// The set-up screen drawn whole from the menu state alone, into an erased drawing page, as it
// looks where it was first drawn: the same noise (MenuState's noise and band), the computer's
// colours, the panel that holds the keyboard lit. The letters and colours the menus redrew since
// show the noise of the first drawing.
void redrawsetup(Menus& m);
// Runs the panels until a battle is asked for (LEAVEPLAY), the game is left (LEAVEQUIT) or the
// window closed (LEAVECLOSED). Leaving to play or quit writes the settings and rebuilds the
// battle's cursor records from them.
int16_t choixduroi(Menus& m);

}  // namespace zr
