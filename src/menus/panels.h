// Cursor, people and key panels: each runs until Tab, Enter, Escape or a closed window
// (MenuLeave).
#pragma once

#include <cstdint>

#include "menus/menus.h"

namespace zr {

int16_t choixcurseur(Menus& m);
int16_t choixpeople(Menus& m);
int16_t choixclavier(Menus& m);

}  // namespace zr
