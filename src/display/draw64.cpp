#include "display/draw64.h"

#include "sim/paths.h"
#if ZR_VECTORS
#include <immintrin.h>

#include <cstring>

namespace zr::draw64 {

namespace {

// The word and byte picks, as plain numbers loaded where used: nothing here runs before the
// processor has been asked.
struct Tables {
    // The man words of squares 0..3 and 4..7 of two vectors side by side, then two such eights.
    alignas(64) uint16_t pair[32];
    alignas(64) uint16_t both[32];
    // Word i of the sixteen to both words of 32-bit lane i.
    alignas(64) uint16_t twice[32];
    // Byte 1 of every word (side 2) or of every 32-bit lane (side 4) to all its bytes: the byte
    // shuffle's picks count from the start of each 16-byte lane.
    alignas(64) uint8_t spread[2][64];
};
constexpr Tables tables() {
    Tables t{};
    for (int q = 0; q < 8; ++q) {
        t.pair[q] = static_cast<uint16_t>((q < 4 ? 0 : 32) + 8 * (q % 4));
        t.both[q] = static_cast<uint16_t>(q);
        t.both[8 + q] = static_cast<uint16_t>(32 + q);
    }
    for (int i = 0; i < 32; ++i) t.twice[i] = static_cast<uint16_t>(i / 2);
    for (int b = 0; b < 64; ++b) {
        t.spread[0][b] = static_cast<uint8_t>((b % 16) / 2 * 2 + 1);
        t.spread[1][b] = static_cast<uint8_t>((b % 16) / 4 * 4 + 1);
    }
    return t;
}
constexpr Tables TABLES = tables();

// Sixteen squares at a time: their man words brought side by side by three word picks, each
// content byte (a word's high byte) then repeated over the square's pixels of a pixel row.
template <int SIDE>
void row(uint8_t* p, long pitch, long w, const ALLIN16* squares) {
    auto one = [&](long x) {
        const uint8_t v = squares[x].screendata[1];
        for (int j = 0; j < SIDE; ++j)
            for (int i = 0; i < SIDE; ++i) p[j * pitch + SIDE * x + i] = v;
    };
    const __m512i pair = _mm512_load_si512(TABLES.pair), both = _mm512_load_si512(TABLES.both);
    const __m512i twice = _mm512_load_si512(TABLES.twice);
    const __m512i spread = _mm512_load_si512(TABLES.spread[SIDE / 4]);
    auto sixteen = [&](long x) {
        const __m512i* at = reinterpret_cast<const __m512i*>(squares + x);
        const __m512i words = _mm512_permutex2var_epi16(
            _mm512_permutex2var_epi16(_mm512_loadu_si512(at), pair, _mm512_loadu_si512(at + 1)),
            both,
            _mm512_permutex2var_epi16(_mm512_loadu_si512(at + 2), pair,
                                      _mm512_loadu_si512(at + 3)));
        uint8_t* q = p + SIDE * x;
        if constexpr (SIDE == 2) {
            const __m512i px = _mm512_shuffle_epi8(words, spread);
            __m256i half;  // the low half, without the intrinsics' undefined upper lanes
            std::memcpy(&half, &px, sizeof half);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), half);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + pitch), half);
        } else {
            const __m512i px = _mm512_shuffle_epi8(_mm512_permutexvar_epi16(twice, words), spread);
            for (int j = 0; j < 4; ++j)
                _mm512_storeu_si512(reinterpret_cast<__m512i*>(q + j * pitch), px);
        }
    };
    if (w < 16) {
        for (long x = 0; x < w; ++x) one(x);
        return;
    }
    // The first and the last sixteen squares wherever they lie, the others from the first on a
    // 64-byte line (loads that straddle two lines cost twice). Squares drawn twice get the same
    // pixels.
    sixteen(0);
    long x = static_cast<long>((64 - reinterpret_cast<uintptr_t>(squares) % 64) % 64 / 16);
    for (; x + 16 <= w; x += 16) sixteen(x);
    sixteen(w - 16);
}

}  // namespace

void squares(uint8_t* corner, long pitch, int side, long w, long h, const ALLIN16* tab) {
    for (long y = 0; y < h; ++y) {
        uint8_t* p = corner + side * y * pitch;
        if (side == 4)
            row<4>(p, pitch, w, tab + y * w);
        else
            row<2>(p, pitch, w, tab + y * w);
    }
}

}  // namespace zr::draw64
#endif
