#include "display/palette.h"

namespace zr {

DACARRAY colortab;
DACARRAY colorpic;

void calculpal(const DACREG* color) {
    // 32 shades per colour of men, from 9/40 of the full colour up to all of it.
    for (int k = 0; k < 6; ++k)
        for (int s = 0; s < 32; ++s)
            for (int i = 0; i < 3; ++i)
                colortab[64 + 32 * k + s].RGB[i] = uint8_t(color[k].RGB[i] * (s + 9) / 40);
    // Cursor dots: a dark ring and a light centre of each colour.
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i) {
            colortab[20 + 2 * k].RGB[i] = uint8_t(color[k].RGB[i] / 4 + 16);
            colortab[21 + 2 * k].RGB[i] = uint8_t(color[k].RGB[i] / 4 + 48);
        }
}

void initpal() {
    static const DACREG color[6] = {
        {{63, 0, 0}}, {{0, 63, 0}}, {{0, 0, 63}}, {{63, 63, 0}}, {{63, 0, 63}}, {{0, 63, 63}},
    };
    static const DACREG colorbis[8] = {
        {{1, 1, 3}}, {{63, 32, 32}}, {{32, 16, 16}}, {{8, 56, 8}},
        {{2, 2, 8}}, {{3, 3, 12}},   {{4, 4, 16}},   {{0, 0, 0}},
    };
    calculpal(color);
    for (int i = 0; i < 8; ++i) colortab[i] = colorbis[i];
}

void setpaltab() { oksetdac(0, 256, colortab); }
void setpalpic() { oksetdac(0, 256, colorpic); }

}  // namespace zr
