// Start squares of the cursors and the armies of a new battle.
#pragma once

#include <cstdint>

#include "sim/state.h"

namespace zr {

// Both reseed the random source from `seconds` (a clock reading) and return true when done; false
// refuses the battle (no interior square that is not a wall, or no selected cursor), leaving the
// caller to go back to the menu.
bool randomcursor(BattleState& s, uint32_t seconds);
bool putmenenhanced(BattleState& s, int16_t pourcent, uint32_t seconds);

}  // namespace zr
