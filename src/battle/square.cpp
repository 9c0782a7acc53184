/*
 * Works on the 16-byte squares of a battlefield and supplies random numbers. pokeall stores the
 * map word twice; putman overwrites the first copy and clearmen restores it from the second, so
 * squares must be laid before they are cleared. Indexes are not checked: callers keep coordinates
 * on the map.
 */
#include "battle/square.h"

#include "display/pcx.h"
#include "frame/memory.h"
#include "platform/platform.h"

namespace zr {

int16_t HOWMANY[6] = {0, 0, 0, 0, 0, 0};

namespace {

// Square number from column and row, in the 16-bit arithmetic of the map geometry.
inline uint16_t squareNumber(int16_t x, int16_t y, int16_t width) {
    return static_cast<uint16_t>(y * width + x);
}

inline uint16_t manWord(const ALLIN16& s) {
    return static_cast<uint16_t>(s.screendata[0] | (s.screendata[1] << 8));
}

// A 15-bit linear congruential source: the set-up and the menus only need its range and a new
// sequence per seed.
uint32_t randomState = 1;

}  // namespace

uint16_t peekwhatis(int16_t X4, int16_t Y4, int16_t SIZEX4, ALLIN16* TAB4) {
    return manWord(TAB4[squareNumber(X4, Y4, SIZEX4)]);
}

void pokeall(uint16_t VAL3, uint16_t ITEM3, ALLIN16* SEG3) {
    ALLIN16& s = SEG3[ITEM3];
    const uint8_t v = static_cast<uint8_t>(VAL3);
    s.screendata[0] = 0;
    s.screendata[1] = v;
    s.screendata[2] = 0;
    s.screendata[3] = v;
    const uint16_t g = (v >> 4) == 3 ? FREEGRADIENT : WALLGRADIENT;
    for (uint16_t& w : s.gradient) w = g;
}

void putman(int16_t X5, int16_t Y5, int16_t SIZEX5, int16_t C5, int16_t HEALTH5, ALLIN16* TAB5) {
    ALLIN16& s = TAB5[squareNumber(X5, Y5, SIZEX5)];
    // The colour sits in the top three bits, offset by 2 so that men start at 0x4000, past the
    // wall and ground nibbles 2 and 3. Colour 1 with health 100 gives 0x6064; health must stay
    // below 8192 or it carries into the colour.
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

uint16_t peekgradient(uint16_t ITEM1, int16_t NUM1, ALLIN16* SEG1) {
    return SEG1[ITEM1].gradient[NUM1];
}

void pokegradient(uint16_t VAL2, uint16_t ITEM2, int16_t NUM2, ALLIN16* SEG2) {
    SEG2[ITEM2].gradient[NUM2] = VAL2;
}

int16_t stillhowmany(int16_t colour) { return HOWMANY[colour]; }

// Only a wall refuses: a square holding a man still passes, whereas getfreeroom counts bare ground
// alone.
int16_t cangoto(int16_t x, int16_t y) { return (peekwhatis(x, y, sizex, bigtab) >> 12) != 2; }

int16_t getfreeroom() {
    int16_t n = 0;
    for (int16_t y = 0; y < sizey; ++y)
        for (int16_t x = 0; x < sizex; ++x)
            if ((peekwhatis(x, y, sizex, bigtab) >> 12) == 3) ++n;
    return n;
}

int16_t random(int16_t n) {
    randomState = randomState * 1103515245u + 12345u;
    // The low bits of such a generator repeat quickly, so the high ones are taken. For n = 6 the
    // largest r, 32767, gives 196602 / 32768 = 5, never n itself.
    const int32_t r = static_cast<int32_t>((randomState >> 16) & 0x7FFF);
    return static_cast<int16_t>((r * n) / 32768);
}

void randomize() { randomState = platform().clockSeconds() & 0xFFFF; }

}  // namespace zr
