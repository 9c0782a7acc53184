// What a battle starts from, as one value that can be written down, sent and rebuilt: the map
// picture, the settings, and the little state of the first frame that the rules do not rebuild
// from those two (the cursors' drawn squares and turns, the counters and the frame counter that
// earlier battles of the run left, and the seed of the armies). A recording and a network game
// both start their battle from it. No file is read or written here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/palette.h"
#include "menus/settings.h"
#include "sim/state.h"

namespace zr {

constexpr uint8_t BATTLESTARTVERSION = 1;
// Larger map files are refused: every map the project ships is far smaller, and a file read from
// elsewhere must not make the reader allocate without bound.
constexpr size_t MAXMAPBYTES = size_t{1} << 20;
constexpr size_t MAXMAPNAME = 255;

// A cursor record's fields at the first frame that neither the settings nor the set-up rebuild:
// for a selected cursor its drawn square and turn (its team and colour come from the settings);
// a cursor out of play keeps whatever an earlier battle of the run left in it.
struct StartCursor {
    int16_t x = 0, y = 0;
    uint16_t rot = 0;
    uint8_t team = 0, color = 0;
    bool operator==(const StartCursor&) const = default;
};

struct BattleStart {
    std::string mapname;       // the map file's name when the battle was set up
    std::vector<uint8_t> map;  // the map file's bytes
    uint8_t settings[SETTINGSSIZE] = {};
    int16_t percent = 20;  // share of the free squares that the armies fill
    // The counters and the frame counter before the armies are placed (placing them runs the
    // men's step and the sweeps, which advance the counters).
    int16_t parity = 0, updown = 0, frame = 0;
    // The armies' seed: the random source is seeded with it and draws nothing more, so it is
    // also the random source's state at the first frame.
    uint16_t seed = 0;
    StartCursor cursor[26];
    // Each square's snapshot byte (sizex * sizey of them, row by row) before the set-up: a fresh
    // map holds zeros; a battle fought on the same map before leaves its last snapshots, which
    // the set-up turns into the free squares' low bytes.
    std::vector<uint8_t> snapshot;
    // statehash of the first frame, before any step: the rebuilt battle must give it.
    uint64_t hash = 0;

    bool operator==(const BattleStart&) const = default;
};

// Whether a start may carry this map name: it is shown as a field of one-line listings (fields
// split at spaces) and becomes part of file names, so it is printable, without space or folder.
bool goodmapname(const std::string& name);
// The name a start keeps for the map file at `mapfile`: the file's name (its folder left out)
// when good, else the same with every byte goodmapname refuses turned into '_' (a map may be any
// file the map pattern matches).
std::string startmapname(const std::string& mapfile);

// Appends the encoded start to out (see docs/replays.md for the layout).
void encodestart(const BattleStart& start, std::vector<uint8_t>& out);

// Decodes a start from the first bytes of [p, p + n); on success *used is how many it took. On
// failure returns false with one line in error; out is then unspecified. Hostile bytes are safe:
// nothing is allocated beyond the limits above.
bool decodestart(const uint8_t* p, size_t n, BattleStart& out, size_t* used, std::string& error);

// The battle's state at the first frame. `before` holds the map, the cursors as the draw left
// them and the counters; the armies are not placed yet. The result still needs its map bytes
// and name, and its hash once the armies are placed.
BattleStart capturestart(const BattleState& before, const Settings& set, int16_t percent,
                         uint32_t seconds);

// Rebuilds the battle of the first frame into s (and the map's colours into pal when given):
// the map, the cursors from the settings and the start squares, the counters, the armies. False
// with one line in error when the start cannot be a battle: a map that does not load, a cursor
// the settings do not select or that stands on a wall, or a rebuilt state whose hash differs.
bool buildbattle(const BattleStart& start, BattleState& s, Palettes* pal, std::string& error);

}  // namespace zr
