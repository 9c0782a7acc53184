// The game's one random source: a 15-bit linear congruential generator. The set-up and the menus
// only need its range and a new sequence per seed; its whole state is one word, so a copied
// battle draws the same numbers as the original.
#pragma once

#include <cstdint>

namespace zr {

struct Random {
    uint32_t state = 1;

    int16_t random(int16_t n) {  // 0..n-1
        state = state * 1103515245u + 12345u;
        const int32_t r = static_cast<int32_t>((state >> 16) & 0x7FFF);
        return static_cast<int16_t>((r * n) / 32768);
    }
    // Seeded from a clock reading in whole seconds; only its low 16 bits count.
    void randomize(uint32_t seconds) { state = seconds & 0xFFFF; }
};

}  // namespace zr
