// The routines of sim/wide.h with 64-byte vectors.
#include <type_traits>

#include "sim/widekernels.h"

#if ZR_VECTORS
namespace zr::wide {

void across64(const Across& a, uint16_t* tab) { Kernels<64>::across(a, tab); }

long snapshot64(uint16_t* squares, long n, long first, uint16_t* list, uint8_t* sides) {
    return Kernels<64>::snapshot(squares, n, first, list, sides);
}

namespace {

// For each colour, the two word picks that bring a man's eight neighbours' gradient words side by
// side from the three rows of three squares around him (columns x - 1 .. x + 1): the row above
// and his own row first, then the row below.
// Plain words, loaded where used: nothing here runs before the processor has been asked.
struct Picks {
    alignas(64) uint16_t first[6][32];
    alignas(64) uint16_t second[6][32];
};
constexpr Picks picks() {
    Picks p{};
    for (int k = 0; k < 6; ++k) {
        const uint16_t wk = static_cast<uint16_t>(2 + k);
        for (uint16_t i = 0; i < 32; ++i) p.first[k][i] = p.second[k][i] = i;
        p.first[k][0] = wk;                                    // north-west
        p.first[k][1] = static_cast<uint16_t>(8 + wk);         // north
        p.first[k][2] = static_cast<uint16_t>(16 + wk);        // north-east
        p.first[k][3] = static_cast<uint16_t>(32 + wk);        // west
        p.first[k][4] = static_cast<uint16_t>(32 + 16 + wk);   // east
        p.second[k][5] = static_cast<uint16_t>(32 + wk);       // south-west
        p.second[k][6] = static_cast<uint16_t>(32 + 8 + wk);   // south
        p.second[k][7] = static_cast<uint16_t>(32 + 16 + wk);  // south-east
    }
    return p;
}
constexpr Picks PICKS = picks();

}  // namespace

void ahead64(const uint16_t* row, long w, const uint16_t* list, long n, const uint8_t* sides,
             uint16_t* out) {
    const long up = -8 * w, down = 8 * w;
    // The three squares' words only: the fourth a 64-byte load would take lies past the block
    // for the last man of the last row.
    const __mmask32 three = 0x00FFFFFF;
    for (long i = 0; i < n; ++i) {
        const long x = list[i];
        const int k = sides[x] - 2;
        const uint16_t* at = row + 8 * (x - 1);
        const __m512i nb = _mm512_permutex2var_epi16(
            _mm512_permutex2var_epi16(_mm512_maskz_loadu_epi16(three, at + up),
                                      _mm512_load_si512(PICKS.first[k]),
                                      _mm512_maskz_loadu_epi16(three, at)),
            _mm512_load_si512(PICKS.second[k]), _mm512_maskz_loadu_epi16(three, at + down));
        const __m512i g = _mm512_set1_epi16(static_cast<short>(at[8 + 2 + k]));
        const unsigned lower = _mm512_cmplt_epu16_mask(nb, g) & 0xFF;
        const unsigned level = _mm512_cmple_epu16_mask(nb, g) & 0xFF;
        out[i] = static_cast<uint16_t>(lower | level << 8);
    }
}

namespace {

// The words of colour k of eight rows by four columns, one 64-byte vector per row, turned into
// one vector whose 16-byte lane c holds column c of the eight rows, and back. Every square of a
// row depends on the one before it, so the sweep runs along the columns with the eight rows side
// by side, as the gathered vectors of the narrower paths do, but with a load and a store for
// four squares of a row instead of one each.
struct Turn {
    __m512i pick[4];  // rows 2p and 2p + 1 into lanes 8c + 2p and 8c + 2p + 1
    __m512i row[8];   // row r back into word k of each square
    __mmask32 word;   // word k of each square

