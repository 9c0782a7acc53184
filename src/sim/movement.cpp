#include "sim/movement.h"

#include <cstring>

#include "sim/bycolour.h"
#include "sim/vec.h"
#include "sim/wide.h"

namespace zr {

namespace {

constexpr int DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// Widest battlefield row a step handles; SIZEX is a 16-bit count.
constexpr long MAXROW = 32768;

inline uint16_t manWord(const ALLIN16* s) {
    uint16_t w;
    std::memcpy(&w, s->screendata, 2);
    return w;
}
inline void setManWord(ALLIN16* s, uint16_t w) { std::memcpy(s->screendata, &w, 2); }

// The four neighbour masks of the man on M, bit j for neighbour j: lower and not higher on
// gradient k than his own square, empty (no man), friend (a man of side s).
struct Masks {
    unsigned lower, level, empty, friends;
};

Masks masksPortable(const long (&off)[8], const ALLIN16* m, uint8_t s, unsigned) {
    const int k = (s >> 5) - 2;
    const uint16_t g = m->gradient[k];
    Masks r{0, 0, 0, 0};
    for (int j = 0; j < 8; ++j) {
        const ALLIN16* n = m + off[j];
        const uint16_t gn = n->gradient[k];
        const uint8_t b = n->screendata[1];
        r.lower |= unsigned(gn < g) << j;
        r.level |= unsigned(gn <= g) << j;
        r.empty |= unsigned(b < 0x40) << j;
        // Same side bits as a man's snapshot can only be a man.
        r.friends |= unsigned(((b ^ s) & 0xE0) == 0) << j;
    }
    return r;
}

#if defined(__SSE2__)
// The gradient half of the masks, worked out a row ahead of the visit (a man's colour is his
// snapshot's, and no gradient changes during the step): the eight neighbours are whole 16-byte
// squares, whose gradient words of colour K are gathered into one vector and compared at once.
// Bits 0..7: lower, bits 8..15: level.
template <int K>
unsigned gradientMasksOf(const long (&off)[8], const ALLIN16* m) {
    const __m128i grads = vec::gatherword<2 + K>(
        {vec::loadsquare(m + off[0]), vec::loadsquare(m + off[1]), vec::loadsquare(m + off[2]),
         vec::loadsquare(m + off[3]), vec::loadsquare(m + off[4]), vec::loadsquare(m + off[5]),
         vec::loadsquare(m + off[6]), vec::loadsquare(m + off[7])});
    // Unsigned compares as signed ones on values moved by 0x8000.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i g = _mm_set1_epi16(static_cast<short>(m->gradient[K] ^ 0x8000));
    const __m128i gn = _mm_xor_si128(grads, bias);
    const __m128i lower = _mm_cmpgt_epi16(g, gn);
    const __m128i higher = _mm_cmpgt_epi16(gn, g);
    const unsigned lh = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(lower, higher)));
    return (lh & 0xFF) | (~lh & 0xFF00);
}

unsigned gradientMasksSse2(const long (&off)[8], const ALLIN16* m, uint8_t s) {
    return bycolour((s >> 5) - 2,
                    [&](auto K) { return gradientMasksOf<decltype(K)::value>(off, m); });
}

// The content half at the visit, from the neighbours' content bytes alone: byte loads, which the
// stores of the men just visited pass on at once, where a whole-square load would wait for them.
Masks masksAhead(const long (&off)[8], const ALLIN16* m, uint8_t s, unsigned gradient) {
    Masks r{gradient & 0xFF, gradient >> 8, 0, 0};
    for (int j = 0; j < 8; ++j) {
        const uint8_t b = m[off[j]].screendata[1];
        r.empty |= unsigned(b < 0x40) << j;
        r.friends |= unsigned(((b ^ s) & 0xE0) == 0) << j;
    }
    return r;
}
#endif

// The snapshot of a row of squares and the list of its men (sim/wide.h).
using Snapshot = long (*)(uint16_t* squares, long n, long first, uint16_t* list, uint8_t* sides);

