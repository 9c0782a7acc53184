// A fingerprint of a battle: equal states give equal hashes on every machine, so two runs of a
// battle (a replay and its recording, two machines of a network game) can be compared cheaply.
#pragma once

#include <cstdint>

#include "sim/state.h"

namespace zr {

// Covers the squares in use, the geometry, the men counts, the counters, the cursor records and
// the random source; not the squares beyond the battlefield, which no frame reads.
uint64_t statehash(const BattleState& s);

}  // namespace zr
