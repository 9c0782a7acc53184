// Drawing the battlefield and the cursors into the drawing page.
#pragma once

#include <cstdint>

#include "battle/square.h"

namespace zr {

void dispevery(int16_t XMIN, int16_t YMIN, int16_t SIZEX, int16_t SIZEY, int16_t RESOL,
               int16_t PAGEMEM, const ALLIN16* TAB);
void dispallsquare();
void dispallcursor(int16_t parity);
void disponecursor(int16_t n, int16_t parity);

// The cursor pattern, [a][b] for unit (a, b), 0 transparent; private to the drawing, and empty
// whenever no cursor is being drawn.
extern uint8_t tampon[12][12];

}  // namespace zr
