// The game over the network: the host plays its set-up screen and battles as ever while joined
// machines follow; a joined machine waits for the host's battles and plays them in its own
// window, steering its own cursors. The battles run through the lockstep session of net/.
#pragma once

#include <memory>
#include <string>

#include "app/game.h"
#include "app/netoptions.h"
#include "platform/status.h"
#include "session/battleloop.h"
#include "session/battlestart.h"

namespace zr {

class ComputerPlayers;
class InputSource;
class NetHostSession;

// The hosting side, alive from the start of the game to its end.
class NetHost {
public:
    NetHost();
    ~NetHost();
    NetHost(const NetHost&) = delete;
    NetHost& operator=(const NetHost&) = delete;

    // Listens on the setup's port; false with one line in error.
    bool open(const NetSetup& setup, std::string& error);
    // What the window's status shows, with the session's line added; serving the session
    // from there answers the joining machines while the set-up screen waits for keys (the
    // window asks for its status in every wait), and shows them the set-up screen of `g` as it
    // changes.
    const StatusSource* status(const StatusSource& inner, const Game& g);

    // One battle with every joined machine, from the start the set-up gave (its map file
    // `mapfile`, the battle `first` as set up); the keyboard's and the computer's inputs for the
    // host's cursors. Ends as the battle loop ends; on Escape or a closed window the session
    // ends for everyone.
    BattleEnd play(Game& g, BattleStart start, const std::string& mapfile, InputSource& keys,
                   ComputerPlayers* players, BattleObserver* recording);
    // The game ends: every joined machine is told.
    void close();
    // A battle of the session ended on a desync: the game ends as a failed session.
    bool desynced() const { return desynced_; }

private:
    std::unique_ptr<NetHostSession> s_;
    std::unique_ptr<StatusSource> wrapped_;
    bool closed_ = false;
    bool desynced_ = false;
};

// A joined machine's whole game; the exit status: 0 when the host ended the session or the
// player left it, 7 when it could not be joined or was lost, or on a desync.
int joingame(Game& g, const NetSetup& setup);

}  // namespace zr
