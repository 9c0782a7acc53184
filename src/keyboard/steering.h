// Key waits and cursor steering.
#pragma once

#include <cstdint>

namespace zr {

int16_t nokey(int16_t k);
int16_t noesc();
int16_t noenter();
void waitnokey();
uint8_t givekey();
uint8_t firstkey();
void movecursor();

}  // namespace zr