// The portable path reads the neighbours' content bytes at the visit: no sides.
long snapshotPortable(uint16_t* squares, long n, long first, uint16_t* list, uint8_t*) {
    long count = 0;
    for (long i = 0; i < n; ++i) {
        uint8_t* b = reinterpret_cast<uint8_t*>(squares + 8 * i);
        b[2] = b[1];
        list[count] = static_cast<uint16_t>(first + i);
        count += b[1] >= 0x40;
    }
    return count;
}

using MasksFn = Masks (*)(const long (&)[8], const ALLIN16*, uint8_t, unsigned);
using AheadFn = unsigned (*)(const long (&)[8], const ALLIN16*, uint8_t);
using AheadRow = void (*)(const uint16_t* row, long w, const uint16_t* list, long n,
                          const uint8_t* sides, uint16_t* out);

// The portable path works everything out at the visit.
unsigned nothingAhead(const long (&)[8], const ALLIN16*, uint8_t) { return 0; }

// MASKS gives a man's four masks at his visit, from what AHEAD worked out for him a row before.
template <MasksFn MASKS, AheadFn AHEAD>
struct Step {
    static constexpr bool USEAHEAD = AHEAD != nothingAhead;
    Snapshot snapshot;
    AheadRow aheadrow = nullptr;  // the gradient masks of a row's men with wide vectors, if any
    long off[8];                  // neighbour j of a square, in squares
    uint16_t recharge, semidecharge, decharge;

    // Where the vector paths keep the content bytes' side bits (content >> 5) of the rows around
    // the one visited: for neighbour j, the row it lies in, so that nb(j, x) is the side of
    // neighbour j of the man in column x. Empty squares are sides 0 and 1 (walls and free
    // ground). The masks' content half reads these rather than the squares: a rule that changes
    // only a man's health (most of them: the care of a friend, a blow that leaves him standing)
    // leaves them alone, so the next man's decision does not wait for its store.
    struct Around {
        uint8_t* rows[8];
        uint8_t* self;
        // The column is moved before the row is indexed: a pointer before a row's first byte
        // would be out of bounds even unread.
        uint8_t* nb(unsigned j, long x) const { return rows[j] + (x + DX[j]); }
    };

    // Hit the man on T with strength D: he loses D, or takes the attacker's colour when he has
    // less than D left. Returns whether he changed sides.
    static bool hit(const ALLIN16* m, ALLIN16* t, uint16_t d) {
        const uint16_t tw = manWord(t);
        const uint16_t h = tw & 0x1FFF;
        if (h >= d) {
            setManWord(t, static_cast<uint16_t>((tw & 0xE000) | (h - d)));
            return false;
        }
        setManWord(t, static_cast<uint16_t>((manWord(m) & 0xE0FF) | (2 * d)));
        return true;
    }

    static void peacedep(ALLIN16* m, ALLIN16* t) {
        setManWord(t, manWord(m));
        m->screendata[0] = m->screendata[2];
        m->screendata[1] = m->screendata[3];
    }

    void hospital(ALLIN16* t) const {
        const uint16_t tw = manWord(t);
        unsigned h = (tw & 0x1FFFu) + recharge;
        if (h >= 8192) h = 8191;
        setManWord(t, static_cast<uint16_t>((tw & 0xE000) | h));
    }

