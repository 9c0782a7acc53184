// The set-up screen and the main menu.
#pragma once

#include <cstdint>

#include "menus/menus.h"

namespace zr {

// The whole set-up screen drawn into the drawing page.
void setcadre(Menus& m);
// Runs the panels until a battle is asked for (LEAVEPLAY), the game is left (LEAVEQUIT) or the
// window closed (LEAVECLOSED). Leaving to play or quit writes the settings and rebuilds the
// battle's cursor records from them.
int16_t choixduroi(Menus& m);

}  // namespace zr
