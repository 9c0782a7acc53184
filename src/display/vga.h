// Four 320x200 pages of colour indices, a drawing page, a shown page and the colour table.
#pragma once

#include <cstdint>

namespace zr {

constexpr int SCREENW = 320;
constexpr int SCREENH = 200;
constexpr int PAGESIZE = SCREENW * SCREENH;

union DACREG {
    struct {
        uint8_t Rouge, Vert, Bleu;
    };
    uint8_t RGB[3];
};
static_assert(sizeof(DACREG) == 3);
using DACARRAY = DACREG[256];

extern uint8_t vgapages[4][PAGESIZE];
extern uint8_t* VIO_SEG;  // the drawing page
extern int16_t shownpage;
extern DACARRAY dac;  // the colour table the screen is shown through

uint8_t IsVga();
void init320200();
void OutVga();
void setpage(int16_t PG);
void showpage(int16_t PG);  // presents PG, returns at the start of the next refresh tick
void erasepage(int16_t PG);
void oksetdac(int16_t DEBUT, int16_t NOMBRE, const DACREG* table);

// Direct accesses of the drawing page: no clipping, callers keep within the screen.
inline void setpix(int16_t X0, int16_t Y0, uint8_t COULEUR) { VIO_SEG[Y0 * SCREENW + X0] = COULEUR; }
inline uint8_t getpix(int16_t X1, int16_t Y1) { return VIO_SEG[Y1 * SCREENW + X1]; }
void setbigpix(int16_t X20, int16_t Y20, uint8_t COULEUR);

}  // namespace zr
