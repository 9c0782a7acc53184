// Four 320x200 pages of colour indices, a drawing page, a shown page and the colour table.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace zr {

union DACREG {
    struct {
        uint8_t Rouge, Vert, Bleu;
    };
    uint8_t RGB[3];
};
static_assert(sizeof(DACREG) == 3);
using DACARRAY = DACREG[256];

// The screen as the game draws it. Pages 0 and 1 hold battle frames, 2 the set-up screen, 3 the
// backdrop. Page numbers keep to 0..3 so that no caller can reach outside the four pages.
struct Screen {
    uint8_t vgapages[4][PAGESIZE] = {};
    int16_t drawpage = 0;  // the drawing page, which VIO_SEG points into
    int16_t shownpage = 0;
    DACARRAY dac = {};  // the colour table the screen is shown through

    uint8_t* page(int16_t PG) { return vgapages[PG & 3]; }
    const uint8_t* page(int16_t PG) const { return vgapages[PG & 3]; }
    uint8_t* VIO_SEG() { return page(drawpage); }
    const uint8_t* VIO_SEG() const { return page(drawpage); }

    void setpage(int16_t PG) { drawpage = PG & 3; }
    void erasepage(int16_t PG);

    // Direct accesses of the drawing page: no clipping, callers keep within the screen.
    void setpix(int16_t X0, int16_t Y0, uint8_t COULEUR) { VIO_SEG()[Y0 * SCREENW + X0] = COULEUR; }
    uint8_t getpix(int16_t X1, int16_t Y1) const { return VIO_SEG()[Y1 * SCREENW + X1]; }
    void setbigpix(int16_t X20, int16_t Y20, uint8_t COULEUR);
};

// The screen on the platform.
uint8_t IsVga();
void init320200(Screen& vga);
void OutVga();
// The platform shows page PG (live: later drawing into it appears at the next wait).
void showpage(Screen& vga, int16_t PG);
// Colour registers DEBUT.. set from `table` and shown at once.
void oksetdac(Screen& vga, int16_t DEBUT, int16_t NOMBRE, const DACREG* table);

}  // namespace zr
