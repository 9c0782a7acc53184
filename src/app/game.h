// Everything the program keeps while it runs, as one value owned by its entry.
#pragma once

#include "display/palette.h"
#include "display/vga.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "session/recording.h"
#include "sim/state.h"

namespace zr {

class GameStatus;
class NetHost;

struct Game {
    BattleState battle;
    Screen vga;
    Palettes pal;
    KeyTables keys;
    MenuState menu;
    ReplayTarget record = ReplayTarget::none();  // where the battles are recorded
    GameStatus* status = nullptr;  // what the window shows around the picture, while set
    NetHost* net = nullptr;        // the network session this game hosts, if any

    Menus menus() { return {menu, vga, pal, battle, keys}; }
};

}  // namespace zr
