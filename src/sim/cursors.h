// The 26 cursors: their places in teams and colours, their keys, and the working records of a
// battle.
#pragma once

#include <cstdint>

namespace zr {

struct KEYSET {
    uint8_t up, down, left, right, shift;
};
static_assert(sizeof(KEYSET) == 5);

// Key fields stand in the order up, right, down, left, shift here (not KEYSET's): copy by name.
struct CURSOR {
    int16_t x, y;
    int16_t val;
    uint16_t rot;
    uint8_t select, actif, visible, shifted;
    uint8_t team, color;
    uint8_t up, right, down, left, shift;
};

using KEYTABLE = KEYSET[26];
using WHERETABLE = uint8_t[6][6][4];  // [team][colour][slot]: 0 or cursor number 1..26

// The battle's cursor records rebuilt from the placement and the keys: every cursor placed in a
// team row is selected, live and visible, with that row's team and that group's colour.
void setallcursor(CURSOR (&cursor)[26], const KEYTABLE& tabkeycursor,
                  const WHERETABLE& tabwherecursor);

}  // namespace zr
