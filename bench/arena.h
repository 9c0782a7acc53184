// A battlefield built in code, with armies placed and cursors steered without a keyboard: the
// common ground of the battle benchmarks and of the tests that pin battle results.
#pragma once

#include <cstdint>

#include "battle/cursors.h"
#include "battle/gradient.h"
#include "battle/movement.h"
#include "battle/setup.h"
#include "battle/square.h"
#include "display/pcx.h"
#include "frame/memory.h"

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
inline void placeCursors(int ncursors, int ncolours) {
    for (CURSOR& c : cursor) c = CURSOR{};
    for (int i = 0; i < ncursors; ++i) {
        CURSOR& c = cursor[i];
        c.select = c.actif = c.visible = 1;
        c.color = static_cast<uint8_t>(i % ncolours);
        c.team = c.color;
        int16_t x = static_cast<int16_t>(1 + (sizex - 2) * (2 * i + 1) / (2 * ncursors));
        const int16_t y = static_cast<int16_t>(i % 2 ? sizey / 4 : sizey * 3 / 4);
        while (!cangoto(x, y)) ++x;
        c.x = x;
        c.y = y;
    }
}

// Steers the live cursors one square per frame along headings that change every 32 frames, and
// plants their values, as the players' keys would.
class Steering {
public:
    void step() {
        ++frame_;
        for (int i = 0; i < 26; ++i) {
            CURSOR& c = cursor[i];
            if (!c.actif) continue;
            if ((frame_ + i) % 32 == 0) {
                state_ = state_ * 1103515245u + 12345u;
                heading_[i] = static_cast<int>((state_ >> 16) % 9);
            }
            const int16_t x = static_cast<int16_t>(c.x + heading_[i] % 3 - 1);
            const int16_t y = static_cast<int16_t>(c.y + heading_[i] / 3 - 1);
            if (x >= 1 && y >= 1 && x <= sizex - 2 && y <= sizey - 2 && cangoto(x, y)) {
                c.x = x;
                c.y = y;
            }
            pokegradient(static_cast<uint16_t>(c.val), static_cast<uint16_t>(c.y * sizex + c.x),
                         c.color, bigtab);
        }
    }

private:
    uint32_t state_ = 7;
    uint32_t frame_ = 0;
    int heading_[26] = {};
};

// On the map already loaded: cursors spread over it and the armies at the usual 20 %. The step
// counters restart so that the same call always gives the same battle.
inline void armies(int ncursors, int ncolours) {
    placeCursors(ncursors, ncolours);
    parity = 0;
    updown = 0;
    fillgoto();
    putmenenhanced(20);
}

// The same on a map built here at the given size.
inline void startBattle(int16_t w, int16_t h, int ncursors, int ncolours) {
    sizex = w;
    sizey = h;
    buildMap(w, h, bigtab);
    armies(ncursors, ncolours);
}

// One battle frame without the drawing: steering, movement, sweeps.
inline void battleFrame(Steering& steering) {
    steering.step();
    movesquare();
    refreshallgradient();
}

// FNV-1a over the squares in use and the counts.
inline uint64_t battleHash() {
    uint64_t hsh = 14695981039346656037ull;
    auto mix = [&](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            hsh ^= static_cast<const uint8_t*>(p)[i];
            hsh *= 1099511628211ull;
        }
    };
    mix(bigtab, static_cast<size_t>(sizex) * sizey * sizeof(ALLIN16));
    mix(HOWMANY, sizeof HOWMANY);
    return hsh;
}

}  // namespace zr::arena
