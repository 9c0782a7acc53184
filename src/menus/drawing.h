// Menu drawing primitives, the letter font and the map preview.
#pragma once

#include <cstdint>

namespace zr {

extern const uint8_t graphletter[27 * 18];

void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t coul);
void fullbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t coul);
void displetter(int16_t x, int16_t y, int16_t letter);
void dispchoose();
void cleardispchoose();

}  // namespace zr
