// Cursor, people and key panels: 0 Tab, 1 Enter, 2 Escape.
#pragma once

#include <cstdint>

namespace zr {

int16_t choixcurseur();
int16_t choixpeople();
int16_t choixclavier();

}  // namespace zr
