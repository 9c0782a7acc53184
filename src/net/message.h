// The messages machines of a network battle exchange, as bytes and back. Everything that comes
// from the network passes through parse(), which accepts a message only when its kind, its exact
// size and every field are what this version allows; the layout is in docs/network.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menus/settings.h"
#include "session/battlestart.h"
#include "sim/step.h"

namespace zr::net {

constexpr uint16_t PROTOCOL = 4;        // raised whenever any message changes
constexpr uint16_t DEFAULTPORT = 7660;  // the game's port unless told otherwise
constexpr int MAXMACHINES = 6;          // the host (seat 0) and up to five joined machines
constexpr int CODEMIN = 4, CODEMAX = 16;
constexpr int MAXBATCH = 16;   // frames of inputs in one message
constexpr int HASHBATCH = 35;  // frames between state comparisons, and hashes in one report
constexpr size_t MAPLIMIT = 256 * 1024;  // a map picture's bytes, far above any real PCX map
// What a machine may receive in one message: the start message with its map is the largest (its
// squares' snapshot runs take at most two bytes a square of the largest battlefield).
constexpr size_t MESSAGELIMIT = MAPLIMIT + 64 * 1024;
constexpr size_t PACKEDFRAME = 14;  // 26 direction nibbles, then the flags byte

// ENet channels: the session's reliable ordered messages, and the frame inputs.
constexpr uint8_t SESSIONCHANNEL = 0, INPUTCHANNEL = 1, CHANNELS = 2;

enum class Kind : uint8_t {
    Hello = 1,      // joiner: protocol, join code, the cursors it wants
    Welcome = 2,    // host: the joiner's seat
    Refuse = 3,     // host: why not
    Start = 4,      // host: everything a battle starts from
    Inputs = 5,     // both: frame inputs of consecutive frames
    Hashes = 6,     // joiner: state hashes after consecutive frames
    Dropped = 7,    // host: a machine left the battle
    Done = 8,       // joiner: stepped the battle's last frame
    End = 9,        // host: the battle is over, and how
    Ping = 10,      // host: a time stamp to echo
    Pong = 11,      // joiner: the echo
    Setup = 12,     // host: its set-up screen, for joined machines to show between battles
    Takeover = 13,  // host: the computer steers colours of machines that left, from a frame on
};

enum class RefuseWhy : uint8_t { Code = 1, Version = 2, Full = 3, Cursors = 4, Busy = 5 };
enum class DropWhy : uint8_t { Silent = 1, BadMessage = 2, Left = 3, NoInputs = 4 };
// The frame of a Dropped or End that comes while no battle runs: battles' frames stay below it.
constexpr uint32_t NOBATTLE = UINT32_MAX;
enum class EndHow : uint8_t { Finished = 1, Desync = 2, HostLeft = 3 };

// The battle's start: what a recording starts from (map bytes, settings, the first frame's
// state and its hash), which machine steers each cursor, and the battle's place in the session.
struct StartData {
    uint32_t first = 0;      // the session's number of the battle's first frame
    uint32_t frames = 0;     // the battle's length; 0: until the host ends it
    uint8_t delay = 2;       // input delay in frames
    uint8_t owner[26] = {};  // seat of the machine that steers each cursor
    BattleStart battle;
};

// The host's set-up screen as a joined machine draws it: the settings, where each panel's
// highlight stands, the computer's colours, the random states the screen's noise began from (so
// that it is drawn with the same noise), and the chosen map's file for the preview and its colours.
struct SetupView {
    uint8_t settings[SETTINGSSIZE] = {};
    uint8_t panel = 0;           // the panel that holds the host's keyboard, 0..3
    uint8_t curx = 0, cury = 0;  // cursor panel: place column 0..23, team row 0..5
    uint8_t peoplex = 0;         // people panel: position 0..12
    uint8_t keyx = 0;            // key panel: cursor 0..25
    uint8_t levels[6] = {};      // each colour's computer level, 0 (people)..3
    uint32_t noise = 0;          // random state where the letters' noise began
    uint16_t band = 0;           // random state where the colour band's noise began
    std::vector<uint8_t> map;    // the map file; empty: the one the last set-up message carried
};

struct Message {
    Kind kind = Kind::Hello;
    // Hello
    uint16_t protocol = 0;
    std::string code;
    uint32_t cursors = 0;  // bit i: cursor i (Hello, Dropped)
    // Welcome, Dropped
    uint8_t seat = 0;
    // Refuse, Dropped, End
    uint8_t why = 0;
    // Inputs, Hashes, Dropped, Done, End: the first frame concerned
    uint32_t frame = 0;
    uint8_t count = 0;
    FrameInputs inputs[MAXBATCH];
    uint64_t hashes[HASHBATCH] = {};
    // Ping, Pong
    uint32_t stamp = 0;
    // Takeover: bit c for colour c (frame: the first frame the computer steers them)
    uint8_t colours = 0;
    // Start
    StartData start;
    // Setup
    SetupView setup;
};

// A join code is 4..16 letters A-Z and digits.
bool validcode(std::string_view code);

// The message's bytes; empty when the message itself is outside what parse() accepts.
std::vector<uint8_t> encode(const Message& m);
// Fills `out` and returns true for a message this version accepts; false for anything else
// (unknown kind, wrong size, a field out of range), leaving `out` unspecified.
bool parse(const uint8_t* data, size_t size, Message& out);

// Frame inputs packed as on the wire (PACKEDFRAME bytes), and unpacked; unpack refuses flags
// other than Enter and Escape.
void pack(const FrameInputs& in, uint8_t* out);
bool unpack(const uint8_t* p, FrameInputs& out);

// Encodes an Inputs message into `out` (MAXBATCH frames at most) without allocating; returns
// its size.
size_t encodeinputs(uint32_t first, const FrameInputs* frames, int count, uint8_t* out);
constexpr size_t INPUTSLIMIT = 6 + MAXBATCH * PACKEDFRAME;

}  // namespace zr::net