    explicit Turn(int wk) {
        alignas(64) uint16_t idx[32];
        for (int p = 0; p < 4; ++p) {
            for (int i = 0; i < 32; ++i) {
                const int c = i / 8, j = i % 8;
                idx[i] = static_cast<uint16_t>(j == 2 * p       ? 8 * c + wk
                                               : j == 2 * p + 1 ? 32 + 8 * c + wk
                                                                : 0);
            }
            pick[p] = _mm512_load_si512(idx);
        }
        for (int r = 0; r < 8; ++r) {
            for (int i = 0; i < 32; ++i) idx[i] = static_cast<uint16_t>(8 * (i / 8) + r);
            row[r] = _mm512_load_si512(idx);
        }
        word = static_cast<__mmask32>(0x01010101u << wk);
    }

    __m512i in(const __m512i (&l)[8]) const {
        const __m512i p01 = _mm512_permutex2var_epi16(l[0], pick[0], l[1]);
        const __m512i p23 = _mm512_permutex2var_epi16(l[2], pick[1], l[3]);
        const __m512i p45 = _mm512_permutex2var_epi16(l[4], pick[2], l[5]);
        const __m512i p67 = _mm512_permutex2var_epi16(l[6], pick[3], l[7]);
        return _mm512_mask_blend_epi16(0xF0F0F0F0u, _mm512_mask_blend_epi16(0x0C0C0C0Cu, p01, p23),
                                       _mm512_mask_blend_epi16(0xC0C0C0C0u, p45, p67));
    }
};

template <bool EAST>
long alongRows(long w, long h, int k, uint16_t* tab) {
    const int wk = 2 + k;
    const long n = w - 2;       // interior squares of a row
    const long groups = n / 4;  // whole vectors of them
    const Turn turn(wk);
    const __m512i one = _mm512_set1_epi16(1);
    const __m512i bias = _mm512_set1_epi16(static_cast<short>(0x8000));
    const __m512i below = _mm512_set1_epi16(0x7FFF);
    long y = 1;
    for (; y + 8 <= h - 1; y += 8) {
        uint16_t* base[8];
        __m128i p = Kernels<64>::alongfrom<EAST>(tab, y, w, wk, base);
        for (long g = 0; g < groups; ++g) {
            const long x0 = EAST ? 1 + 4 * g : w - 5 - 4 * g;  // the vector's first square
            __m512i l[8];
            for (int r = 0; r < 8; ++r) l[r] = _mm512_loadu_si512(base[r] + 8 * x0);
            const __m512i z = turn.in(l);
            // Values 0x8000..0xFFFE stay: their lanes take themselves, the others one more than
            // themselves or than the square before, whichever is smaller, which is the smaller
            // of v + 1 and (p + 1) | 0.
            const __mmask32 stay = _mm512_cmplt_epu16_mask(_mm512_sub_epi16(z, bias), below);
            const __m512i a = _mm512_mask_add_epi16(z, ~stay, z, one);
            const __m512i f = _mm512_movm_epi16(stay);
            __m128i col[4];
            auto next = [&](auto lane) {
                constexpr int c = EAST ? decltype(lane)::value : 3 - decltype(lane)::value;
                const __m128i ac = _mm512_maskz_extracti32x4_epi32(0xF, a, c);
                const __m128i fc = _mm512_maskz_extracti32x4_epi32(0xF, f, c);
                p = _mm_min_epu16(ac, _mm_or_si128(_mm_add_epi16(p, _mm_set1_epi16(1)), fc));
                col[c] = p;
            };
            next(std::integral_constant<int, 0>());
            next(std::integral_constant<int, 1>());
            next(std::integral_constant<int, 2>());
            next(std::integral_constant<int, 3>());
            __m512i out = _mm512_castsi128_si512(col[0]);
            out = _mm512_inserti32x4(out, col[1], 1);
            out = _mm512_inserti32x4(out, col[2], 2);
            out = _mm512_inserti32x4(out, col[3], 3);
            for (int r = 0; r < 8; ++r)
                _mm512_mask_storeu_epi16(base[r] + 8 * x0, turn.word,
                                         _mm512_permutexvar_epi16(turn.row[r], out));
        }
        Kernels<64>::alongrest<EAST>(base, w, wk, 4 * groups, p);
    }
    return y;
}

}  // namespace

long along64(long w, long h, int k, bool east, uint16_t* tab) {
    return east ? alongRows<true>(w, h, k, tab) : alongRows<false>(w, h, k, tab);
}

}  // namespace zr::wide
#endif
