// The game: the whole program on the real screen and keyboard.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/gamefolder.h"
#include "app/options.h"
#include "app/theprog.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/sdl/sdlplatform.h"
#include "session/viewer.h"

namespace {

// Enters the game folder: DIR when given; else the folder started in when it is one; else the
// player's own folder, brought up to date with the installed data. 0, or the exit status after
// the reason has been said on standard error.
int entergamefolder(std::string dir) {
    if (dir.empty() && !zr::isgamefolder(".")) {
        dir = zr::defaultgamefolder();
        std::string error;
        if (dir.empty()) {
            std::fputs("zr: neither XDG_DATA_HOME nor HOME names a folder; try --dir DIR\n",
                       stderr);
            return 2;
        }
        // A folder some files could not be brought into may play all the same: the game ends
        // with its own status when it finds no settings or no map there.
        std::vector<std::string> skipped;
        const bool made = zr::fillgamefolder(zr::shippeddata(), dir, error, skipped);
        for (const std::string& s : skipped) std::fprintf(stderr, "zr: %s\n", s.c_str());
        if (!made) {
            std::fprintf(stderr, "zr: %s\n", error.c_str());
            return 2;
        }
    }
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "zr: cannot enter the game folder %s: %s\n",
                     zr::excerpt(dir, 200).c_str(), std::strerror(errno));
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const zr::CommandLine c = zr::parsecommandline(argc, argv);
    if (!c.error.empty()) {
        std::fprintf(stderr, "zr: %s\n%s", c.error.c_str(), zr::usagetext().c_str());
        return 2;
    }
    if (c.help || c.version) {
        std::fputs(c.help ? zr::usagetext().c_str() : zr::versiontext().c_str(), stdout);
        return 0;
    }
    // A recording carries all it shows: nothing of the game folder is read. It is entered all the
    // same, so that PrintScreen's pictures go to its shots/ as in a game (without one they go
    // where the game was started, unless DIR was named); the recording's name is taken from
    // where the game was started.
    if (!c.replay.empty()) {
        std::error_code failed;
        const std::filesystem::path replay = std::filesystem::absolute(c.replay, failed);
        if (const int status = entergamefolder(c.dir); status != 0 && !c.dir.empty()) return status;
        zr::setPlatform(zr::sdlplatform());
        return zr::watchreplay(failed ? c.replay : replay.string());
    }
    if (const int status = entergamefolder(c.dir); status != 0) return status;
    // A network game asked for in the game folder's options file, unless the command line said.
    zr::RunSetup setup;
    setup.net = c.net;
    {
        std::vector<std::string> ignored;  // the game reports them once, later
        std::string error;
        if (!zr::netfromoptions(zr::PortOptions::read(zr::OPTIONSNAME, ignored), setup.net,
                                error)) {
            std::fprintf(stderr, "zr: %s\n", error.c_str());
            return 2;
        }
    }
    zr::setPlatform(zr::sdlplatform());
    // Every battle played in the window is recorded.
    setup.record = zr::ReplayTarget::statefolder();
    return zr::zrmain(setup);
}
