// The battle loop: inputs gathered, the battle stepped, drawn, shown, and the next frame awaited.
#pragma once

#include <cstdint>

#include "display/vga.h"
#include "input/source.h"
#include "sim/state.h"
#include "sim/step.h"

namespace zr {

enum class BattleEnd { Enter, Escape, Closed };

// Told of every frame; a recorder, a checker or a timer hooks in here.
class BattleObserver {
public:
    virtual ~BattleObserver() = default;
    virtual void stepped(const BattleState& s, const FrameInputs& in) = 0;
};

// How long a shown frame stays: one refresh tick in the game; a viewer may go faster or slower.
class Pacer {
public:
    virtual ~Pacer() = default;
    virtual void wait() = 0;
};

// One tick of the platform's refresh clock a frame.
class TickPacer : public Pacer {
public:
    void wait() override;
};

struct BattleLoop {
    BattleState& battle;
    Screen& vga;
    InputSource& inputs;
    Pacer& pacer;
    BattleObserver* observer = nullptr;

    // Runs frames until the inputs ask for Enter or Escape, or the platform is closing. Each
    // frame is drawn into page (frame counter mod 2) and shown.
    BattleEnd run();
};

}  // namespace zr
