// A network battle's first frame, built on every machine from the host's start message.
#pragma once

#include <string>

#include "display/palette.h"
#include "net/message.h"
#include "sim/state.h"

namespace zr::net {

// The battle of a start message: the map decoded, the cursors placed, the armies set up from
// the same clock reading, the counters carried over. An empty string when built, else one line
// saying why not; whether it is the host's battle, the caller checks against the start's hash.
// `scratch` is a page for the picture.
std::string buildstart(const StartData& s, BattleState& battle, Palettes& pal, uint8_t* scratch);

}  // namespace zr::net
