// The game's status for around the picture, read from the running game whenever the window asks.
#pragma once

#include "app/game.h"
#include "platform/status.h"

namespace zr {

class GameStatus final : public StatusSource {
public:
    explicit GameStatus(const Game& g) : g_(g) {}
    StatusScreen screen = StatusScreen::None;
    void fill(Status& s) const override;

private:
    const Game& g_;
};

// The part that reads the settings and the battle, for tests.
void fillstatus(const MenuState& menu, const BattleState& battle, StatusScreen screen, Status& s);

// In a network battle, the colours the computer took over from machines that left (bit c: colour
// c) show its level as a colour given to it in the set-up does.
void showtakeover(uint8_t colours, Status& s);

}  // namespace zr
