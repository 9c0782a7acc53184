/*
 * Expands the 6-bit colour table into 256 finished pixels, so that converting a page costs one
 * lookup per dot. The table must be filled again after a colour change.
 */
#include "platform/sdl/pageconvert.h"

#include <cstring>

#include "platform/platform.h"

namespace zr {

void dactopixels(const uint8_t* dac, uint32_t table[256]) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = dac + 3 * i;
        table[i] =
            0xFF000000u | uint32_t{dacto8(c[0])} << 16 | uint32_t{dacto8(c[1])} << 8 | dacto8(c[2]);
    }
}

void convertpage(const uint8_t* page, const uint32_t table[256], void* pixels, int pitch) {
    auto* row = static_cast<uint8_t*>(pixels);
    // Stepping by `pitch` leaves any padding after the 320 pixels untouched.
    for (int y = 0; y < SCREENH; ++y, row += pitch) {
        uint32_t* out = reinterpret_cast<uint32_t*>(row);
        const uint8_t* in = page + y * SCREENW;
        for (int x = 0; x < SCREENW; ++x) out[x] = table[in[x]];
    }
}

}  // namespace zr
