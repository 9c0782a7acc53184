// The headless script: one command a line, turned into a list of steps on one time line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/keynames.h"
#include "platform/pads.h"

namespace zr {

// Every command becomes steps: a key going down or up and a picture taken take no time, a tick
// is one refresh of the display. `key X` is down X, one tick, up X; `frames N` is N ticks. A pad
// command takes no time either; `padtap N B` is a press, one tick and a release, like `key`.
struct ScriptStep {
    enum Kind : uint8_t { Down, Up, Tick, Shot, Dump, Pad } kind;
    ScriptKey key;     // Down, Up
    std::string name;  // Shot, Dump
    PadCommand pad{};  // Pad
};

struct ScriptParse {
    std::vector<ScriptStep> steps;
    std::string error;  // empty when the whole text was understood; else "line N: ..."
};

ScriptParse parsescript(const std::string& text);

// The largest script file read: some hundred times the longest session written by hand, small
// enough that its steps stay a few megabytes.
constexpr size_t SCRIPTLIMIT = 256 * 1024;

}  // namespace zr
