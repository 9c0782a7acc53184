// Drawing a battle into a page: the squares, then the cursors.
#pragma once

#include <cstdint>

#include "sim/paths.h"
#include "sim/state.h"

namespace zr {

// Byte PAGEMEM of each of the SIZEX x SIZEY squares of TAB as a block of pixels (2x2, or 4x4 when
// RESOL is 1) at square (XMIN, YMIN) of the screen, on the widest vector path or the one named.
void dispevery(uint8_t* page, int16_t XMIN, int16_t YMIN, int16_t SIZEX, int16_t SIZEY,
               int16_t RESOL, int16_t PAGEMEM, const ALLIN16* TAB);
void dispevery(VectorPath path, uint8_t* page, int16_t XMIN, int16_t YMIN, int16_t SIZEX,
               int16_t SIZEY, int16_t RESOL, int16_t PAGEMEM, const ALLIN16* TAB);

void dispallsquare(const BattleState& s, uint8_t* page);
// The cursors still in play, as the last step left them.
void dispallcursor(const BattleState& s, uint8_t* page);
void disponecursor(const BattleState& s, const CURSOR& c, uint8_t* page);

// The whole picture of a battle as it stands: what the game shows after each frame.
void drawbattle(const BattleState& s, uint8_t* page);

}  // namespace zr
