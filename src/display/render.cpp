#include "display/render.h"

#include "display/draw64.h"
#include "display/trig.h"
#include "platform/platform.h"
#include "sim/vec.h"

namespace zr {

namespace {

constexpr int SQUAREBYTES = sizeof(ALLIN16);

// One row of SIZEX squares of SIDE x SIDE pixels, from square x on: each square's byte stored SIDE
// times on each of its SIDE pixel rows.
template <int SIDE>
void squarerow(uint8_t* row, const uint8_t* square, int x, int SIZEX) {
    for (; x < SIZEX; ++x, square += SQUAREBYTES) {
        const uint8_t v = *square;
        uint8_t* p = row + SIDE * x;
        for (int j = 0; j < SIDE; ++j, p += SCREENW)
            for (int i = 0; i < SIDE; ++i) p[i] = v;
    }
}

template <int SIDE>
void dispsquares(uint8_t* page, int XMIN, int YMIN, int SIZEX, int SIZEY, int PAGEMEM,
                 const ALLIN16* TAB) {
    const uint8_t* square = reinterpret_cast<const uint8_t*>(TAB) + PAGEMEM;
    for (int y = 0; y < SIZEY; ++y, square += SIZEX * SQUAREBYTES)
        squarerow<SIDE>(page + (SIDE * (YMIN + y)) * SCREENW + SIDE * XMIN, square, 0, SIZEX);
}

#if defined(__SSE2__)
// The content byte, the one the battle shows, eight squares at a time: their man words side by
// side, the high bytes doubled, then SIDE pixel rows of wide stores.
template <int SIDE>
void dispsquaresSse2(uint8_t* page, int XMIN, int YMIN, int SIZEX, int SIZEY, int PAGEMEM,
                     const ALLIN16* TAB) {
    if (PAGEMEM != 1) return dispsquares<SIDE>(page, XMIN, YMIN, SIZEX, SIZEY, PAGEMEM, TAB);
    for (int y = 0; y < SIZEY; ++y) {
        const ALLIN16* squares = TAB + y * SIZEX;
        uint8_t* row = page + (SIDE * (YMIN + y)) * SCREENW + SIDE * XMIN;
        int x = 0;
        for (; x + 8 <= SIZEX; x += 8) {
            const __m128i v = _mm_srli_epi16(vec::gatherrun<0>(squares + x), 8);
            const __m128i two = _mm_or_si128(v, _mm_slli_epi16(v, 8));  // 2 pixels a square
            uint8_t* p = row + SIDE * x;
            for (int j = 0; j < SIDE; ++j, p += SCREENW) {
                if constexpr (SIDE == 2) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), two);
                } else {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi16(two, two));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16),
                                     _mm_unpackhi_epi16(two, two));
                }
            }
        }
        squarerow<SIDE>(row, reinterpret_cast<const uint8_t*>(squares + x) + 1, x, SIZEX);
    }
}
#endif

// A dot of twelve units around its reference unit (px, py): a ring, then the centre over it.
constexpr int8_t RINGUNITS[8][2] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 2},
                                    {1, -1}, {1, 2},  {2, 0},  {2, 1}};
constexpr int8_t INNERUNITS[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

void setpix(uint8_t* page, int x, int y, uint8_t c) { page[y * SCREENW + x] = c; }
void setbigpix(uint8_t* page, int x, int y, uint8_t c) {
    uint8_t* p = page + (2 * y) * SCREENW + 2 * x;
    p[0] = p[1] = c;
    p[SCREENW] = p[SCREENW + 1] = c;
}

}  // namespace

