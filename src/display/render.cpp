#include "display/render.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/cursors.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "frame/memory.h"

namespace zr {

uint8_t tampon[12][12];

namespace {

constexpr int SQUAREBYTES = sizeof(ALLIN16);

// Squares of SIDE x SIDE pixels, straight into the drawing page: one row of squares at a time,
// each square's byte stored SIDE times on each of its SIDE pixel rows.
template <int SIDE>
void dispsquares(int XMIN, int YMIN, int SIZEX, int SIZEY, int PAGEMEM, const ALLIN16* TAB) {
    const uint8_t* square = reinterpret_cast<const uint8_t*>(TAB) + PAGEMEM;
    for (int y = 0; y < SIZEY; ++y) {
        uint8_t* row = VIO_SEG + (SIDE * (YMIN + y)) * SCREENW + SIDE * XMIN;
        int x = 0;
#if defined(__SSE2__)
        // The content byte, the one the battle shows, eight squares at a time: their man words
        // side by side, the high bytes doubled, then SIDE pixel rows of wide stores.
        if (PAGEMEM == 1)
            for (; x + 8 <= SIZEX; x += 8, square += 8 * SQUAREBYTES) {
                __m128i a[8];
                for (int i = 0; i < 8; ++i)
                    a[i] = _mm_loadu_si128(
                        reinterpret_cast<const __m128i*>(square - 1 + i * SQUAREBYTES));
                const __m128i w01 = _mm_unpacklo_epi16(a[0], a[1]);
                const __m128i w23 = _mm_unpacklo_epi16(a[2], a[3]);
                const __m128i w45 = _mm_unpacklo_epi16(a[4], a[5]);
                const __m128i w67 = _mm_unpacklo_epi16(a[6], a[7]);
                const __m128i words =
                    _mm_unpacklo_epi64(_mm_unpacklo_epi32(w01, w23), _mm_unpacklo_epi32(w45, w67));
                const __m128i v = _mm_srli_epi16(words, 8);
                const __m128i two = _mm_or_si128(v, _mm_slli_epi16(v, 8));  // 2 pixels a square
                uint8_t* p = row + SIDE * x;
                for (int j = 0; j < SIDE; ++j, p += SCREENW) {
                    if constexpr (SIDE == 2) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), two);
                    } else {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                                         _mm_unpacklo_epi16(two, two));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16),
                                         _mm_unpackhi_epi16(two, two));
                    }
                }
            }
#endif
        for (; x < SIZEX; ++x, square += SQUAREBYTES) {
            const uint8_t v = *square;
            uint8_t* p = row + SIDE * x;
            for (int j = 0; j < SIDE; ++j, p += SCREENW)
                for (int i = 0; i < SIDE; ++i) p[i] = v;
        }
    }
}

// A dot of twelve units around its reference unit (px, py): a ring, then the centre over it.
void putdot(int px, int py, uint8_t ring, uint8_t inner) {
    static const int8_t ringunits[8][2] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 2},
                                           {1, -1}, {1, 2},  {2, 0},  {2, 1}};
    static const int8_t innerunits[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& u : ringunits) tampon[px + u[0]][py + u[1]] = ring;
    for (const auto& u : innerunits) tampon[px + u[0]][py + u[1]] = inner;
}

}  // namespace

void dispevery(int16_t XMIN, int16_t YMIN, int16_t SIZEX, int16_t SIZEY, int16_t RESOL,
               int16_t PAGEMEM, const ALLIN16* TAB) {
    const int side = RESOL ? 4 : 2;
    // The map loader always keeps the battlefield on the screen; anything else draws nothing
    // rather than writing past the page.
    if (XMIN < 0 || YMIN < 0 || SIZEX < 0 || SIZEY < 0 || PAGEMEM < 0 || PAGEMEM >= SQUAREBYTES ||
        side * (XMIN + SIZEX) > SCREENW || side * (YMIN + SIZEY) > SCREENH)
        return;
    if (RESOL)
        dispsquares<4>(XMIN, YMIN, SIZEX, SIZEY, PAGEMEM, TAB);
    else
        dispsquares<2>(XMIN, YMIN, SIZEX, SIZEY, PAGEMEM, TAB);
}

void dispallsquare() { dispevery(Xmin, Ymin, sizex, sizey, resolution, 1, bigtab); }

void dispallcursor(int16_t parity) {
    for (int16_t i = 0; i < 26; ++i) {
        // A colour without men loses its cursors for the rest of the battle.
        const bool inplay = cursor[i].visible != 0 && stillhowmany(cursor[i].color) != 0;
        cursor[i].visible = inplay ? 1 : 0;
        if (inplay) disponecursor(i, parity);
    }
}

void disponecursor(int16_t n, int16_t parity) {
    (void)parity;  // the drawing is the same on every frame
    CURSOR& c = cursor[n];
    const int posx = 2 * (Xmin + c.x) - 6;
    const int posy = 2 * (Ymin + c.y) - 6;
    const uint8_t ring = uint8_t(2 * c.color + 20);
    const uint8_t inner = uint8_t(ring + 1);

    c.rot = uint16_t(c.rot + 4000);
    uint16_t teta = c.rot;
    for (int dot = 0; dot < 3; ++dot) {
        const int px = 6 + cosinus(int16_t(teta)) / 17000;
        const int py = 6 + sinus(int16_t(teta)) / 17000;
        putdot(px, py, ring, inner);
        teta = uint16_t(teta + 21845);  // a third of a turn
    }

    // Only the units that fall on the battlefield's squares.
    const int xm = maxi(0, int16_t(6 - 2 * c.x));
    const int xM = mini(12, int16_t(2 * (sizex - c.x) + 6));
    const int ym = maxi(0, int16_t(6 - 2 * c.y));
    const int yM = mini(12, int16_t(2 * (sizey - c.y) + 6));
    for (int b = ym; b < yM; ++b)
        for (int a = xm; a < xM; ++a) {
            const uint8_t v = tampon[a][b];
            if (v == 0) continue;
            if (resolution)
                setbigpix(int16_t(posx + a), int16_t(posy + b), v);
            else
                setpix(int16_t(posx + a), int16_t(posy + b), v);
        }
    std::memset(tampon, 0, sizeof tampon);
}

}  // namespace zr
