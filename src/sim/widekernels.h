// The routines of sim/wide.h for one vector width, written once with the compiler's vector types:
// included only by wide16.cpp, wide32.cpp and wide64.cpp, each compiled for its instruction set.
// Everything here is a template of the width, so that no code compiled for one instruction set
// is shared with a file compiled for another.
#pragma once

#include "sim/paths.h"
#if ZR_VECTORS
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "sim/wide.h"

namespace zr::wide {

// The vector types of each width: 16-bit words and 32-bit lanes.
template <int BYTES>
struct Vectors;
template <>
struct Vectors<16> {
    typedef uint16_t V __attribute__((vector_size(16)));
    typedef uint32_t D __attribute__((vector_size(16)));
};
template <>
struct Vectors<32> {
    typedef uint16_t V __attribute__((vector_size(32)));
    typedef uint32_t D __attribute__((vector_size(32)));
};
template <>
struct Vectors<64> {
    typedef uint16_t V __attribute__((vector_size(64)));
    typedef uint32_t D __attribute__((vector_size(64)));
};

template <int BYTES>
struct Kernels {
    static constexpr int SQUARES = BYTES / 16;  // squares in a vector
    static constexpr int WORDS = BYTES / 2;
    using V = typename Vectors<BYTES>::V;
    using D = typename Vectors<BYTES>::D;

    static V load(const uint16_t* p) {
        V v;
        std::memcpy(&v, p, BYTES);
        return v;
    }
    static void store(uint16_t* p, V v) { std::memcpy(p, &v, BYTES); }

    // Word i of every square from bit i of `bits`: all ones or zero.
    static V lanemask(unsigned bits) {
        V m;
        for (int i = 0; i < WORDS; ++i) m[i] = (bits >> (i % 8) & 1) ? 0xFFFF : 0;
        return m;
    }

    // One more than the neighbour or than itself, whichever is smaller (unsigned, wrapping at 16
    // bits); 0x8000..0xFFFE stay.
    static V relax(V v, V n) {
        const V one = lanemask(0xFF) & 1;
        const V a = v + one, b = n + one;
        const V lt = reinterpret_cast<V>(b < a);
        const V m = (b & lt) | (a & ~lt);
        const V stay = reinterpret_cast<V>((v - (one << 15)) < (lanemask(0xFF) >> 1));
        return (v & stay) | (m & ~stay);
    }
    // relax where `keep` is zero and v where it is all ones. With 32-byte vectors by the unsigned
    // minimum, which AVX2 has and its compares lack: lanes that keep v, or stay (below -1 read
    // signed), add nothing to v and offer 0xFFFF for the neighbour.
    static V relaxkeep(V v, V n, V keep) {
        if constexpr (BYTES == 32) {
            const __m256i w = reinterpret_cast<__m256i>(v);
            const __m256i one = _mm256_set1_epi16(1);
            const __m256i f = _mm256_or_si256(_mm256_cmpgt_epi16(_mm256_set1_epi16(-1), w),
                                              reinterpret_cast<__m256i>(keep));
            const __m256i a = _mm256_add_epi16(w, _mm256_andnot_si256(f, one));
            const __m256i b =
                _mm256_or_si256(_mm256_add_epi16(reinterpret_cast<__m256i>(n), one), f);
            return reinterpret_cast<V>(_mm256_min_epu16(a, b));
        } else {
            return (relax(v, n) & ~keep) | (v & keep);
        }
    }
    static uint16_t relax1(uint16_t v, uint16_t n) {
        const uint16_t a = static_cast<uint16_t>(v + 1), b = static_cast<uint16_t>(n + 1);
        return static_cast<uint16_t>(v - 0x8000) < 0x7FFF ? v : b < a ? b : a;
    }
    // The start of an along-row sweep of word wk of eight rows from row y on (EAST: from the west
    // border): the rows in `base`, and the words of their border squares, side by side, which the
    // first squares read.
    template <bool EAST>
    [[gnu::always_inline]] static inline __m128i alongfrom(uint16_t* tab, long y, long w, int wk,
                                                           uint16_t* (&base)[8]) {
        alignas(16) uint16_t p8[8];
        for (int r = 0; r < 8; ++r) {
            base[r] = tab + (y + r) * w * 8;
            p8[r] = base[r][8 * (EAST ? 0 : w - 1) + wk];
        }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(p8));
    }
    // The end of an along-row sweep of word wk of eight rows (`base`, w squares each; EAST: from
    // the west border): their interior squares from the `done`th on, one at a time, each row going
    // on from its word in `p`.
    template <bool EAST>
    [[gnu::always_inline]] static inline void alongrest(uint16_t* const (&base)[8], long w, int wk,
                                                        long done, __m128i p) {
        alignas(16) uint16_t p8[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(p8), p);
        for (int r = 0; r < 8; ++r) {
            uint16_t q = p8[r];
            for (long x = done; x < w - 2; ++x) {
                uint16_t& v = base[r][8 * (EAST ? 1 + x : w - 2 - x) + wk];
                q = v = relax1(v, q);
            }
        }
    }

