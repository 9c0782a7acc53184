/*
 * Fills `battle` in place from the start message and stops at the first check that fails, so an
 * error can leave it partly built.
 */
#include "net/start.h"

#include <cstring>

#include "display/pcx.h"
#include "sim/setup.h"

namespace zr::net {

std::string buildstart(const StartData& s, BattleState& battle, Palettes& pal, uint8_t* scratch) {
    if (!chargetab(s.map.data(), s.map.size(), scratch, pal, battle))
        return "the map is not a valid map";
    // Cleared first, so a cursor the message does not name has select 0 and counts as absent.
    std::memset(battle.cursor, 0, sizeof battle.cursor);
    for (int i = 0; i < 26; i++) {
        const StartCursor& c = s.cursors[i];
        if (!c.named) continue;
        // With sizex 40, x may be 1 to 38. The range tests come first, so cangoto is asked only
        // about interior squares.
        if (c.x < 1 || c.x > battle.sizex - 2 || c.y < 1 || c.y > battle.sizey - 2 ||
            !cangoto(battle, c.x, c.y))
            return std::string("cursor ") + char('A' + i) + " at (" + std::to_string(c.x) + "," +
                   std::to_string(c.y) + ") is not on an interior square that is not a wall";
        CURSOR& r = battle.cursor[i];
        r.x = c.x;
        r.y = c.y;
        r.rot = c.rot;
        r.select = r.actif = r.visible = 1;
        r.color = c.colour;
        r.up = c.up;
        r.down = c.down;
        r.left = c.left;
        r.right = c.right;
    }
    battle.parity = s.parity;
    battle.updown = s.updown;
    battle.frame = s.frame;
    if (!putmenenhanced(battle, s.percent, s.seconds)) return "the battle cannot be set up";
    return "";
}

}  // namespace zr::net
