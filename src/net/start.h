// A network battle's first frame, built on every machine from the host's start message.
#pragma once

#include <string>

#include "display/palette.h"
#include "net/message.h"
#include "sim/state.h"

namespace zr::net {

// The start message of a battle the host has just set up: its map file's bytes, the cursors as
// the set-up placed them and who steers each, and the hash of the state. `counters` is the state
// before the set-up, whose counters carry into it.
StartData describestart(const BattleState& counters, const BattleState& setup,
                        std::vector<uint8_t> map, uint8_t percent, uint32_t seconds,
                        const uint32_t (&owned)[MAXMACHINES]);

// The battle of a start message: the map decoded, the cursors placed, the armies set up from
// the same clock reading, the counters carried over. An empty string when built, else one line
// saying why not; whether it is the host's battle, the caller checks against the start's hash.
// `scratch` is a page for the picture.
std::string buildstart(const StartData& s, BattleState& battle, Palettes& pal, uint8_t* scratch);

}  // namespace zr::net
