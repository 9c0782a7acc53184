// The settings file: whatever "zrset.dat" holds, start-up reads it into places and keys that the
// rest of the game can use, and a battle set up from it runs without harm. Bytes past the file's
// 276 are ignored by the game; here they are also played as key bytes during a few frames, each
// frame the game's one step and drawing, with the battle's invariants checked after every step.
#include "menus/settings.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "display/pcxwrite.h"
#include "display/render.h"
#include "fuzzing.h"
#include "input/keyinputs.h"
#include "menus/mapchoice.h"
#include "sim/cursors.h"
#include "sim/invariants.h"
#include "sim/setup.h"
#include "sim/step.h"

using namespace zr;

namespace {

// What the clock reads for the set-up: any fixed second keeps a run repeatable.
constexpr uint32_t SECONDS = 4242;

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

// One game for the whole run, brought back to the state of a start-up before every input, so
// that an input does the same alone as in the run that found it.
std::unique_ptr<Game> game;
std::unique_ptr<const BattleState> blank;

Game& startup() {
    Game& g = *game;
    g.battle = *blank;
    g.menu = MenuState{};
    g.keys = KeyTables{};
    initpal(g.pal);
    return g;
}

void requireheld(const InvariantCheck& check, const BattleState& s) {
    const std::string fault = check.afterstep(s);
    if (!fault.empty()) std::fprintf(stderr, "zr fuzz: %s\n", fault.c_str());
    fuzz::require(fault.empty(), "the battle keeps its invariants from frame to frame");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterscratchfolder();
    writemap();
    game = std::make_unique<Game>();
    blank = std::make_unique<BattleState>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writefile("zrset.dat", data, size);
    // As at start-up: what a short file does not reach stays zero.
    Game& g = startup();
    g.vga.setpage(1);
    fuzz::require(loadset(g.menu.set), "an ordinary file is read as settings");
    setallcursor(g.battle.cursor, g.menu.set.tabkeycursor, g.menu.set.tabwherecursor);
    Menus menus = g.menus();
    choseindir(menus);
    const BattleState& battle = g.battle;
    fuzz::require(battle.sizex == 24 && battle.sizey == 16,
                  "the one map is loaded whatever the map number");

    const Settings& set = g.menu.set;
    const uint8_t* places = &set.tabwherecursor[0][0][0];
    for (size_t k = 0; k < sizeof set.tabwherecursor; ++k)
        fuzz::require(places[k] <= 26, "places hold cursor numbers 0..26");
    for (const KEYSET& k : set.tabkeycursor)
        fuzz::require(k.up < 128 && k.down < 128 && k.left < 128 && k.right < 128 && k.shift < 128,
                      "keys are scan codes 0..127");
    for (const CURSOR& c : battle.cursor)
        if (c.select)
            fuzz::require(c.team < 6 && c.color < 6, "a cursor in play has a team and colour");

    if (!randomcursor(g.battle, SECONDS) || !putmenenhanced(g.battle, 20, SECONDS)) return 0;
    InvariantCheck check(battle);
    const size_t keys = size > SETTINGSSIZE ? size - SETTINGSSIZE : 0;
    const uint8_t* key = data + SETTINGSSIZE;
    for (int frame = 0; frame < 8; ++frame) {
        for (size_t k = frame; k < keys; k += 8) g.keys.DEPOTEINT09H(key[k]);
        // Enter and Escape would end the battle in the game's loop; here every frame is played.
        const FrameInputs in = keyinputs(g.keys, battle.cursor);
        g.keys.resetkeys();
        check.beforestep(battle);
        const int16_t page = battle.frame % 2;
        step(g.battle, in);
        drawbattle(battle, g.vga.page(page));
        requireheld(check, battle);
    }
    return 0;
}
