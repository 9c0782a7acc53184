// The map number and the map panel.
#pragma once

#include <cstdint>

namespace zr {

extern int16_t chosentab;

int16_t choseindir();    // 1 when a map was loaded
int16_t choixtableau();  // 0 Tab, 1 Enter, 2 Escape
int16_t countmaps();     // the number of map files that load as valid maps

}  // namespace zr
