// The battlefield square and the access operations of the set-up, the menus and the steering.
#pragma once

#include <bit>
#include <cstdint>

namespace zr {

static_assert(std::endian::native == std::endian::little, "squares are laid out little-endian");

// One square: bytes 0..1 the man word (health low byte, content byte), byte 2 the snapshot of the
// content byte, byte 3 the map byte, then one 16-bit gradient word per colour.
struct ALLIN16 {
    uint8_t screendata[4];
    uint16_t gradient[6];
};
static_assert(sizeof(ALLIN16) == 16);
using ALLIN16PTR = ALLIN16*;

constexpr int MAXSQUARES = 16384;
constexpr uint16_t WALLGRADIENT = 0xBB80;
constexpr uint16_t FREEGRADIENT = 16000;

extern int16_t HOWMANY[6];  // men per colour on interior squares at the start of the last step

uint16_t peekwhatis(int16_t X4, int16_t Y4, int16_t SIZEX4, ALLIN16* TAB4);
void pokeall(uint16_t VAL3, uint16_t ITEM3, ALLIN16* SEG3);
void putman(int16_t X5, int16_t Y5, int16_t SIZEX5, int16_t C5, int16_t HEALTH5, ALLIN16* TAB5);
void clearmen(int16_t X5A, int16_t Y5A, ALLIN16* TAB5A);
uint16_t peekgradient(uint16_t ITEM1, int16_t NUM1, ALLIN16* SEG1);
void pokegradient(uint16_t VAL2, uint16_t ITEM2, int16_t NUM2, ALLIN16* SEG2);
int16_t stillhowmany(int16_t colour);
int16_t cangoto(int16_t x, int16_t y);  // on bigtab, width sizex
int16_t getfreeroom();                  // on bigtab, sizex * sizey squares
int16_t random(int16_t n);              // 0..n-1
void randomize();                       // seeds from the platform's clock

}  // namespace zr
