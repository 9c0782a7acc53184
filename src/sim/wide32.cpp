// The routines of sim/wide.h with 32-byte vectors.
#include "sim/widekernels.h"

#if ZR_VECTORS
namespace zr::wide {

void across32(const Across& a, uint16_t* tab) { Kernels<32>::across(a, tab); }

long snapshot32(uint16_t* squares, long n, long first, uint16_t* list, uint8_t* sides) {
    return Kernels<32>::snapshot(squares, n, first, list, sides);
}

namespace {

// For each colour, the byte shuffles that bring its gradient word of both squares of a 32-byte
// vector to words 2i (the first square) and 2i + 1 (the second) of their lanes, every other byte
// zero: i = 0 for the squares north-west and north of a man, 1 north-east and west, 2 east and
// south-west, 3 south and south-east. Or-ed together, the lanes hold his eight neighbours' words
// in turn: the even ones in the first lane, the odd ones in the second.
// Plain bytes, loaded where used: nothing here runs before the processor has been asked.
struct Spreads {
    alignas(32) uint8_t at[6][4][32];
};
constexpr Spreads spreads() {
    Spreads s{};
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 32; ++b) {
                const int lane = b / 16, word = b % 16 / 2;
                s.at[k][i][b] = word == 2 * i + lane ? static_cast<uint8_t>(2 * (2 + k) + b % 2)
                                                     : uint8_t{0x80};
            }
    return s;
}
constexpr Spreads SPREADS = spreads();

}  // namespace

void ahead32(const uint16_t* row, long w, const uint16_t* list, long n, const uint8_t* sides,
             uint16_t* out) {
    const long up = -8 * w, down = 8 * w;
    auto two = [](const uint16_t* lo, const uint16_t* hi) {
        return _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo)));
    };
    for (long i = 0; i < n; ++i) {
        const long x = list[i];
        const int k = sides[x] - 2;
        const uint16_t* at = row + 8 * (x - 1);
        const __m256i(&s)[4] = *reinterpret_cast<const __m256i(*)[4]>(SPREADS.at[k]);
        const __m256i r = _mm256_or_si256(
            _mm256_or_si256(
                _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + up)),
                                    s[0]),
                _mm256_shuffle_epi8(two(at + up + 16, at), s[1])),
            _mm256_or_si256(
                _mm256_shuffle_epi8(two(at + 16, at + down), s[2]),
                _mm256_shuffle_epi8(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + down + 8)), s[3])));
        const __m128i nb = _mm_or_si128(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
        const __m128i g = _mm_set1_epi16(static_cast<short>(at[8 + 2 + k]));
        const __m128i level = _mm_cmpeq_epi16(_mm_min_epu16(nb, g), nb);
        const __m128i lower = _mm_andnot_si128(_mm_cmpeq_epi16(nb, g), level);
        out[i] = static_cast<uint16_t>(_mm_movemask_epi8(_mm_packs_epi16(lower, level)));
    }
}

namespace {

// Colour k's words of eight rows by two columns, one 32-byte vector per row, turned into one
// vector whose 16-byte lane c holds column c of the eight rows, and back, as along64 does with
// four columns: a byte shuffle brings the word to every place of its lane, and blends pick each
// row's.
template <bool EAST>
long alongRows(long w, long h, int k, uint16_t* tab) {
    const int wk = 2 + k;
    const long n = w - 2;       // interior squares of a row
    const long groups = n / 2;  // whole vectors of them
    alignas(32) uint8_t idx[9][32];
    for (int i = 0; i < 32; ++i) {
        const int j = i % 16;
        idx[0][i] = static_cast<uint8_t>(2 * wk + j % 2);  // word wk to every word of the lane
        for (int r = 0; r < 8; ++r) idx[1 + r][i] = static_cast<uint8_t>(2 * r + j % 2);  // word r
    }
    const __m256i spread = _mm256_load_si256(reinterpret_cast<const __m256i*>(idx[0]));
    __m256i back[8];
    for (int r = 0; r < 8; ++r)
        back[r] = _mm256_load_si256(reinterpret_cast<const __m256i*>(idx[1 + r]));
    alignas(32) uint16_t mask[16] = {};
    mask[wk] = mask[8 + wk] = 0xFFFF;
    const __m256i word = _mm256_load_si256(reinterpret_cast<const __m256i*>(mask));  // word wk
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i none = _mm256_set1_epi16(-1);
    long y = 1;
    for (; y + 8 <= h - 1; y += 8) {
        uint16_t* base[8];
        __m128i p = Kernels<32>::alongfrom<EAST>(tab, y, w, wk, base);
        for (long g = 0; g < groups; ++g) {
            const long x0 = EAST ? 1 + 2 * g : w - 3 - 2 * g;  // the vector's first square
            __m256i l[8], s[8];
            for (int r = 0; r < 8; ++r) {
                l[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base[r] + 8 * x0));
                s[r] = _mm256_shuffle_epi8(l[r], spread);
            }
            const __m256i z =
                _mm256_blend_epi16(_mm256_blend_epi16(_mm256_blend_epi16(s[0], s[1], 0x02),
                                                      _mm256_blend_epi16(s[2], s[3], 0x08), 0x0C),
                                   _mm256_blend_epi16(_mm256_blend_epi16(s[4], s[5], 0x20),
                                                      _mm256_blend_epi16(s[6], s[7], 0x80), 0xC0),
                                   0xF0);
            // Values 0x8000..0xFFFE (below -1 read signed) stay: their lanes take themselves, the
            // others one more than themselves or than the square before, whichever is smaller,
            // which is the smaller of v + 1 and (p + 1) | 0.
            const __m256i f = _mm256_cmpgt_epi16(none, z);
            const __m256i a = _mm256_add_epi16(z, _mm256_andnot_si256(f, one));
            __m128i col[2];
            auto next = [&](int c) {
                const __m128i ac = c ? _mm256_extracti128_si256(a, 1) : _mm256_castsi256_si128(a);
                const __m128i fc = c ? _mm256_extracti128_si256(f, 1) : _mm256_castsi256_si128(f);
                p = _mm_min_epu16(ac, _mm_or_si128(_mm_add_epi16(p, _mm_set1_epi16(1)), fc));
                col[c] = p;
            };
            next(EAST ? 0 : 1);
            next(EAST ? 1 : 0);
            const __m256i out = _mm256_inserti128_si256(_mm256_castsi128_si256(col[0]), col[1], 1);
            for (int r = 0; r < 8; ++r) {
                const __m256i put = _mm256_shuffle_epi8(out, back[r]);
                const __m256i v = _mm256_blendv_epi8(l[r], put, word);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(base[r] + 8 * x0), v);
            }
        }
        Kernels<32>::alongrest<EAST>(base, w, wk, 2 * groups, p);
    }
    return y;
}

}  // namespace

long along32(long w, long h, int k, bool east, uint16_t* tab) {
    return east ? alongRows<true>(w, h, k, tab) : alongRows<false>(w, h, k, tab);
}

}  // namespace zr::wide
#endif
