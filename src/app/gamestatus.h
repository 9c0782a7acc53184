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

}  // namespace zr