    // The words of the first n squares of a vector: all ones, the others zero.
    static V firstsquares(long n) {
        V m;
        for (int i = 0; i < WORDS; ++i) m[i] = i / 8 < n ? 0xFFFF : 0;
        return m;
    }

    static void across(const Across& a, uint16_t* tab) {
        const long w = a.w, h = a.h;
        const V left = lanemask(a.lanes[0]), same = lanemask(a.lanes[1]),
                right = lanemask(a.lanes[2]);
        const V pass = left | same | right, keep = ~pass;
        const unsigned passbits = a.lanes[0] | a.lanes[1] | a.lanes[2];
        const long before = (a.forward ? -w : w) * 8;  // the row read, in words
        // The squares from x on, relaxed, from the row as it was before this pass reached it.
        auto swept = [&](const uint16_t* row, const uint16_t* nb, long x) {
            const V v = load(row + 8 * x);
            const V n = (load(nb + 8 * (x - 1)) & left) | (load(nb + 8 * x) & same) |
                        (load(nb + 8 * (x + 1)) & right);
            return relaxkeep(v, n, keep);
        };
        for (long j = 1; j <= h - 2; ++j) {
            uint16_t* row = tab + (a.forward ? j : h - 1 - j) * w * 8;
            const uint16_t* nb = row + before;
            long x = 1;
            if (SQUARES > 1 && w - 2 >= SQUARES) {
                // Stores that straddle two cache lines cost twice: the middle of the row goes
                // in whole vectors from the first one aligned on a vector, the squares before it
                // and after the last of them in one unaligned vector each. Every square is
                // relaxed once, from its value before the pass, and each square of a row depends
                // only on the row before, so the order within a row does not matter.
                const long ahead = static_cast<long>(
                    (BYTES - reinterpret_cast<uintptr_t>(row + 8) % BYTES) % BYTES / 16);
                const long last = w - 1 - SQUARES;  // the last vector that ends on square w - 2
                const V head = swept(row, nb, 1);
                const V tail = swept(row, nb, last);
                for (x = 1 + ahead; x + SQUARES <= w - 1; x += SQUARES)
                    store(row + 8 * x, swept(row, nb, x));
                // The tail vector's squares from x on, then the head's first `ahead`.
                const V t = firstsquares(x - last);
                store(row + 8 * last, (load(row + 8 * last) & t) | (tail & ~t));
                const V hd = firstsquares(ahead);
                store(row + 8, (head & hd) | (load(row + 8) & ~hd));
                continue;
            }
            for (; x + SQUARES <= w - 1; x += SQUARES) store(row + 8 * x, swept(row, nb, x));
            for (; x <= w - 2; ++x)
                for (int k = 2; k < 8; ++k) {
                    if (!(passbits >> k & 1)) continue;
                    const long dx = (a.lanes[0] >> k & 1) ? -1 : (a.lanes[1] >> k & 1) ? 0 : 1;
                    row[8 * x + k] = relax1(row[8 * x + k], nb[8 * (x + dx) + k]);
                }
        }
    }

