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

}  // namespace zr