    // The man who stood on M at the start of the step decides with the colour of his snapshot;
    // the first rule with candidates acts on the neighbour TABGOTO2 designates.
    void onesquare(ALLIN16* m, unsigned ahead, const Around& a, long x) const {
        Masks k;
        if constexpr (USEAHEAD) {
            const unsigned side = m->screendata[2] >> 5;
            // The three sides above, the two beside and the three below, in neighbour order.
            auto four = [&](const uint8_t* p) {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return uint64_t{v};
            };
            const uint64_t up = four(a.nb(0, x)), mid = four(a.nb(3, x)), down = four(a.nb(5, x));
            const uint64_t all = (up & 0xFFFFFF) | (mid & 0xFF) << 24 | (mid & 0xFF0000) << 16 |
                                 (down & 0xFFFFFF) << 40;
            const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(all));
            const unsigned e =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(2))));
            const unsigned f = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(side)))));
            k = Masks{ahead & 0xFF, ahead >> 8, e & 0xFF, f & 0xFF};
        } else {
            k = MASKS(off, m, m->screendata[2], ahead);
        }
        const unsigned enemy = ~(k.empty | k.friends) & 0xFF;
        // The moves and the conversions keep the sides up to date.
        auto move = [&](unsigned j) {
            if constexpr (USEAHEAD) {
                *a.nb(j, x) = static_cast<uint8_t>(manWord(m) >> 13);
                a.self[x] = static_cast<uint8_t>(m->screendata[3] >> 5);
            }
            peacedep(m, m + off[j]);
        };
        auto strike = [&](unsigned j, uint16_t d) {
            if (hit(m, m + off[j], d))
                if constexpr (USEAHEAD) *a.nb(j, x) = static_cast<uint8_t>(manWord(m) >> 13);
        };
        unsigned c;
        if ((c = k.lower & k.empty)) {
            move(TABGOTO2[c]);
        } else if ((c = k.lower & enemy)) {
            strike(TABGOTO2[c], decharge);
        } else if ((c = k.level & k.empty)) {
            move(TABGOTO2[c]);
        } else if ((c = k.level & enemy)) {
            strike(TABGOTO2[c], semidecharge);
        } else if ((c = k.lower & k.friends) || (c = k.level & k.friends)) {
            hospital(m + off[TABGOTO2[c]]);
        }
    }

    // One pass: each row's snapshot is taken and the columns of its men gathered one row ahead
    // of the visit. The men of a row reach only the rows next to it, so every snapshot still
    // sees the squares as they were before anyone acted, and so do the counts, made from the
    // snapshots of the men as they are visited. The sides of a row are read from its squares at
    // the same moment (those of the border rows just before the visits next to them), and kept
    // for three rows, by row number mod 3.
    void run(long w, long h, bool forward, ALLIN16* TAB, int16_t HOWMANY[6]) const {
        int counts[8] = {};
        uint16_t men[2][MAXROW + 8];  // room for the snapshot's eight-at-a-time writes
        uint16_t ahead[2][USEAHEAD ? MAXROW : 1];
        uint8_t sides[3][USEAHEAD ? MAXROW + 1 : 1];
        long nmen[2] = {0, 0};
        const long rows = h - 2;
        auto yOf = [&](long j) { return forward ? j : h - 1 - j; };
        auto rowOf = [&](long j) { return TAB + yOf(j) * w; };
        auto sidesAt = [&](long j, long x) {
            if constexpr (USEAHEAD)
                sides[yOf(j) % 3][x] = static_cast<uint8_t>(rowOf(j)[x].screendata[1] >> 5);
        };
        auto sidesOf = [&](long j) {
            for (long x = 0; x < w; ++x) sidesAt(j, x);
            if constexpr (USEAHEAD) sides[yOf(j) % 3][w] = 0;
        };
        auto take = [&](long j) {
            ALLIN16* row = rowOf(j);
            const long n = snapshot(reinterpret_cast<uint16_t*>(row + 1), w - 2, 1, men[j & 1],
                                    sides[USEAHEAD ? yOf(j) % 3 : 0] + 1);
            nmen[j & 1] = n;
            if constexpr (USEAHEAD) {
                sidesAt(j, 0);
                sidesAt(j, w - 1);
                sides[yOf(j) % 3][w] = 0;  // read with the last square's neighbours, unused
                // A man's side is his snapshot's: read from the sides just written rather than
                // from the square the snapshot's vector store is still writing.
                const uint8_t* side = sides[yOf(j) % 3];
                if (aheadrow)
                    return aheadrow(reinterpret_cast<const uint16_t*>(row), w, men[j & 1], n, side,
                                    ahead[j & 1]);
                for (long i = 0; i < n; ++i) {
                    const long x = men[j & 1][i];
                    ahead[j & 1][i] = static_cast<uint16_t>(
                        AHEAD(off, row + x, static_cast<uint8_t>(side[x] << 5)));
                }
            }
        };
        sidesOf(0);
        take(1);
        for (long j = 1; j <= rows; ++j) {
            if (j < rows)
                take(j + 1);
            else
                sidesOf(j + 1);
            ALLIN16* row = rowOf(j);
            Around around{};
            if constexpr (USEAHEAD) {
                const long y = yOf(j);
                for (int i = 0; i < 8; ++i) around.rows[i] = sides[(y + DY[i] + 3) % 3];
                around.self = sides[y % 3];
            }
            const uint16_t* list = men[j & 1];
            const uint16_t* a = ahead[USEAHEAD ? j & 1 : 0];
            const long n = nmen[j & 1];
            auto visit = [&](long i) {
                ALLIN16* m = row + list[i];
                ++counts[m->screendata[2] >> 5];
                onesquare(m, USEAHEAD ? a[i] : 0, around, list[i]);
            };
            if (forward)
                for (long i = 0; i < n; ++i) visit(i);
            else
                for (long i = n - 1; i >= 0; --i) visit(i);
        }
        for (int k = 0; k < 6; ++k) HOWMANY[k] = static_cast<int16_t>(counts[k + 2]);
    }
};

