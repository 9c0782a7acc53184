// Pictures and maps read from PCX files (320x200, 256 colours), and the geometry of the map.
#pragma once

#include <cstdint>

namespace zr {

extern int16_t sizex, sizey;  // battlefield in squares
extern uint8_t resolution;    // 1: 4x4 pixels per square, 0: 2x2
extern int16_t Xmin, Ymin;    // left and top edge on screen, in squares

void chargepcx(const char* fichier);
void loaddecor();
// false when the file is not a valid map; the battlefield and the geometry are then unchanged.
bool chargetab(const char* fichier);
// Whether chargetab would accept the file; loads nothing.
bool isvalidmap(const char* fichier);

}  // namespace zr
