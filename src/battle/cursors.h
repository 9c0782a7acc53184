// The 26 cursors: placement in teams and colours, keys, and the working records of a battle.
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

extern CURSOR cursor[26];
extern KEYSET tabkeycursor[26];
extern uint8_t tabwherecursor[6][6][4];  // [team][colour][slot]: 0 or cursor number 1..26

void setallcursor();

}  // namespace zr