    // Bit s of the result: square s of the vector holds a man.
    static unsigned menbits(D t) {
        if constexpr (BYTES == 16) {
            return static_cast<unsigned>(
                       _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(t)))) &
                   1;
        } else if constexpr (BYTES == 32) {
            const unsigned m = static_cast<unsigned>(
                _mm256_movemask_ps(_mm256_castsi256_ps(reinterpret_cast<__m256i>(t))));
            return (m & 1) | (m >> 3 & 2);
        } else {
            // Bits 0, 4, 8, 12 brought together by one product (no two partial products meet).
            const unsigned m =
                _mm512_test_epi32_mask(reinterpret_cast<__m512i>(t), reinterpret_cast<__m512i>(t));
            return ((m & 0x1111u) * 0x1248u) >> 12 & 0xF;
        }
    }

    // For each set of four squares (bit s: square s holds a man), the places of its men packed in
    // 16-bit slots, the first man lowest, and how many there are.
    struct Places {
        uint64_t at[16];
        uint8_t count[16];
    };
    static constexpr Places places() {
        Places p{};
        for (unsigned m = 0; m < 16; ++m)
            for (unsigned q = 0; q < 4; ++q)
                if (m >> q & 1) p.at[m] |= uint64_t{q} << (16 * p.count[m]++);
        return p;
    }
    static constexpr Places PLACES = places();

    // The same for sets of eight squares.
    struct Places8 {
        alignas(16) uint16_t at[256][8];
        uint8_t count[256];
    };
    static constexpr Places8 places8() {
        Places8 p{};
        for (unsigned m = 0; m < 256; ++m)
            for (unsigned q = 0; q < 8; ++q)
                if (m >> q & 1) p.at[m][p.count[m]++] = static_cast<uint16_t>(q);
        return p;
    }
    static constexpr Places8 PLACES8 = places8();

    // The sides (content byte >> 5) of four squares, from their first four bytes as 32-bit lanes.
    static uint32_t sidesOf(const uint16_t* at) {
        if constexpr (BYTES == 64) {
            // The man words of the four squares side by side, then their top three bits.
            const __m512i words = _mm512_permutexvar_epi16(
                _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, 0x0018001000080000ll),
                _mm512_loadu_si512(at));
            return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(
                _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, _mm512_srli_epi16(words, 13)))));
        } else {
            uint32_t four = 0;
            for (int q = 0; q < 4; ++q) four |= uint32_t(at[8 * q] >> 13) << (8 * q);
            return four;
        }
    }

    // The list gets up to eight entries at a time, so it must have room for seven more than n. The
    // sides of the n squares go to `sides`.
    static long snapshot(uint16_t* squares, long n, long first, uint16_t* list, uint8_t* sides) {
        // The first four bytes of a square as one 32-bit lane: health, content, snapshot, map.
        D content, keep, menmask;
        for (int i = 0; i < BYTES / 4; ++i) {
            const bool head = i % 4 == 0;
            content[i] = head ? 0xFF00u : 0u;
            keep[i] = head ? 0xFF00FFFFu : 0xFFFFFFFFu;
            menmask[i] = head ? 0xC000u : 0u;  // content bytes 0x40..0xFF
        }
        long count = 0, i = 0;
        // One square: its content kept as the snapshot, its side, and its place if it holds a man.
        auto single = [&](long j) {
            uint8_t* b = reinterpret_cast<uint8_t*>(squares + 8 * j);
            b[2] = b[1];
            sides[j] = static_cast<uint8_t>(b[1] >> 5);
            list[count] = static_cast<uint16_t>(first + j);
            count += b[1] >= 0x40;
        };
        if constexpr (BYTES == 64) {
            // Sixteen squares at a time: their man words brought side by side give their sides
            // and their men at once.
            alignas(64) uint16_t idx[2][32] = {};
            for (int q = 0; q < 8; ++q) {
                idx[0][q] = static_cast<uint16_t>((q < 4 ? 0 : 32) + 8 * (q % 4));
                idx[1][q] = static_cast<uint16_t>(q);
                idx[1][8 + q] = static_cast<uint16_t>(32 + q);
            }
            const __m512i pair = _mm512_load_si512(idx[0]), both = _mm512_load_si512(idx[1]);
            // Squares one at a time up to the first on a 64-byte line: loads and stores that
            // straddle two lines cost twice.
            const long head =
                static_cast<long>((64 - reinterpret_cast<uintptr_t>(squares) % 64) % 64 / 16);
            if (n >= head + 16)
                for (; i < head; ++i) single(i);
            for (; i + 16 <= n; i += 16) {
                __m512i d[4];
                for (int v = 0; v < 4; ++v) {
                    uint16_t* at = squares + 8 * (i + 4 * v);
                    D dv;
                    std::memcpy(&dv, at, BYTES);
                    const D out = (dv & keep) | ((dv & content) << 8);
                    std::memcpy(at, &out, BYTES);
                    d[v] = reinterpret_cast<__m512i>(dv);
                }
                const __m512i words =
                    _mm512_permutex2var_epi16(_mm512_permutex2var_epi16(d[0], pair, d[1]), both,
                                              _mm512_permutex2var_epi16(d[2], pair, d[3]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sides + i),
                                 _mm256_castsi256_si128(_mm512_maskz_cvtepi16_epi8(
                                     ~__mmask32{0}, _mm512_srli_epi16(words, 13))));
                const unsigned men = static_cast<unsigned>(
                    _mm512_cmpge_epu16_mask(words, _mm512_set1_epi16(0x4000)));
                for (int q = 0; q < 2; ++q) {
                    const unsigned eight = men >> (8 * q) & 0xFF;
                    _mm_storeu_si128(
                        reinterpret_cast<__m128i*>(list + count),
                        _mm_add_epi16(
                            _mm_load_si128(reinterpret_cast<const __m128i*>(PLACES8.at[eight])),
                            _mm_set1_epi16(static_cast<short>(first + i + 8 * q))));
                    count += PLACES8.count[eight];
                }
            }
        }
        for (; i + 4 <= n; i += 4) {
            unsigned men = 0;
            for (int v = 0; v < 4 / SQUARES; ++v) {
                uint16_t* at = squares + 8 * (i + v * SQUARES);
                D d;
                std::memcpy(&d, at, BYTES);
                const D out = (d & keep) | ((d & content) << 8);
                std::memcpy(at, &out, BYTES);
                men |= menbits(reinterpret_cast<D>((d & menmask) != 0)) << (v * SQUARES);
            }
            const uint32_t four = sidesOf(squares + 8 * i);
            std::memcpy(sides + i, &four, 4);
            const uint64_t places = PLACES.at[men] + uint64_t(first + i) * 0x0001000100010001ull;
            std::memcpy(list + count, &places, 8);
            count += PLACES.count[men];
        }
        for (; i < n; ++i) single(i);
        return count;
    }
};

}  // namespace zr::wide

#endif
