// One battle frame: what the players ask of it, and the step that advances a battle by it.
#pragma once

#include <cstdint>

#include "sim/state.h"

namespace zr {

// A cursor's direction bits for one frame: whether each of its four steering keys has been down
// since the last frame.
enum : uint8_t { DIRUP = 1, DIRRIGHT = 2, DIRDOWN = 4, DIRLEFT = 8, DIRALL = 15 };

// Everything a frame needs from the players, whoever they are (keys, a recording, the computer, a
// pad, another machine): the direction bits of each of the 26 cursors, and whether Enter or
// Escape is down, which ends the battle instead of stepping it.
struct FrameInputs {
    uint8_t dirs[26] = {};
    bool enter = false;
    bool escape = false;

    bool operator==(const FrameInputs&) const = default;
};

// Moves every live cursor by at most one square as its direction bits ask, keeping it off walls
// and inside the border, and plants its value in its colour's gradient at its square.
void movecursor(BattleState& s, const FrameInputs& in);

// One frame: the cursors steered, the men's step, the sweeps, the cursors' upkeep (a colour with
// no men left loses its cursors for the rest of the battle; the dots of the others turn), and the
// frame counter advanced. Allocates nothing.
void step(BattleState& s, const FrameInputs& in);

}  // namespace zr
