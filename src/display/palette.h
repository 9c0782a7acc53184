// The play palette and the backdrop palette.
#pragma once

#include "display/vga.h"

namespace zr {

extern DACARRAY colortab;  // menus and battles
extern DACARRAY colorpic;  // the backdrop picture

void initpal();
void calculpal(const DACREG* color);
void setpaltab();
void setpalpic();

}  // namespace zr
