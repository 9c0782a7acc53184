#include "frame/theprog.h"

#include <cstdio>
#include <cstdlib>

#include "battle/movement.h"
#include "battle/setup.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "frame/battleframe.h"
#include "frame/memory.h"
#include "keyboard/keys.h"
#include "keyboard/steering.h"
#include "menus/mainmenu.h"
#include "menus/mapchoice.h"
#include "menus/settings.h"
#include "platform/platform.h"

namespace zr {

namespace {

void farewell() {
    // Back in text mode the console would be cleared here; our standard output is a plain stream
    // and gets the farewell line alone, no control codes.
    std::fputs("X-GLOB vous signale que le fond de l'air est frais.\n", stdout);
    std::fflush(stdout);
}

// A closed window or a stop signal, from whatever wait the game is in: the keyboard goes back to
// the system and the screen to text before the farewell.
void leavegame() {
    leavescanmode();
    OutVga();
    farewell();
}

// Runs the battle until Escape or Enter has been pressed and released; non-zero when it was
// Enter (back to the menu).
int16_t battle(int16_t& i) {
    int16_t sortie;
    for (;;) {
        sortie = noesc();
        if (sortie == 0) break;
        if (noenter() == 0) break;
        battleframe(i);
        showpage(i % 2);
        i = static_cast<int16_t>((i + 1) % 256);
    }
    return sortie;
}

}  // namespace

void theprog() {
    allocseg();
    initpal();
    // Without any map there is no battlefield for the menus or a battle: say so before the
    // screen is touched.
    if (countmaps() == 0) {
        std::fputs("zr: no valid map (zrtab???.pcx) in the game folder\n", stderr);
        std::exit(4);
    }
    init320200();
    int16_t i;  // the pages erased, then the frame counter, never reset between battles
    for (i = 0; i < 4; ++i) erasepage(i);

    setpage(3);
    loaddecor();
    setpalpic();
    showpage(3);
    filltabval();
    fillgoto();
    setpage(1);
    loadset();
    choseindir();
    setpage(2);
    setcadre();
    showpage(0);
    setpaltab();

    for (;;) {
        setpage(2);
        showpage(2);
        if (choixduroi() != 0) break;

        setpalpic();
        showpage(3);
        if (!randomcursor() || !putmenenhanced(20)) {
            // No battle can be set up on this map with these cursors: the menu again, which
            // is shown with the play palette.
            setpaltab();
            continue;
        }
        erasepage(0);
        erasepage(1);
        showpage(0);
        setpaltab();
        runscanmode();
        const int16_t sortie = battle(i);
        leavescanmode();
        if (sortie == 0) break;
    }

    OutVga();
    farewell();
}

int zrmain() {
    if (!IsVga()) {
        std::fputs("Les cartes VGA, c'est fait pour les chiens???", stdout);
        std::fflush(stdout);
        return 0;
    }
    setQuitHandler(&leavegame);
    theprog();
    return 0;
}

}  // namespace zr
