#include "battle/gradient.h"

#include "battle/cursors.h"
#include "display/pcx.h"
#include "frame/memory.h"

namespace zr {

int16_t parity = 0;

namespace {

// Neighbour read by each direction: directions 0..3 sweep forward (the neighbour lies before the
// square in memory order), 4..7 backward.
constexpr int DX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int DY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

}  // namespace

void boostgradient(int16_t SIZEX, int16_t SIZEY, int16_t NUMGRAD, int16_t DIR, ALLIN16* TAB) {
    if (SIZEX < 3 || SIZEY < 3 || NUMGRAD < 0 || NUMGRAD > 5) return;
    const int d = DIR & 7;
    const long w = SIZEX;
    const long off = DY[d] * w + DX[d];
    const int k = NUMGRAD;
    auto visit = [&](ALLIN16* s) {
        const uint16_t v = s->gradient[k];
        // 0x8000..0xFFFE (walls among them) never change.
        if (static_cast<int16_t>(v) <= -2) return;
        const uint16_t a = static_cast<uint16_t>(v + 1);
        const uint16_t b = static_cast<uint16_t>(s[off].gradient[k] + 1);
        s->gradient[k] = a < b ? a : b;
    };
    if (d < 4) {
        for (long y = 1; y <= SIZEY - 2; ++y)
            for (long x = 1; x <= w - 2; ++x) visit(TAB + y * w + x);
    } else {
        for (long y = SIZEY - 2; y >= 1; --y)
            for (long x = w - 2; x >= 1; --x) visit(TAB + y * w + x);
    }
}

void refreshgradient(int16_t numgrad, int16_t dir) {
    boostgradient(sizex, sizey, numgrad, dir, bigtab);
}

void refreshallgradient() {
    for (int16_t i = 0; i < 6; ++i)
        if (stillhowmany(i) != 0) refreshgradient(i, static_cast<int16_t>((i + parity) & 7));
    parity = static_cast<int16_t>(parity + 1);
}

void pokeallcursor() {
    for (const CURSOR& c : cursor)
        if (c.actif)
            pokegradient(static_cast<uint16_t>(c.val), static_cast<uint16_t>(c.y * sizex + c.x),
                         c.color, bigtab);
}

}  // namespace zr