void dispevery(VectorPath path, uint8_t* page, int16_t XMIN, int16_t YMIN, int16_t SIZEX,
               int16_t SIZEY, int16_t RESOL, int16_t PAGEMEM, const ALLIN16* TAB) {
    const int side = RESOL ? 4 : 2;
    // The map loader always keeps the battlefield on the screen; anything else draws nothing
    // rather than writing past the page.
    if (XMIN < 0 || YMIN < 0 || SIZEX < 0 || SIZEY < 0 || PAGEMEM < 0 || PAGEMEM >= SQUAREBYTES ||
        side * (XMIN + SIZEX) > SCREENW || side * (YMIN + SIZEY) > SCREENH)
        return;
#if ZR_VECTORS
    if (path == VectorPath::Avx512 && PAGEMEM == 1) {
        const int s = RESOL ? 4 : 2;
        draw64::squares(page + s * YMIN * SCREENW + s * XMIN, SCREENW, s, SIZEX, SIZEY, TAB);
        return;
    }
#endif
#if defined(__SSE2__)
    if (path != VectorPath::Portable) {
        if (RESOL)
            dispsquaresSse2<4>(page, XMIN, YMIN, SIZEX, SIZEY, PAGEMEM, TAB);
        else
            dispsquaresSse2<2>(page, XMIN, YMIN, SIZEX, SIZEY, PAGEMEM, TAB);
        return;
    }
#endif
    (void)path;
    if (RESOL)
        dispsquares<4>(page, XMIN, YMIN, SIZEX, SIZEY, PAGEMEM, TAB);
    else
        dispsquares<2>(page, XMIN, YMIN, SIZEX, SIZEY, PAGEMEM, TAB);
}

void dispevery(uint8_t* page, int16_t XMIN, int16_t YMIN, int16_t SIZEX, int16_t SIZEY,
               int16_t RESOL, int16_t PAGEMEM, const ALLIN16* TAB) {
    dispevery(widestpath(), page, XMIN, YMIN, SIZEX, SIZEY, RESOL, PAGEMEM, TAB);
}

void dispallsquare(const BattleState& s, uint8_t* page) {
    dispevery(page, s.Xmin, s.Ymin, s.sizex, s.sizey, s.resolution, 1, s.bigtab);
}

void dispallcursor(const BattleState& s, uint8_t* page) {
    for (const CURSOR& c : s.cursor)
        if (c.visible) disponecursor(s, c, page);
}

void disponecursor(const BattleState& s, const CURSOR& c, uint8_t* page) {
    const int posx = 2 * (s.Xmin + c.x) - 6;
    const int posy = 2 * (s.Ymin + c.y) - 6;
    const uint8_t ring = uint8_t(2 * c.color + 20);
    const uint8_t inner = uint8_t(ring + 1);

    // Only the units that fall on the battlefield's squares.
    const int xm = maxi(0, int16_t(6 - 2 * c.x));
    const int xM = mini(12, int16_t(2 * (s.sizex - c.x) + 6));
    const int ym = maxi(0, int16_t(6 - 2 * c.y));
    const int yM = mini(12, int16_t(2 * (s.sizey - c.y) + 6));
    // The three dots never share a unit, whatever their turn, and a dot's ring and centre are
    // apart: every unit is written once, straight to the page; a colour 0 is see-through.
    auto unit = [&](int a, int b, uint8_t v) {
        if (v == 0 || a < xm || a >= xM || b < ym || b >= yM) return;
        if (s.resolution)
            setbigpix(page, posx + a, posy + b, v);
        else
            setpix(page, posx + a, posy + b, v);
    };
    uint16_t teta = c.rot;
    for (int dot = 0; dot < 3; ++dot) {
        const int px = 6 + cosinus(int16_t(teta)) / 17000;
        const int py = 6 + sinus(int16_t(teta)) / 17000;
        for (const auto& u : RINGUNITS) unit(px + u[0], py + u[1], ring);
        for (const auto& u : INNERUNITS) unit(px + u[0], py + u[1], inner);
        teta = uint16_t(teta + 21845);  // a third of a turn
    }
}

void drawbattle(const BattleState& s, uint8_t* page) {
    dispallsquare(s, page);
    dispallcursor(s, page);
}

}  // namespace zr
