// One movement and fight step of the men.
#pragma once

#include <cstdint>

#include "battle/square.h"

namespace zr {

void movesquare();
void boostsquare(int16_t SIZEX6, int16_t SIZEY6, int16_t UPDOWN6, int16_t RECHARGE6,
                 int16_t SEMIDECHARGE6, int16_t DECHARGE6, ALLIN16* TAB6);
void fillgoto();

}  // namespace zr
