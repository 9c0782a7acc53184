// Cursor, people and key panels: each runs until Tab, Enter, Escape or a closed window
// (MenuLeave).
#pragma once

#include <cstdint>

#include "menus/menus.h"

namespace zr {

// A panel as it looks while it holds the keyboard: its frame lit, and its highlight (cursor,
// people and key panels).
void lightpanel(Menus& m, int16_t panel);

int16_t choixcurseur(Menus& m);
int16_t choixpeople(Menus& m);
int16_t choixclavier(Menus& m);

}  // namespace zr
