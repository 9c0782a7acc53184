#include "frame/battleframe.h"

#include "battle/gradient.h"
#include "battle/movement.h"
#include "display/render.h"
#include "display/vga.h"
#include "keyboard/keys.h"
#include "keyboard/steering.h"

namespace zr {

void battleframe(int16_t i) {
    setpage(i % 2);
    movecursor();
    resetkeys();  // after movecursor, so a key tapped between two frames still moves once
    movesquare();
    refreshallgradient();
    dispallsquare();
    dispallcursor(i);
}

}  // namespace zr
