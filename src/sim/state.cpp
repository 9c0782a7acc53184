/*
 * Both tests read the man word's top four bits: 2 is wall, 3 free ground, 4 or more a man.
 */
#include "sim/state.h"

namespace zr {

int16_t cangoto(const BattleState& s, int16_t x, int16_t y) {
    return (peekwhatis(x, y, s.sizex, s.bigtab) >> 12) != 2;
}

int16_t getfreeroom(const BattleState& s) {
    int16_t n = 0;
    for (int16_t y = 0; y < s.sizey; ++y)
        for (int16_t x = 0; x < s.sizex; ++x)
            if ((peekwhatis(x, y, s.sizex, s.bigtab) >> 12) == 3) ++n;
    return n;
}

}  // namespace zr
