// The set-up screen and the main menu.
#pragma once

#include <cstdint>

namespace zr {

void setcadre();
int16_t choixduroi();  // 0: play a battle, 1: leave the program

}  // namespace zr
