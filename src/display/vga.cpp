#include "display/vga.h"

#include <cstring>

#include "platform/platform.h"

namespace zr {

uint8_t vgapages[4][PAGESIZE];
uint8_t* VIO_SEG = vgapages[0];
int16_t shownpage = 0;
DACARRAY dac;

namespace {

// Page numbers keep to 0..3 so that no caller can reach outside the four pages.
uint8_t* page(int16_t PG) { return vgapages[PG & 3]; }

const uint8_t* dacbytes() { return dac[0].RGB; }

}  // namespace

uint8_t IsVga() { return platform().available() ? 1 : 0; }

void init320200() {
    platform().open();
    std::memset(vgapages, 0, sizeof vgapages);
    std::memset(dac, 0, sizeof dac);
    shownpage = 0;
    platform().show(page(0), dacbytes());
}

void OutVga() { platform().close(); }

void setpage(int16_t PG) { VIO_SEG = page(PG); }

void showpage(int16_t PG) {
    shownpage = PG & 3;
    platform().show(page(PG), dacbytes());
    platform().waitTick();
}

void erasepage(int16_t PG) { std::memset(page(PG), 0, PAGESIZE); }

void oksetdac(int16_t DEBUT, int16_t NOMBRE, const DACREG* table) {
    // Entries beyond the table's 256 are dropped rather than written past it.
    for (int i = 0; i < NOMBRE; ++i) {
        const int entry = DEBUT + i;
        if (entry < 0 || entry > 255) continue;
        dac[entry] = table[i];
    }
    platform().present();
}

void setbigpix(int16_t X20, int16_t Y20, uint8_t COULEUR) {
    uint8_t* p = VIO_SEG + (2 * Y20) * SCREENW + 2 * X20;
    p[0] = p[1] = COULEUR;
    p[SCREENW] = p[SCREENW + 1] = COULEUR;
}

}  // namespace zr
