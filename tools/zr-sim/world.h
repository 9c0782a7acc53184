// What every kind of zr-sim run shares: its exit statuses, its one-line failures, the world a
// battle runs on, and the results a battle leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "display/palette.h"
#include "display/vga.h"
#include "input/keys.h"
#include "options.h"
#include "sim/state.h"

namespace zr::sim {

// Exit statuses (docs/zr-sim.md). A replay that cannot be read shares the bad map's status.
constexpr int DONE = 0, FAILED = 1, USAGEERROR = 2, DRIFTED = 3, BADMAP = 4, BADREPLAY = 4,
              REFUSED = 5, LOST = 6, DESYNC = 7;

// One line on stderr; gives back the status, so that a failure is one return.
int fail(int status, const std::string& message);

// What the battle runs on: its state, the screen it is drawn on, the key tables of the key files.
struct World {
    BattleState battle;
    Screen vga;
    Palettes pal;
    KeyTables keys;
    ComputerPlayers computer;  // the --computer colours
    ComputerPlayers dropped;   // over the network: the colours of machines that left, when asked
};

// Every --keys file's events, in one list; the first file that cannot be read is the error.
std::string readkeys(const Options& o, std::vector<KeyEvent>& events);

// A battle's results after `ran` frames: --dump and --page written, then the men of every colour.
int results(const Options& o, const World& w, int64_t ran);

}  // namespace zr::sim
