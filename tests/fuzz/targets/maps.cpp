// Map pictures: any file decoded and loaded as a map either becomes a sound battlefield that can be
// drawn, or is refused with the battlefield, its geometry and the colours left exactly as they
// were. One battle lives through all the inputs, so that a refusal meets the map loaded before.
#include <cstring>
#include <memory>
#include <vector>

#include "display/palette.h"
#include "display/pcx.h"
#include "display/render.h"
#include "display/vga.h"
#include "fuzzing.h"
#include "sim/square.h"
#include "sim/state.h"

using namespace zr;

namespace {

struct Geometry {
    int16_t sizex, sizey;
    uint8_t resolution;
    int16_t Xmin, Ymin;
    bool operator==(const Geometry&) const = default;
};

Geometry geometry(const BattleState& s) { return {s.sizex, s.sizey, s.resolution, s.Xmin, s.Ymin}; }

void checkbattlefield(const BattleState& s) {
    fuzz::require(s.sizex >= 3 && s.sizex <= 160 && s.sizey >= 3 && s.sizey <= 100,
                  "size within 3..160 x 3..100");
    const uint8_t low = s.sizex <= 80 && s.sizey <= 50;
    fuzz::require(s.resolution == low, "resolution follows the size");
    fuzz::require(
        s.Xmin == (160 - 80 * low - s.sizex) / 2 && s.Ymin == (100 - 50 * low - s.sizey) / 2,
        "battlefield centred");
    for (int k = 0; k < s.sizex * s.sizey; ++k) {
        const ALLIN16& q = s.bigtab[k];
        const uint8_t map = q.screendata[3];
        // Stray colours are loaded as walls, so every square is a wall or free ground.
        fuzz::require(map >= 0x20 && map <= 0x3F, "map byte is a wall or free ground");
        fuzz::require(q.screendata[1] == map && q.screendata[0] == 0 && q.screendata[2] == 0,
                      "square loaded without a man");
        const uint16_t g = map >= 0x30 ? FREEGRADIENT : WALLGRADIENT;
        for (uint16_t v : q.gradient) fuzz::require(v == g, "gradients of a fresh map");
    }
}

std::unique_ptr<BattleState> battle;
std::unique_ptr<Screen> vga;
Palettes pal;
std::vector<uint8_t> squares(sizeof(BattleState::bigtab));

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterscratchfolder();
    battle = std::make_unique<BattleState>();
    vga = std::make_unique<Screen>();
    initpal(pal);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writefile("zrtab1.pcx", data, size);
    const Geometry before = geometry(*battle);
    std::memcpy(squares.data(), battle->bigtab, squares.size());
    const Palettes colours = pal;
    // Page 1 is the scratch of the decoding, as at the game's start.
    if (!chargetab("zrtab1.pcx", vga->page(1), pal, *battle)) {
        fuzz::require(geometry(*battle) == before, "refused map keeps the geometry");
        fuzz::require(std::memcmp(squares.data(), battle->bigtab, squares.size()) == 0,
                      "refused map keeps the battlefield");
        fuzz::require(std::memcmp(&colours, &pal, sizeof pal) == 0,
                      "refused map keeps the colours");
        return 0;
    }
    checkbattlefield(*battle);
    dispallsquare(*battle, vga->page(0));
    return 0;
}
