/*
 * Reads and writes squares of a block, addressed by column and row or by square number. The map
 * byte that pokeall lays down outlasts the men: putman replaces only the man word, so clearmen can
 * later restore the ground from the bytes behind it. Indices are not checked, so callers must stay
 * inside the block.
 */
#include "sim/square.h"

namespace zr {

namespace {

// Square number from column and row, in the 16-bit arithmetic of the map geometry.
inline uint16_t squareNumber(int16_t x, int16_t y, int16_t width) {
    return static_cast<uint16_t>(y * width + x);
}

inline uint16_t manWord(const ALLIN16& s) {
    return static_cast<uint16_t>(s.screendata[0] | (s.screendata[1] << 8));
}

}  // namespace

uint16_t peekwhatis(int16_t X4, int16_t Y4, int16_t SIZEX4, const ALLIN16* TAB4) {
    return manWord(TAB4[squareNumber(X4, Y4, SIZEX4)]);
}

void pokeall(uint16_t VAL3, uint16_t ITEM3, ALLIN16* SEG3) {
    ALLIN16& s = SEG3[ITEM3];
    const uint8_t v = static_cast<uint8_t>(VAL3);
    s.screendata[0] = 0;
    s.screendata[1] = v;
    s.screendata[2] = 0;
    s.screendata[3] = v;
    // Only a high nibble of 3 counts as free ground: 0x35 starts at 16000, 0x25 at 0xBB80.
    const uint16_t g = (v >> 4) == 3 ? FREEGRADIENT : WALLGRADIENT;
    for (uint16_t& w : s.gradient) w = g;
}

void putman(int16_t X5, int16_t Y5, int16_t SIZEX5, int16_t C5, int16_t HEALTH5, ALLIN16* TAB5) {
    ALLIN16& s = TAB5[squareNumber(X5, Y5, SIZEX5)];
    // Side in the top three bits, health in the low 13: colour 0 with 8191 gives 0x5FFF. A larger
    // health would carry into the side.
    const uint16_t word = static_cast<uint16_t>(((C5 + 2) << 13) + HEALTH5);
    s.screendata[0] = static_cast<uint8_t>(word);
    s.screendata[1] = static_cast<uint8_t>(word >> 8);
}

void clearmen(int16_t X5A, int16_t Y5A, ALLIN16* TAB5A) {
    const uint16_t count = static_cast<uint16_t>(X5A * Y5A);
    for (uint16_t i = 0; i < count; ++i) {
        ALLIN16& s = TAB5A[i];
        s.screendata[0] = s.screendata[2];
        s.screendata[1] = s.screendata[3];
        // The background word's top four bits are the map byte's high nibble.
        const uint16_t g = (s.screendata[3] >> 4) == 2 ? WALLGRADIENT : FREEGRADIENT;
        for (uint16_t& w : s.gradient) w = g;
    }
}

uint16_t peekgradient(uint16_t ITEM1, int16_t NUM1, const ALLIN16* SEG1) {
    return SEG1[ITEM1].gradient[NUM1];
}

void pokegradient(uint16_t VAL2, uint16_t ITEM2, int16_t NUM2, ALLIN16* SEG2) {
    SEG2[ITEM2].gradient[NUM2] = VAL2;
}

}  // namespace zr
