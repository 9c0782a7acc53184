// The settings file: whatever "zrset.dat" holds, start-up reads it into places and keys that the
// rest of the game can use, and a battle set up from it runs without harm. Bytes past the file's
// 276 are ignored by the game; here they are also played as key bytes during a few frames.
#include "menus/settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/cursors.h"
#include "battle/gradient.h"
#include "battle/movement.h"
#include "battle/setup.h"
#include "battle/square.h"
#include "display/pcx.h"
#include "display/pcxwrite.h"
#include "display/render.h"
#include "display/vga.h"
#include "frame/battleframe.h"
#include "frame/memory.h"
#include "fuzzing.h"
#include "keyboard/keys.h"
#include "keyboard/steering.h"
#include "menus/mapchoice.h"
#include "platform/headless/headless.h"

using namespace zr;

namespace {

// Nothing shown, no script: waits only let time pass.
HeadlessPlatform quiet;

// A 24 x 16 map: a wall border, open ground and one inner wall, so that a set-up always has room.
void writemap() {
    std::vector<uint8_t> pixels(PAGESIZE, 255), palette(768, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool wall =
                x == 0 || y == 0 || x == 23 || y == 15 || (x == 12 && y > 3 && y < 11);
            pixels[(80 + y) * SCREENW + 100 + x] = wall ? 32 : 48 + (x + y) % 16;
        }
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = i;
    fuzz::require(writepcx("zrtab1.pcx", pixels.data(), palette.data()), "seed map written");
}

int men() {
    int total = 0;
    for (int k = 0; k < sizex * sizey; ++k) total += bigtab[k].screendata[1] >= 0x40;
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterscratchfolder();
    quiet.setFreeRunning(true);
    setPlatform(&quiet);
    allocseg();
    filltabval();
    fillgoto();
    writemap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writefile("zrset.dat", data, size);
    // As at start-up: what a short file does not reach stays zero.
    std::memset(tabwherecursor, 0, sizeof tabwherecursor);
    std::memset(tabkeycursor, 0, sizeof tabkeycursor);
    chosentab = 0;
    setpage(1);
    loadset();
    choseindir();
    fuzz::require(sizex == 24 && sizey == 16, "the one map is loaded whatever the map number");

    const uint8_t* places = &tabwherecursor[0][0][0];
    for (size_t k = 0; k < sizeof tabwherecursor; ++k)
        fuzz::require(places[k] <= 26, "places hold cursor numbers 0..26");
    for (const KEYSET& k : tabkeycursor)
        fuzz::require(k.up < 128 && k.down < 128 && k.left < 128 && k.right < 128 && k.shift < 128,
                      "keys are scan codes 0..127");
    for (const CURSOR& c : cursor)
        if (c.select)
            fuzz::require(c.team < 6 && c.color < 6, "a cursor in play has a team and colour");

    if (!randomcursor() || !putmenenhanced(20)) return 0;
    const int army = men();
    runscanmode();
    const size_t keys = size > SETTINGSSIZE ? size - SETTINGSSIZE : 0;
    const uint8_t* key = data + SETTINGSSIZE;
    for (int16_t frame = 0; frame < 8; ++frame) {
        for (size_t k = frame; k < keys; k += 8) DEPOTEINT09H(key[k]);
        battleframe(frame);
        for (const CURSOR& c : cursor)
            if (c.actif)
                fuzz::require(c.x >= 0 && c.x < sizex && c.y >= 0 && c.y < sizey,
                              "cursors stay on the battlefield");
    }
    leavescanmode();
    fuzz::require(men() == army, "men never appear nor vanish in a battle");
    return 0;
}
