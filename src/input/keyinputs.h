// The players at the keyboard as a source of frame inputs.
#pragma once

#include "input/keys.h"
#include "input/source.h"
#include "sim/cursors.h"
#include "sim/step.h"

namespace zr {

// Each cursor's direction bits from whether its steering keys have been down since the last
// frame, and Enter and Escape from whether they are down now.
FrameInputs keyinputs(const KeyTables& keys, const CURSOR (&cursor)[26]);

// The key tables read once a frame: a frame that goes on starts the next period of the tables;
// Enter or Escape is handed on only once the key is up again, so that it does not reach what
// comes after the battle.
class KeyboardSource : public InputSource {
public:
    explicit KeyboardSource(KeyTables& keys) : keys_(keys) {}
    FrameInputs next(const BattleState& s) override;

private:
    KeyTables& keys_;
};

}  // namespace zr
