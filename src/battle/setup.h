// Start squares of the cursors and the armies of a new battle.
#pragma once

#include <cstdint>

namespace zr {

// Both return true when done; false refuses the battle (no interior square that is not a wall,
// or no selected cursor), leaving the caller to go back to the menu.
bool randomcursor();
bool putmenenhanced(int16_t pourcent);

}  // namespace zr
