// The program: start-up, the loop of menus and battles, shutdown.
#pragma once

#include <functional>

#include "app/game.h"
#include "app/netoptions.h"
#include "app/options.h"
#include "platform/platform.h"
#include "session/recording.h"

namespace zr {

// What an entry asks of a run beyond the game itself.
struct RunSetup {
    ReplayTarget record = ReplayTarget::none();  // where its battles are recorded
    // Called once the game value exists, before anything runs (a tool's view of the battle).
    std::function<void(Game&)> started;
    NetSetup net;  // a network game to host or join
};

// The line the game leaves on standard output.
void farewell();
// Says on standard error that the backdrop could not be read and the game goes on without it.
void reportnobackdrop();
// The window's options of the port options file.
WindowOptions readwindow(const PortOptions& options);

// The entry's work on whatever platform is set; returns the exit status.
int zrmain(const RunSetup& setup = {});
// The program on a game value of its own; returns the exit status.
int theprog(Game& g);

}  // namespace zr
