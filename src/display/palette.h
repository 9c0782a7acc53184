// The play palette and the backdrop palette.
#pragma once

#include "display/vga.h"

namespace zr {

struct Palettes {
    DACARRAY colortab = {};  // menus and battles
    DACARRAY colorpic = {};  // the backdrop picture
};

void initpal(Palettes& pal);
void calculpal(Palettes& pal, const DACREG* color);
void setpaltab(Screen& vga, const Palettes& pal);
void setpalpic(Screen& vga, const Palettes& pal);

}  // namespace zr
