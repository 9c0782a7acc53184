// One movement and fight step of the men.
#pragma once

#include <cstdint>

#include "battle/square.h"

namespace zr {

// Step counter of movesquare, private to it; declared here so that tests can set it. Never reset:
// only its low bit chooses the visiting order, so the wrap at 32767 is harmless.
extern int16_t updown;

// Neighbour designated for each mask of candidate neighbours (bit j: neighbour j, 0 north-west,
// 1 north, 2 north-east, 3 west, 4 east, 5 south-west, 6 south, 7 south-east).
extern uint8_t TABGOTO2[256];

void movesquare();
void boostsquare(int16_t SIZEX6, int16_t SIZEY6, int16_t UPDOWN6, int16_t RECHARGE6,
                 int16_t SEMIDECHARGE6, int16_t DECHARGE6, ALLIN16* TAB6);
void fillgoto();

}  // namespace zr
