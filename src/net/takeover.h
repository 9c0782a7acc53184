// When machines leave a battle, the computer takes over what they alone steered. The host alone
// decides it and sends the computer's bits in the frames like any machine's, so every machine
// plays the same frames and records the same battle.
#pragma once

#include <cstdint>

#include "ai/computer.h"
#include "sim/state.h"

namespace zr::net {

// The level the computer steers a colour at that it took over.
constexpr ComputerLevel TAKEOVERLEVEL = ComputerLevel::Normal;

// The colours whose every cursor in the battle belonged to machines that left (`dropped`, bit i:
// cursor i) and that the computer does not steer already (`taken`), at TAKEOVERLEVEL. A colour
// shared with a machine still playing stays with it: those cursors stand still.
ComputerChoice orphanedcolours(const BattleState& b, uint32_t dropped, const ComputerChoice& taken);

// Bit c for each colour the choice gives the computer.
uint8_t colourbits(const ComputerChoice& c);

}  // namespace zr::net
