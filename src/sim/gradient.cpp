#include "sim/gradient.h"

#include <utility>

#include "sim/bycolour.h"
#include "sim/vec.h"
#include "sim/wide.h"

namespace zr {

namespace {

// Neighbour read by each direction: directions 0..3 sweep forward (the neighbour lies before the
// square in memory order), 4..7 backward.
constexpr int DX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int DY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Widest battlefield row a sweep handles; SIZEX is a 16-bit count.
constexpr long MAXROW = 32768;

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
void sweepAlongRows(long w, long h, int k, ALLIN16* TAB, long y = 1) {
    const long first = STEP > 0 ? 1 : w - 2;  // first interior column visited
    const long n = w - 2;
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

void sweepPortable(long w, long h, int k, int d, ALLIN16* TAB) {
    if (d == 0)
        sweepAlongRows<1>(w, h, k, TAB);
    else if (d == 4)
        sweepAlongRows<-1>(w, h, k, TAB);
    else
        sweepAcrossRows(w, h, k, DY[d] * w + DX[d], d < 4, TAB);
}

#if defined(__SSE2__)
// relax for eight squares at once.
inline __m128i relaxEight(__m128i v, __m128i n) {
    const __m128i one = _mm_set1_epi16(1);
    const __m128i a = _mm_add_epi16(v, one);
    const __m128i m = _mm_sub_epi16(a, _mm_subs_epu16(a, _mm_add_epi16(n, one)));  // unsigned min
    // 0x8000..0xFFFE stay: moved by 0x8000 they are 0..0x7FFE read signed.
    const __m128i t = _mm_xor_si128(v, _mm_set1_epi16(static_cast<short>(0x8000)));
    const __m128i stay = _mm_and_si128(_mm_cmpgt_epi16(t, _mm_set1_epi16(-1)),
                                       _mm_cmpgt_epi16(_mm_set1_epi16(0x7FFF), t));
    return _mm_xor_si128(m, _mm_and_si128(_mm_xor_si128(m, v), stay));
}

// Lane i of p back into gradient word K of square r[i] + o.
template <int K>
inline void scatterGradient(ALLIN16* const* r, long o, __m128i p) {
    r[0][o].gradient[K] = static_cast<uint16_t>(_mm_extract_epi16(p, 0));
    r[1][o].gradient[K] = static_cast<uint16_t>(_mm_extract_epi16(p, 1));
    r[2][o].gradient[K] = static_cast<uint16_t>(_mm_extract_epi16(p, 2));
    r[3][o].gradient[K] = static_cast<uint16_t>(_mm_extract_epi16(p, 3));
    r[4][o].gradient[K] = static_cast<uint16_t>(_mm_extract_epi16(p, 4));
    r[5][o].gradient[K] = static_cast<uint16_t>(_mm_extract_epi16(p, 5));
    r[6][o].gradient[K] = static_cast<uint16_t>(_mm_extract_epi16(p, 6));
    r[7][o].gradient[K] = static_cast<uint16_t>(_mm_extract_epi16(p, 7));
}

// West or east, eight rows at once: lane i of a vector is row y + i, so the eight chains move
// along together.
template <int K, int STEP>
void sweepEightRows(long w, long y, ALLIN16* TAB) {
    ALLIN16* r[8];
    for (int i = 0; i < 8; ++i) r[i] = TAB + (y + i) * w + (STEP > 0 ? 1 : w - 2);
    __m128i p = vec::gatherword<2 + K>(r, -STEP);
    for (long i = 0; i < w - 2; ++i) {
        p = relaxEight(vec::gatherword<2 + K>(r, STEP * i), p);
        scatterGradient<K>(r, STEP * i, p);
    }
}

template <int STEP>
void sweepAlongRowsEight(VectorPath path, long w, long h, int k, ALLIN16* TAB) {
    long y = 1;
    if (path == VectorPath::Avx512)
        y = wide::along64(w, h, k, STEP > 0, reinterpret_cast<uint16_t*>(TAB));
    else if (path == VectorPath::Avx2)
        y = wide::along32(w, h, k, STEP > 0, reinterpret_cast<uint16_t*>(TAB));
    for (; y + 8 <= h - 1; y += 8)
        bycolour(k, [&](auto K) { sweepEightRows<decltype(K)::value, STEP>(w, y, TAB); });
    sweepAlongRows<STEP>(w, h, k, TAB, y);
}

// Directions that read the row before, one colour: eight squares of a row at a time. The words
// of the row just swept are also kept side by side, so that the next row reads its neighbours'
// words with one load instead of gathering them from eight squares.
template <int K>
void sweepEightAcross(long w, long h, long dx, bool forward, ALLIN16* TAB) {
    uint16_t words[2][MAXROW + 8];
    uint16_t* before = words[0];
    uint16_t* now = words[1];
    const ALLIN16* border = TAB + (forward ? 0 : h - 1) * w;
    for (long x = 0; x < w; ++x) before[x] = border[x].gradient[K];
    for (long j = 1; j <= h - 2; ++j) {
        ALLIN16* row = TAB + (forward ? j : h - 1 - j) * w;
        now[0] = row[0].gradient[K];
        now[w - 1] = row[w - 1].gradient[K];
        long x = 1;
        for (; x + 8 <= w - 1; x += 8) {
            ALLIN16* r[8];
            for (int i = 0; i < 8; ++i) r[i] = row + x + i;
            const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + x + dx));
            const __m128i p = relaxEight(vec::gatherrun<2 + K>(row + x), n);
            scatterGradient<K>(r, 0, p);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(now + x), p);
        }
        for (; x <= w - 2; ++x)
            now[x] = row[x].gradient[K] = relax(row[x].gradient[K], before[x + dx]);
        std::swap(before, now);
    }
}