template <MasksFn MASKS, AheadFn AHEAD>
void stepWith(int16_t w, int16_t h, int16_t updown, int16_t recharge, int16_t semidecharge,
              int16_t decharge, ALLIN16* TAB, int16_t HOWMANY[6], Snapshot snapshot,
              AheadRow aheadrow = nullptr) {
    Step<MASKS, AHEAD> st;
    st.snapshot = snapshot;
    st.aheadrow = aheadrow;
    for (int j = 0; j < 8; ++j) st.off[j] = DY[j] * long{w} + DX[j];
    st.recharge = static_cast<uint16_t>(recharge);
    st.semidecharge = static_cast<uint16_t>(semidecharge);
    st.decharge = static_cast<uint16_t>(decharge);
    st.run(w, h, (updown & 1) == 0, TAB, HOWMANY);
}

}  // namespace

void boostsquare(VectorPath path, int16_t SIZEX6, int16_t SIZEY6, int16_t UPDOWN6,
                 int16_t RECHARGE6, int16_t SEMIDECHARGE6, int16_t DECHARGE6, ALLIN16* TAB6,
                 int16_t HOWMANY6[6]) {
    if (SIZEX6 < 3 || SIZEY6 < 3) return;
#if ZR_VECTORS
    if (path != VectorPath::Portable) {
        const Snapshot snap = path == VectorPath::Avx512 ? wide::snapshot64
                              : path == VectorPath::Avx2 ? wide::snapshot32
                                                         : wide::snapshot16;
        return stepWith<masksAhead, gradientMasksSse2>(
            SIZEX6, SIZEY6, UPDOWN6, RECHARGE6, SEMIDECHARGE6, DECHARGE6, TAB6, HOWMANY6, snap,
            path == VectorPath::Avx512 ? wide::ahead64
            : path == VectorPath::Avx2 ? wide::ahead32
                                       : nullptr);
    }
#endif
    (void)path;
    stepWith<masksPortable, nothingAhead>(SIZEX6, SIZEY6, UPDOWN6, RECHARGE6, SEMIDECHARGE6,
                                          DECHARGE6, TAB6, HOWMANY6, snapshotPortable);
}

void boostsquare(int16_t SIZEX6, int16_t SIZEY6, int16_t UPDOWN6, int16_t RECHARGE6,
                 int16_t SEMIDECHARGE6, int16_t DECHARGE6, ALLIN16* TAB6, int16_t HOWMANY6[6]) {
    boostsquare(widestpath(), SIZEX6, SIZEY6, UPDOWN6, RECHARGE6, SEMIDECHARGE6, DECHARGE6, TAB6,
                HOWMANY6);
}

void movesquare(BattleState& s) {
    const int16_t u = s.updown;
    s.updown = static_cast<int16_t>(u + 1);
    boostsquare(s.sizex, s.sizey, static_cast<int16_t>(u & 1), 50, 25, 400, s.bigtab, s.HOWMANY);
}

}  // namespace zr
