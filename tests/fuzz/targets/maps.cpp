// Map pictures: any file decoded and loaded as a map either becomes a sound battlefield that can be
// drawn, or is refused with the battlefield and its geometry left exactly as they were.
#include <cstring>
#include <vector>

#include "battle/square.h"
#include "display/pcx.h"
#include "display/render.h"
#include "display/vga.h"
#include "frame/memory.h"
#include "fuzzing.h"

using namespace zr;

namespace {

struct Geometry {
    int16_t sizex, sizey;
    uint8_t resolution;
    int16_t Xmin, Ymin;
    bool operator==(const Geometry&) const = default;
};

Geometry geometry() { return {sizex, sizey, resolution, Xmin, Ymin}; }

void checkbattlefield() {
    fuzz::require(sizex >= 3 && sizex <= 160 && sizey >= 3 && sizey <= 100,
                  "size within 3..160 x 3..100");
    const uint8_t low = sizex <= 80 && sizey <= 50;
    fuzz::require(resolution == low, "resolution follows the size");
    fuzz::require(Xmin == (160 - 80 * low - sizex) / 2 && Ymin == (100 - 50 * low - sizey) / 2,
                  "battlefield centred");
    for (int k = 0; k < sizex * sizey; ++k) {
        const ALLIN16& s = bigtab[k];
        const uint8_t map = s.screendata[3];
        // Stray colours are loaded as walls, so every square is a wall or free ground.
        fuzz::require(map >= 0x20 && map <= 0x3F, "map byte is a wall or free ground");
        fuzz::require(s.screendata[1] == map && s.screendata[0] == 0 && s.screendata[2] == 0,
                      "square loaded without a man");
        const uint16_t g = map >= 0x30 ? FREEGRADIENT : WALLGRADIENT;
        for (uint16_t v : s.gradient) fuzz::require(v == g, "gradients of a fresh map");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterscratchfolder();
    allocseg();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writefile("zrtab1.pcx", data, size);
    const Geometry before = geometry();
    std::vector<uint8_t> squares(reinterpret_cast<uint8_t*>(bigtab),
                                 reinterpret_cast<uint8_t*>(bigtab + MAXSQUARES));
    setpage(1);
    if (!chargetab("zrtab1.pcx")) {
        fuzz::require(geometry() == before, "refused map keeps the geometry");
        fuzz::require(std::memcmp(squares.data(), bigtab, squares.size()) == 0,
                      "refused map keeps the battlefield");
        return 0;
    }
    checkbattlefield();
    setpage(0);
    dispallsquare();
    return 0;
}
