// The program: start-up, the loop of menus and battles, shutdown.
#pragma once

#include "app/game.h"

namespace zr {

// The entry's work on whatever platform is set; returns the exit status.
int zrmain();
// The program on a game value of its own; returns the exit status.
int theprog(Game& g);

}  // namespace zr
