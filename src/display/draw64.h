// Drawing the squares with 64-byte vectors: compiled for AVX-512 whatever the build's flags, called
// only on a processor that runs it (sim/paths.h).
#pragma once

#include <cstdint>

#include "sim/square.h"

namespace zr::draw64 {

// The content byte of each of the w x h squares of tab as a block of side x side pixels (side 2
// or 4), square (0, 0) at pixel `corner` of a page `pitch` bytes a row.
void squares(uint8_t* corner, long pitch, int side, long w, long h, const ALLIN16* tab);

}  // namespace zr::draw64
