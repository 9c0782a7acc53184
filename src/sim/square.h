// The battlefield square, its encoding, and the access operations on a block of squares.
#pragma once

#include <bit>
#include <cstdint>

namespace zr {

static_assert(std::endian::native == std::endian::little, "squares are laid out little-endian");

// One square: bytes 0..1 the man word (health low byte, content byte), byte 2 the snapshot of the
// content byte, byte 3 the map byte, then one 16-bit gradient word per colour. Aligned so that a
// square is one 16-byte vector load.
struct alignas(16) ALLIN16 {
    uint8_t screendata[4];
    uint16_t gradient[6];
};
static_assert(sizeof(ALLIN16) == 16);
using ALLIN16PTR = ALLIN16*;

constexpr int MAXSQUARES = 16384;
constexpr uint16_t WALLGRADIENT = 0xBB80;
constexpr uint16_t FREEGRADIENT = 16000;

// Content bytes: walls 0x20..0x2F, free ground 0x30..0x3F, men 0x40..0xFF (side in the top three
// bits, colour = side - 2).
constexpr bool iswallbyte(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
constexpr bool ismanbyte(uint8_t b) { return b >= 0x40; }

uint16_t peekwhatis(int16_t X4, int16_t Y4, int16_t SIZEX4, const ALLIN16* TAB4);
void pokeall(uint16_t VAL3, uint16_t ITEM3, ALLIN16* SEG3);
void putman(int16_t X5, int16_t Y5, int16_t SIZEX5, int16_t C5, int16_t HEALTH5, ALLIN16* TAB5);
void clearmen(int16_t X5A, int16_t Y5A, ALLIN16* TAB5A);
uint16_t peekgradient(uint16_t ITEM1, int16_t NUM1, const ALLIN16* SEG1);
void pokegradient(uint16_t VAL2, uint16_t ITEM2, int16_t NUM2, ALLIN16* SEG2);

constexpr int16_t mini(int16_t a, int16_t b) { return a < b ? a : b; }
constexpr int16_t maxi(int16_t a, int16_t b) { return a > b ? a : b; }

}  // namespace zr
