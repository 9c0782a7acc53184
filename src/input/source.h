// Where a battle's frame inputs come from: the keyboard, a recording, the computer, another
// machine. Each is asked once a frame, before the step; it may wait (for a key to go up, for
// another machine's inputs) and must give up waiting once the platform is closing.
#pragma once

#include "sim/state.h"
#include "sim/step.h"

namespace zr {

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual FrameInputs next(const BattleState& s) = 0;
};

}  // namespace zr
