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

// One square of a sweep: one more than the neighbour or than itself, whichever is smaller
// (unsigned, wrapping at 16 bits); values 0x8000..0xFFFE, walls among them, never change.
inline uint16_t relax(uint16_t v, uint16_t n) {
    const uint16_t a = static_cast<uint16_t>(v + 1);
    const uint16_t b = static_cast<uint16_t>(n + 1);
    const uint16_t m = b < a ? b : a;
    return static_cast<uint16_t>(v - 0x8000) < 0x7FFF ? v : m;
}

// West or east: each square reads its row neighbour, so a row is one chain and rows do not
// depend on each other. Four rows go at once so that the chains overlap instead of waiting.
template <int STEP>
void sweepAlongRows(long w, long h, int k, ALLIN16* TAB) {
    const long first = STEP > 0 ? 1 : w - 2;  // first interior column visited
    const long n = w - 2;
    long y = 1;
    for (; y + 4 <= h - 1; y += 4) {
        ALLIN16* r0 = TAB + y * w + first;
        ALLIN16* r1 = r0 + w;
        ALLIN16* r2 = r1 + w;
        ALLIN16* r3 = r2 + w;
        uint16_t p0 = r0[-STEP].gradient[k], p1 = r1[-STEP].gradient[k];
        uint16_t p2 = r2[-STEP].gradient[k], p3 = r3[-STEP].gradient[k];
        for (long i = 0; i < n; ++i) {
            const long o = STEP * i;
            p0 = r0[o].gradient[k] = relax(r0[o].gradient[k], p0);
            p1 = r1[o].gradient[k] = relax(r1[o].gradient[k], p1);
            p2 = r2[o].gradient[k] = relax(r2[o].gradient[k], p2);
            p3 = r3[o].gradient[k] = relax(r3[o].gradient[k], p3);
        }
    }
    for (; y <= h - 2; ++y) {
        ALLIN16* r = TAB + y * w + first;
        uint16_t p = r[-STEP].gradient[k];
        for (long i = 0; i < n; ++i)
            p = r[STEP * i].gradient[k] = relax(r[STEP * i].gradient[k], p);
    }
}

// The other six directions read the row before in the sweep's order, which is complete by
// then: only the order of the rows matters, the squares of a row are independent.
void sweepAcrossRows(long w, long h, int k, long off, bool forward, ALLIN16* TAB) {
    for (long j = 1; j <= h - 2; ++j) {
        const long y = forward ? j : h - 1 - j;
        ALLIN16* r = TAB + y * w + 1;
        const ALLIN16* nb = r + off;
        for (long i = 0; i < w - 2; ++i)
            r[i].gradient[k] = relax(r[i].gradient[k], nb[i].gradient[k]);
    }
}

}  // namespace

void boostgradient(int16_t SIZEX, int16_t SIZEY, int16_t NUMGRAD, int16_t DIR, ALLIN16* TAB) {
    if (SIZEX < 3 || SIZEY < 3 || NUMGRAD < 0 || NUMGRAD > 5) return;
    const int d = DIR & 7;
    const long w = SIZEX, h = SIZEY;
    if (d == 0)
        sweepAlongRows<1>(w, h, NUMGRAD, TAB);
    else if (d == 4)
        sweepAlongRows<-1>(w, h, NUMGRAD, TAB);
    else
        sweepAcrossRows(w, h, NUMGRAD, DY[d] * w + DX[d], d < 4, TAB);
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
