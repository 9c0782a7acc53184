// A battle as one value: the battlefield, its geometry, the men counts, the step counters, the
// cursor records and the random source. Copying it is a snapshot of the battle; two can be
// stepped side by side on two threads; a fresh battle is a freshly assigned value.
#pragma once

#include <cstdint>

#include "sim/cursors.h"
#include "sim/random.h"
#include "sim/square.h"

namespace zr {

struct BattleState {
    // The battlefield, sizex * sizey squares in row-major order (square number y * sizex + x).
    ALLIN16 bigtab[MAXSQUARES];

    // Geometry of the map: its size in squares, and where and how large it is drawn.
    int16_t sizex = 0, sizey = 0;
    uint8_t resolution = 0;      // 1: 4x4 pixels per square, 0: 2x2
    int16_t Xmin = 0, Ymin = 0;  // left and top edge on screen, in squares

    // Men per colour on interior squares at the start of the last movement step.
    int16_t HOWMANY[6] = {0, 0, 0, 0, 0, 0};

    // Sweep and step counters, never reset: only their low bits choose sweep directions and
    // visiting orders, and they carry over from one battle of a run to the next.
    int16_t parity = 0;
    int16_t updown = 0;

    // The frame counter (mod 256): the frame being stepped is drawn into page frame mod 2. It too
    // carries over from one battle to the next.
    int16_t frame = 0;

    CURSOR cursor[26] = {};
    Random rng;

    int16_t stillhowmany(int16_t colour) const { return HOWMANY[colour]; }
    uint16_t square(int16_t x, int16_t y) const { return static_cast<uint16_t>(y * sizex + x); }
};

// Whether a cursor may stand on square (x, y): anything but a wall.
int16_t cangoto(const BattleState& s, int16_t x, int16_t y);
// Free squares with no man on the whole battlefield.
int16_t getfreeroom(const BattleState& s);

}  // namespace zr
