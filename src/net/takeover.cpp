/*
 * Tallies the selected cursors by colour, then chooses colours from the tallies; colourbits packs
 * a choice into one byte.
 */
#include "net/takeover.h"

namespace zr::net {

ComputerChoice orphanedcolours(const BattleState& b, uint32_t dropped,
                               const ComputerChoice& taken) {
    ComputerChoice c;
    // A colour without cursors keeps its true in all, so some must rule it out.
    bool some[6] = {}, all[6] = {true, true, true, true, true, true};
    for (int i = 0; i < 26; i++) {
        if (!b.cursor[i].select) continue;
        some[b.cursor[i].color] = true;
        // With dropped = 1 and cursors 0 and 1 both of colour 2, cursor 1 clears all[2].
        if (!(dropped >> i & 1)) all[b.cursor[i].color] = false;
    }
    for (int k = 0; k < 6; k++)
        if (some[k] && all[k] && taken.level[k] == ComputerLevel::Off) c.level[k] = TAKEOVERLEVEL;
    return c;
}

uint8_t colourbits(const ComputerChoice& c) {
    uint8_t bits = 0;
    for (int k = 0; k < 6; k++)
        if (c.level[k] != ComputerLevel::Off) bits = uint8_t(bits | 1u << k);
    return bits;
}

}  // namespace zr::net
