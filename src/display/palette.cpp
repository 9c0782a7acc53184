#include "display/palette.h"

namespace zr {

void calculpal(Palettes& pal, const DACREG* color) {
    // 32 shades per colour of men, from 9/40 of the full colour up to all of it.
    for (int k = 0; k < 6; ++k)
        for (int s = 0; s < 32; ++s)
            for (int i = 0; i < 3; ++i)
                pal.colortab[64 + 32 * k + s].RGB[i] = uint8_t(color[k].RGB[i] * (s + 9) / 40);
    // Cursor dots: a dark ring and a light centre of each colour.
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i) {
            pal.colortab[20 + 2 * k].RGB[i] = uint8_t(color[k].RGB[i] / 4 + 16);
            pal.colortab[21 + 2 * k].RGB[i] = uint8_t(color[k].RGB[i] / 4 + 48);
        }
}

void initpal(Palettes& pal) {
    static constexpr DACREG color[6] = {
        {{63, 0, 0}}, {{0, 63, 0}}, {{0, 0, 63}}, {{63, 63, 0}}, {{63, 0, 63}}, {{0, 63, 63}},
    };
    static constexpr DACREG colorbis[8] = {
        {{1, 1, 3}}, {{63, 32, 32}}, {{32, 16, 16}}, {{8, 56, 8}},
        {{2, 2, 8}}, {{3, 3, 12}},   {{4, 4, 16}},   {{0, 0, 0}},
    };
    calculpal(pal, color);
    for (int i = 0; i < 8; ++i) pal.colortab[i] = colorbis[i];
}

void setpaltab(Screen& vga, const Palettes& pal) { oksetdac(vga, 0, 256, pal.colortab); }
void setpalpic(Screen& vga, const Palettes& pal) { oksetdac(vga, 0, 256, pal.colorpic); }

}  // namespace zr
