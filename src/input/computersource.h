// The computer's colours over another source of inputs (the keyboard's): the direction bits of
// the cursors it steers are its own, everything else (the people's cursors, Enter, Escape) comes
// from below unchanged.
#pragma once

#include "ai/computer.h"
#include "input/source.h"

namespace zr {

class ComputerSource : public InputSource {
public:
    ComputerSource(InputSource& people, ComputerPlayers& players)
        : people_(people), players_(players) {}
    FrameInputs next(const BattleState& s) override;

private:
    InputSource& people_;
    ComputerPlayers& players_;
};

}  // namespace zr
