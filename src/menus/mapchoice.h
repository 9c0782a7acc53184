// The map number and the map panel.
#pragma once

#include <cstdint>
#include <string>

#include "menus/menus.h"

namespace zr {

// Loads map number st.set.chosentab into the battle (through the drawing page as scratch); 1 when
// a map was loaded. A number past the last map is brought back to the last map.
int16_t choseindir(Menus& m);
int16_t choixtableau(Menus& m);  // MenuLeave
int16_t countmaps();             // the number of map files that load as valid maps

}  // namespace zr
