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

struct Options {
    std::string map;
    CursorOption cursors[26];  // by cursor index, A first
    int16_t percent = 20;
    int64_t frames = 0;
    ComputerChoice computer;  // --computer: the colours the computer steers
    int64_t untilwon = -1;    // --until-won: frames at most, stopping once a colour holds all
    std::string keys, dump, page;
    bool bench = false;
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
