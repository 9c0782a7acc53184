// The game's command line. The original read none, so no option changes how it plays; options
// choose where it plays and what else it does (show a recording, join another machine...).
#pragma once

#include <string>
#include <vector>

#include "app/netoptions.h"

namespace zr {

struct CommandLine {
    bool help = false;
    bool version = false;
    // Empty when not given: an empty value is refused.
    std::string dir;     // --dir DIR: the game folder
    std::string replay;  // --replay FILE: show a recorded battle instead of playing
    NetSetup net;        // --host, --join, --cursors, --delay: a network game
    std::string error;   // one line when the command line is not understood
};

CommandLine parsecommandline(int argc, const char* const* argv);
// The text of --help.
std::string usagetext();
// The text of --version.
std::string versiontext();

}  // namespace zr
