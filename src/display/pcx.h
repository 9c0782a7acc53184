// Pictures and maps read from PCX files (320x200, 256 colours), and the geometry of the map.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/palette.h"
#include "sim/state.h"

namespace zr {

// The picture decoded into `page`; a file that cannot be read gives a blank page.
void chargepcx(const char* fichier, uint8_t* page);
// The backdrop "zrpic.pcx" into `page`, its palette into colorpic. False when the file cannot be
// read: the page and the colours are then black.
bool loaddecor(uint8_t* page, Palettes& pal);
// The map into the battle's squares and geometry and its colours into colortab 32..63, decoding
// through `scratch` (a page). False when the file is not a valid map; nothing else changes then.
bool chargetab(const char* fichier, uint8_t* scratch, Palettes& pal, BattleState& s);
// The same from a map file's bytes in memory, read exactly as the file would be.
bool chargetab(const uint8_t* bytes, size_t n, uint8_t* scratch, Palettes& pal, BattleState& s);
// Whether chargetab would accept the file; loads nothing.
bool isvalidmap(const char* fichier);

}  // namespace zr
