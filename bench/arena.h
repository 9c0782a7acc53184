// A battlefield built in code, with armies placed and cursors steered without a keyboard: the
// common ground of the battle benchmarks and of the tests that pin battle results.
#pragma once

#include <cstdint>

#include "sim/cursors.h"
#include "sim/setup.h"
#include "sim/square.h"
#include "sim/state.h"
#include "sim/step.h"

namespace zr::arena {

// Walls all round, three long walls with gates, two shelves and a scatter of single stones;
// the shades vary so that a drawing shows every kind of square.
inline bool isWall(int x, int y, int w, int h) {
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return true;
    for (int q = 1; q <= 3; ++q)
        if (x == w * q / 4 && y > h / 5 && y < h * 4 / 5 && (y < h * 9 / 20 || y > h * 11 / 20))
            return true;
    if ((y == h / 3 || y == h * 2 / 3) && x > w / 8 && x < w / 8 + w / 6) return true;
    return (x * 7 + y * 13) % 97 == 0;
}

inline void buildMap(int16_t w, int16_t h, ALLIN16* tab) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int shade = (x * 3 + y) & 15;
            pokeall(static_cast<uint16_t>((isWall(x, y, w, h) ? 0x20 : 0x30) + shade),
                    static_cast<uint16_t>(y * w + x), tab);
        }
}

// Cursors 0..ncursors-1 of colours i % ncolours, spread over the field on open squares.
inline void placeCursors(BattleState& s, int ncursors, int ncolours) {
    for (CURSOR& c : s.cursor) c = CURSOR{};
    for (int i = 0; i < ncursors; ++i) {
        CURSOR& c = s.cursor[i];
        c.select = c.actif = c.visible = 1;
        c.color = static_cast<uint8_t>(i % ncolours);
        c.team = c.color;
        int16_t x = static_cast<int16_t>(1 + (s.sizex - 2) * (2 * i + 1) / (2 * ncursors));
        const int16_t y = static_cast<int16_t>(i % 2 ? s.sizey / 4 : s.sizey * 3 / 4);
        while (!cangoto(s, x, y)) ++x;
        c.x = x;
        c.y = y;
    }
}

// The players' hands: every live cursor holds the keys of a heading (one of the eight
// directions, or none) that changes every 32 frames, and the frame's inputs say so. The battle's
// own steering then moves the cursors, sliding along walls and kept inside the border.
class Steering {
public:
    FrameInputs next(const BattleState& s) {
        ++frame_;
        FrameInputs in;
        for (int i = 0; i < 26; ++i) {
            if (!s.cursor[i].actif) continue;
            if ((frame_ + i) % 32 == 0) {
                state_ = state_ * 1103515245u + 12345u;
                heading_[i] = static_cast<int>((state_ >> 16) % 9);
            }
            const int dx = heading_[i] % 3 - 1, dy = heading_[i] / 3 - 1;
            in.dirs[i] = static_cast<uint8_t>((dy < 0 ? DIRUP : 0) | (dy > 0 ? DIRDOWN : 0) |
                                              (dx < 0 ? DIRLEFT : 0) | (dx > 0 ? DIRRIGHT : 0));
        }
        return in;
    }

private:
    uint32_t state_ = 7;
    uint32_t frame_ = 0;
    int heading_[26] = {};
};

// On the map already loaded: cursors spread over it and the armies at the usual 20 %, the random
// source seeded from the clock reading `seconds`. The counters restart so that the same call
// always gives the same battle.
inline void armies(BattleState& s, int ncursors, int ncolours, uint32_t seconds) {
    placeCursors(s, ncursors, ncolours);
    s.parity = 0;
    s.updown = 0;
    s.frame = 0;
    putmenenhanced(s, 20, seconds);
}

// The same on a map built here at the given size.
inline void startBattle(BattleState& s, int16_t w, int16_t h, int ncursors, int ncolours,
                        uint32_t seconds) {
    s.sizex = w;
    s.sizey = h;
    buildMap(w, h, s.bigtab);
    armies(s, ncursors, ncolours, seconds);
}

// One battle frame without the drawing.
inline void battleFrame(BattleState& s, Steering& steering) { step(s, steering.next(s)); }

// FNV-1a over the squares in use and the counts.
inline uint64_t battleHash(const BattleState& s) {
    uint64_t hsh = 14695981039346656037ull;
    auto mix = [&](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            hsh ^= static_cast<const uint8_t*>(p)[i];
            hsh *= 1099511628211ull;
        }
    };
    mix(s.bigtab, static_cast<size_t>(s.sizex) * s.sizey * sizeof(ALLIN16));
    mix(s.HOWMANY, sizeof s.HOWMANY);
    return hsh;
}

}  // namespace zr::arena
