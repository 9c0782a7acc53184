// The command line and the key file of the battle runner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/computer.h"

namespace zr::sim {

struct CursorOption {
    bool named = false;  // given with --cursor: takes part in the battle
    bool keysgiven = false;
    int16_t color = 0, x = 0, y = 0;
    uint8_t up = 0, down = 0, left = 0, right = 0;
};

// A battle over the network: hosting it (a MAP and cursors given) or joining one.
struct NetOptions {
    int32_t host = -1;  // --host PORT (0: any free port)
    int peers = 0;
    std::string code;
    int delay = 0;          // --delay D: fixed input delay; 0 chooses it from the round trip
    std::string join;       // --join ADDRESS:PORT
    uint32_t cursors = 0;   // --cursors L,...: bit i for cursor i
    std::string ready;      // --ready FILE: the port written there once listening
    std::string record;     // --record FILE: the battle's recording, as the game writes it
    bool realtime = false;  // paced at the game's refresh rate instead of as fast as inputs come
    bool dropcomputer = false;  // a dropped machine's colours go to the computer
    int64_t perturb = -1;       // tests: this machine's state altered after this frame

    bool any() const { return host >= 0 || !join.empty(); }
};

struct Options {
    std::string map;
    CursorOption cursors[26];  // by cursor index, A first
    int16_t percent = 20;
    int64_t frames = 0;
    ComputerChoice computer;        // --computer: the colours the computer steers
    int64_t untilwon = -1;          // --until-won: frames at most, stopping once a colour holds all
    std::vector<std::string> keys;  // --keys, repeatable: their events merged by frame
    std::string dump, page;
    bool bench = false;
    NetOptions net;
    bool nodraw = false;  // --no-draw: battle frames without their pictures
    bool help = false;
};

// One key going down or up before a battle frame.
struct KeyEvent {
    int64_t frame;
    uint8_t scan;
    bool down;
};

// Both return an empty string when everything was understood, else a one-line message.
std::string parseoptions(int argc, const char* const* argv, Options& out);
// The largest key file read: more than a key event for every frame of an hour of battle.
constexpr size_t KEYFILELIMIT = 4 * 1024 * 1024;
// Events in the order in which they are applied: by frame, and in file order within a frame.
std::string readkeyfile(const std::string& path, std::vector<KeyEvent>& out);

extern const char* const USAGE;

}  // namespace zr::sim
