// Eight squares at once: words gathered from eight whole 16-byte squares into one vector, lane i
// from square i. Shared by the sweeps, the men's decisions and the drawing.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include "sim/square.h"

namespace zr::vec {

inline __m128i loadsquare(const ALLIN16* s) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(s));
}

// Word W (0: the man word, 2 + k: the gradient of colour k) of the eight squares a[0..7].
template <int W>
inline __m128i gatherword(const __m128i (&a)[8]) {
    static_assert(W >= 0 && W < 8);
    // Pairs of squares interleaved by words: word w of squares i and i+1 sits in 32-bit lane w % 4
    // of the low (w < 4) or high half's unpack.
    auto half = [](__m128i x, __m128i y) {
        return W >= 4 ? _mm_unpackhi_epi16(x, y) : _mm_unpacklo_epi16(x, y);
    };
    const __m128i g01 = half(a[0], a[1]), g23 = half(a[2], a[3]);
    const __m128i g45 = half(a[4], a[5]), g67 = half(a[6], a[7]);
    constexpr int q = W % 4;
    const __m128i lo = q < 2 ? _mm_unpacklo_epi32(g01, g23) : _mm_unpackhi_epi32(g01, g23);
    const __m128i hi = q < 2 ? _mm_unpacklo_epi32(g45, g67) : _mm_unpackhi_epi32(g45, g67);
    return q % 2 == 0 ? _mm_unpacklo_epi64(lo, hi) : _mm_unpackhi_epi64(lo, hi);
}

// Word W of squares r[i] + o, i = 0..7.
template <int W>
inline __m128i gatherword(const ALLIN16* const* r, long o) {
    const __m128i a[8] = {loadsquare(r[0] + o), loadsquare(r[1] + o), loadsquare(r[2] + o),
                          loadsquare(r[3] + o), loadsquare(r[4] + o), loadsquare(r[5] + o),
                          loadsquare(r[6] + o), loadsquare(r[7] + o)};
    return gatherword<W>(a);
}

// Word W of the eight squares s[0..7] side by side in memory.
template <int W>
inline __m128i gatherrun(const ALLIN16* s) {
    const __m128i a[8] = {loadsquare(s),     loadsquare(s + 1), loadsquare(s + 2),
                          loadsquare(s + 3), loadsquare(s + 4), loadsquare(s + 5),
                          loadsquare(s + 6), loadsquare(s + 7)};
    return gatherword<W>(a);
}

}  // namespace zr::vec

#endif
