#include "battle/gradient.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Several colours whose directions read the row before, swept in one pass: a square is one
// vector, word 2 + k its gradient of colour k. Each colour takes its neighbour word from the
// square to the left, above or to the right of it in the row before (after, going backward).
// The colours do not touch each other's words, so this is the same as one sweep per colour.
void sweepAcrossRowsTogether(long w, long h, const int* dirs, bool forward, ALLIN16* TAB) {
    alignas(16) uint16_t left[8] = {}, centre[8] = {}, right[8] = {};
    for (int k = 0; k < 6; ++k) {
        const int d = dirs[k];
        if (d < 0 || d % 4 == 0 || (d < 4) != forward) continue;
        (DX[d] < 0 ? left : DX[d] > 0 ? right : centre)[2 + k] = 0xFFFF;
    }
    const __m128i mL = _mm_load_si128(reinterpret_cast<const __m128i*>(left));
    const __m128i mC = _mm_load_si128(reinterpret_cast<const __m128i*>(centre));
    const __m128i mR = _mm_load_si128(reinterpret_cast<const __m128i*>(right));
    const __m128i swept = _mm_or_si128(_mm_or_si128(mL, mC), mR);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i below = _mm_set1_epi16(0x7FFF);
    const __m128i minus1 = _mm_set1_epi16(-1);
    const long step = forward ? -w : w;
    for (long j = 1; j <= h - 2; ++j) {
        auto* r = reinterpret_cast<__m128i*>(TAB + (forward ? j : h - 1 - j) * w);
        const __m128i* nb = r + step;
        // The row read is not written in this row's pass: its squares stay in registers as
        // the pass moves along.
        __m128i sl = _mm_load_si128(nb), sc = _mm_load_si128(nb + 1);
        for (long x = 1; x <= w - 2; ++x) {
            const __m128i sr = _mm_load_si128(nb + x + 1);
            const __m128i v = _mm_load_si128(r + x);
            const __m128i n = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(sl, mL), _mm_and_si128(sc, mC)), _mm_and_si128(sr, mR));
            sl = sc;
            sc = sr;
            const __m128i a = _mm_add_epi16(v, one);
            const __m128i b = _mm_add_epi16(n, one);
            const __m128i m = _mm_sub_epi16(a, _mm_subs_epu16(a, b));  // unsigned minimum
            // 0x8000..0xFFFE stay: moved by 0x8000 they are 0..0x7FFE read signed.
            const __m128i t = _mm_xor_si128(v, bias);
            const __m128i stay =
                _mm_and_si128(_mm_cmpgt_epi16(t, minus1), _mm_cmpgt_epi16(below, t));
            const __m128i change = _mm_andnot_si128(stay, swept);
            _mm_store_si128(r + x, _mm_xor_si128(v, _mm_and_si128(_mm_xor_si128(m, v), change)));
        }
    }
}
#endif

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
    // Colour i is swept in direction i + parity when it has men. The colours that read the row
    // before go together, a pass for those going forward and one for those going backward,
    // when two or more share it.
    int dirs[6];
    int together[2] = {0, 0};
    for (int i = 0; i < 6; ++i) {
        dirs[i] = stillhowmany(static_cast<int16_t>(i)) != 0 ? (i + parity) & 7 : -1;
        if (dirs[i] > 0 && dirs[i] % 4 != 0) ++together[dirs[i] > 4];
    }
#if defined(__SSE2__)
    const bool fits = sizex >= 3 && sizey >= 3;
    const bool combine[2] = {together[0] >= 2 && fits, together[1] >= 2 && fits};
    if (combine[0]) sweepAcrossRowsTogether(sizex, sizey, dirs, true, bigtab);
    if (combine[1]) sweepAcrossRowsTogether(sizex, sizey, dirs, false, bigtab);
#else
    const bool combine[2] = {false, false};
#endif
    for (int16_t i = 0; i < 6; ++i) {
        const int d = dirs[i];
        if (d < 0 || (d % 4 != 0 && combine[d > 4])) continue;
        refreshgradient(i, static_cast<int16_t>(d));
    }
    parity = static_cast<int16_t>(parity + 1);
}

void pokeallcursor() {
    for (const CURSOR& c : cursor)
        if (c.actif)
            pokegradient(static_cast<uint16_t>(c.val), static_cast<uint16_t>(c.y * sizex + c.x),
                         c.color, bigtab);
}

}  // namespace zr
