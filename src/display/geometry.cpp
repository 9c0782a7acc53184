#include "display/pcx.h"

namespace zr {

// Geometry of the map in memory, set by the map loader.
int16_t sizex = 0, sizey = 0;
uint8_t resolution = 0;
int16_t Xmin = 0, Ymin = 0;

}  // namespace zr
