// Per-colour distance fields: one directional sweep per colour and frame.
#pragma once

#include <cstdint>

#include "sim/paths.h"
#include "sim/square.h"
#include "sim/state.h"

namespace zr {

// One sweep of colour NUMGRAD over a SIZEX x SIZEY block in direction DIR (its low three bits),
// on the widest vector path, or on the one named.
void boostgradient(int16_t SIZEX, int16_t SIZEY, int16_t NUMGRAD, int16_t DIR, ALLIN16* TAB);
void boostgradient(VectorPath path, int16_t SIZEX, int16_t SIZEY, int16_t NUMGRAD, int16_t DIR,
                   ALLIN16* TAB);

// One sweep of each colour k whose dirs[k] is a direction 0..7 (none where it is negative): the
// bytes of sweeping them one after the other, on the path named.
void boostgradients(VectorPath path, int16_t SIZEX, int16_t SIZEY, const int8_t (&dirs)[6],
                    ALLIN16* TAB);

void refreshgradient(BattleState& s, int16_t numgrad, int16_t dir);
// Every colour that still has men gets one sweep, in a direction that turns with `parity`.
void refreshallgradient(BattleState& s);
// Every live cursor's value planted at its square in its colour's gradient.
void pokeallcursor(BattleState& s);

}  // namespace zr
