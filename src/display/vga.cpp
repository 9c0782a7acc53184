/*
 * Keeps the pages and colour table in memory and passes the platform pointers to them, opening it
 * before the first page is shown.
 */
#include "display/vga.h"

#include <cstring>

namespace zr {

void Screen::erasepage(int16_t PG) { std::memset(page(PG), 0, PAGESIZE); }

// Coordinates count 2x2 blocks, so they must stay within 0..159 and 0..99.
void Screen::setbigpix(int16_t X20, int16_t Y20, uint8_t COULEUR) {
    uint8_t* p = VIO_SEG() + (2 * Y20) * SCREENW + 2 * X20;
    p[0] = p[1] = COULEUR;
    p[SCREENW] = p[SCREENW + 1] = COULEUR;
}

uint8_t IsVga() { return platform().available() ? 1 : 0; }

void init320200(Screen& vga) {
    platform().open();
    std::memset(vga.vgapages, 0, sizeof vga.vgapages);
    std::memset(vga.dac, 0, sizeof vga.dac);
    vga.shownpage = 0;
    platform().show(vga.page(0), vga.dac[0].RGB);
}

void OutVga() { platform().close(); }

void showpage(Screen& vga, int16_t PG) {
    vga.shownpage = PG & 3;
    platform().show(vga.page(PG), vga.dac[0].RGB);
}

void oksetdac(Screen& vga, int16_t DEBUT, int16_t NOMBRE, const DACREG* table) {
    // Entries beyond the table's 256 are dropped rather than written past it.
    for (int i = 0; i < NOMBRE; ++i) {
        const int entry = DEBUT + i;
        // The table is read from its own start, whatever DEBUT is: DEBUT 250 with NOMBRE 10 sets
        // 250..255 from table[0..5] and skips the rest.
        if (entry < 0 || entry > 255) continue;
        vga.dac[entry] = table[i];
    }
    platform().present();
}

}  // namespace zr