// The across-row sweeps of the colours in `dirs` that go the way of `forward` (directions 1..3
// down the rows, 5..7 up), all in one pass over the rows with whole squares in vectors of the
// path's width. Colours touch only their own words, so sweeping them side by side gives the bytes
// of sweeping them one after the other.
void sweepAcrossFused(VectorPath path, long w, long h, const int8_t (&dirs)[6], bool forward,
                      ALLIN16* TAB) {
    wide::Across a{w, h, forward, {0, 0, 0}};
    for (int k = 0; k < 6; ++k) {
        const int d = dirs[k];
        if (d < 0 || d % 4 == 0 || (d < 4) != forward) continue;
        a.lanes[DX[d] + 1] = static_cast<uint16_t>(a.lanes[DX[d] + 1] | 1u << (2 + k));
    }
    if ((a.lanes[0] | a.lanes[1] | a.lanes[2]) == 0) return;
    uint16_t* words = reinterpret_cast<uint16_t*>(TAB);
    switch (path) {
        case VectorPath::Avx512:
            return wide::across64(a, words);
        case VectorPath::Avx2:
            return wide::across32(a, words);
        default:
            return wide::across16(a, words);
    }
}

void sweepVector(VectorPath path, long w, long h, const int8_t (&dirs)[6], ALLIN16* TAB) {
    for (int k = 0; k < 6; ++k) {
        if (dirs[k] == 0)
            sweepAlongRowsEight<1>(path, w, h, k, TAB);
        else if (dirs[k] == 4)
            sweepAlongRowsEight<-1>(path, w, h, k, TAB);
        else if (dirs[k] > 0 && path == VectorPath::Sse2)
            bycolour(k, [&](auto K) {
                sweepEightAcross<decltype(K)::value>(w, h, DX[dirs[k]], dirs[k] < 4, TAB);
            });
    }
    if (path == VectorPath::Sse2) return;
    sweepAcrossFused(path, w, h, dirs, true, TAB);
    sweepAcrossFused(path, w, h, dirs, false, TAB);
}
#endif

}  // namespace

void boostgradients(VectorPath path, int16_t SIZEX, int16_t SIZEY, const int8_t (&dirs)[6],
                    ALLIN16* TAB) {
    if (SIZEX < 3 || SIZEY < 3) return;
#if ZR_VECTORS
    if (path != VectorPath::Portable) return sweepVector(path, SIZEX, SIZEY, dirs, TAB);
#endif
    (void)path;
    for (int k = 0; k < 6; ++k)
        if (dirs[k] >= 0) sweepPortable(SIZEX, SIZEY, k, dirs[k], TAB);
}

void boostgradient(VectorPath path, int16_t SIZEX, int16_t SIZEY, int16_t NUMGRAD, int16_t DIR,
                   ALLIN16* TAB) {
    if (NUMGRAD < 0 || NUMGRAD > 5) return;
    int8_t dirs[6] = {-1, -1, -1, -1, -1, -1};
    dirs[NUMGRAD] = static_cast<int8_t>(DIR & 7);
    boostgradients(path, SIZEX, SIZEY, dirs, TAB);
}

void boostgradient(int16_t SIZEX, int16_t SIZEY, int16_t NUMGRAD, int16_t DIR, ALLIN16* TAB) {
    boostgradient(widestpath(), SIZEX, SIZEY, NUMGRAD, DIR, TAB);
}

void refreshgradient(BattleState& s, int16_t numgrad, int16_t dir) {
    boostgradient(s.sizex, s.sizey, numgrad, dir, s.bigtab);
}

void refreshallgradient(BattleState& s) {
    int8_t dirs[6];
    for (int16_t i = 0; i < 6; ++i)
        dirs[i] = static_cast<int8_t>(s.stillhowmany(i) != 0 ? (i + s.parity) & 7 : -1);
    boostgradients(widestpath(), s.sizex, s.sizey, dirs, s.bigtab);
    s.parity = static_cast<int16_t>(s.parity + 1);
}

void pokeallcursor(BattleState& s) {
    for (const CURSOR& c : s.cursor)
        if (c.actif)
            pokegradient(static_cast<uint16_t>(c.val), s.square(c.x, c.y), c.color, s.bigtab);
}

}  // namespace zr
