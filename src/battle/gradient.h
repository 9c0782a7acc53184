// Per-colour distance fields, one directional sweep per colour and frame.
#pragma once

#include <cstdint>

#include "battle/square.h"

namespace zr {

// Sweep counter of refreshallgradient, private to it; declared here so that tests can set it.
// Never reset: only its low three bits choose directions, so the wrap at 32767 is harmless.
extern int16_t parity;

void boostgradient(int16_t SIZEX, int16_t SIZEY, int16_t NUMGRAD, int16_t DIR, ALLIN16* TAB);
void refreshgradient(int16_t numgrad, int16_t dir);
void refreshallgradient();
void pokeallcursor();

}  // namespace zr
