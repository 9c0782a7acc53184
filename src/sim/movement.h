// One movement and fight step of the men.
#pragma once

#include <array>
#include <cstdint>

#include "sim/paths.h"
#include "sim/square.h"
#include "sim/state.h"

namespace zr {

// Neighbour designated for each mask of candidate neighbours (bit j: neighbour j, 0 north-west,
// 1 north, 2 north-east, 3 west, 4 east, 5 south-west, 6 south, 7 south-east).
constexpr std::array<uint8_t, 256> fillgoto() {
    constexpr int order[8] = {1, 4, 6, 3, 2, 7, 5, 0};
    std::array<uint8_t, 256> table{};
    for (int m = 0; m < 256; ++m) {
        table[m] = 0;  // north-west for the empty mask, which no decision uses
        for (int j : order)
            if (m & (1 << j)) {
                table[m] = static_cast<uint8_t>(j);
                break;
            }
    }
    return table;
}
inline constexpr std::array<uint8_t, 256> TABGOTO2 = fillgoto();

// Every man of a SIZEX6 x SIZEY6 block acts once, rows visited downward when UPDOWN6 is even and
// upward when odd; HOWMANY6 receives the men per colour found on interior squares as the step
// began.
void boostsquare(int16_t SIZEX6, int16_t SIZEY6, int16_t UPDOWN6, int16_t RECHARGE6,
                 int16_t SEMIDECHARGE6, int16_t DECHARGE6, ALLIN16* TAB6, int16_t HOWMANY6[6]);
void boostsquare(VectorPath path, int16_t SIZEX6, int16_t SIZEY6, int16_t UPDOWN6,
                 int16_t RECHARGE6, int16_t SEMIDECHARGE6, int16_t DECHARGE6, ALLIN16* TAB6,
                 int16_t HOWMANY6[6]);

void movesquare(BattleState& s);

}  // namespace zr
