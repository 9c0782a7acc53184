#include "sim/setup.h"

#include "sim/gradient.h"
#include "sim/movement.h"

namespace zr {

namespace {

bool anyInteriorSquareOpen(const BattleState& s) {
    for (int16_t y = 1; y <= s.sizey - 2; ++y)
        for (int16_t x = 1; x <= s.sizex - 2; ++x)
            if (cangoto(s, x, y)) return true;
    return false;
}

// Highest fill limit. Every free square's gradient stays at or below 0x8000 (a value that no
// sweep improves stops there), so the pass at this limit offers every free square left to every
// colour still short of men: after it nothing more can be put.
constexpr uint16_t LASTLIMIT = 0x8000;

}  // namespace

bool randomcursor(BattleState& s, uint32_t seconds) {
    // Checked first so that the draw below always finds a square.
    if (!anyInteriorSquareOpen(s)) return false;
    s.rng.randomize(seconds);
    for (CURSOR& c : s.cursor) {
        if (!c.select) continue;
        int16_t x, y;
        do {
            y = static_cast<int16_t>(s.rng.random(static_cast<int16_t>(s.sizey - 2)) + 1);
            x = static_cast<int16_t>(s.rng.random(static_cast<int16_t>(s.sizex - 2)) + 1);
        } while (!cangoto(s, x, y));
        c.x = x;
        c.y = y;
        c.rot = static_cast<uint16_t>(s.rng.random(25000));
    }
    return true;
}

bool putmenenhanced(BattleState& s, int16_t pourcent, uint32_t seconds) {
    int16_t forcolor[6] = {0, 0, 0, 0, 0, 0};
    for (const CURSOR& c : s.cursor)
        if (c.select) forcolor[c.color] = 1;
    int16_t ncolor = 0;
    for (int16_t f : forcolor) ncolor = static_cast<int16_t>(ncolor + f);
    if (ncolor == 0) return false;

    clearmen(s.sizex, s.sizey, s.bigtab);
    s.rng.randomize(seconds);
    int16_t nman = static_cast<int16_t>((int32_t{getfreeroom(s)} * pourcent) / 100);
    nman = maxi(static_cast<int16_t>(nman / ncolor), 3);
    for (int16_t& f : forcolor) f = f ? nman : 0;

    // The first man of a colour stands on its live cursors, in cursor order.
    for (const CURSOR& c : s.cursor)
        if (forcolor[c.color] != 0 && c.actif) {
            putman(c.x, c.y, s.sizex, c.color, 8191, s.bigtab);
            --forcolor[c.color];
        }

    // Counts the men, which decides which colours the fill sweeps.
    movesquare(s);

    // Grow the armies outward from the cursors, one gradient step per pass.
    for (uint16_t limit = 0;; ++limit) {
        bool freeLeft = false;
        for (int16_t x = 1; x <= s.sizex - 2; ++x)
            for (int16_t y = 1; y <= s.sizey - 2; ++y) {
                if ((peekwhatis(x, y, s.sizex, s.bigtab) >> 12) != 3) continue;
                freeLeft = true;
                const uint16_t item = s.square(x, y);
                for (int16_t i = 0; i < 6; ++i)
                    if (forcolor[i] != 0 && peekgradient(item, i, s.bigtab) <= limit) {
                        putman(x, y, s.sizex, i, 8191, s.bigtab);
                        --forcolor[i];
                        break;
                    }
            }
        pokeallcursor(s);
        refreshallgradient(s);
        int16_t left = 0;
        for (int16_t f : forcolor) left = static_cast<int16_t>(left + f);
        // A share that cannot be put (no free square left, or none even at the last limit)
        // stays unplaced: the battle starts with fewer men of that colour.
        if (left == 0 || !freeLeft || limit == LASTLIMIT) break;
    }
    return true;
}

}  // namespace zr
