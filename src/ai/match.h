// One battle between computer levels and colours that stand still, from set-up to a winner or
// the frame limit: the ground of zr-arena, of zr-sim's --until-won and of the tests that hold the
// levels to their standard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ai/computer.h"
#include "sim/state.h"

namespace zr {

// A player of a tournament: a cursor that never moves, or a computer level.
enum class Player : uint8_t { Standing, Easy, Normal, Hard };
bool parseplayer(std::string_view name, Player& p);
const char* playername(Player p);

// Who plays with which colour from which start square, on which map, from which seed.
struct Match {
    int map = 0;
    uint32_t seed = 0;
    int players = 0;            // 2..6
    Player player[6] = {};      // by player number
    uint8_t colour[6] = {};     // each player's colour
    uint8_t startslot[6] = {};  // each player's cursor, whose number orders the start squares
    // Each player's cursors, all of its colour: the first is its start slot, the next ones
    // `players` cursor numbers on each (so that its first cursor starts where it would alone).
    uint8_t cursors[6] = {1, 1, 1, 1, 1, 1};
};

constexpr int MAXCURSORSEACH = 4;  // 6 players with 4 cursors each fit the 26 cursors

struct Outcome {
    int winner = -1;     // player number; -1 unfinished, -2 no battle could be set up
    int64_t frames = 0;  // frames run
    // Bit p: player p's colour had no man left at the end. A player put out of a battle that
    // nobody finished has lost it all the same.
    uint8_t out = 0;
    bool lost(int p) const { return (winner >= 0 && winner != p) || (out >> p & 1); }
};

// Battle number b of a tournament: battles go round the maps in pairs; the second of a pair is
// the first with each player in the colour and on the start square of the next one.
Match arrange(const std::vector<Player>& players, int b, int nmaps, uint32_t seed);

// The battle on the map loaded in `s`: each player's cursors, the armies at `percent`, then frames
// until one colour holds every man or `frames` have run.
Outcome play(BattleState& s, ComputerPlayers& computer, const Match& m, int16_t percent,
             int64_t frames);

// The colour holding every man on the battlefield, else -1.
int soleholder(const BattleState& s);

// "hard (colour 2) against standing (colour 3): won by hard at frame 1234", or "...: unfinished
// after 10000 frames, easy (colour 0) out" for players left with no man.
std::string describe(const Match& m, const Outcome& r);

}  // namespace zr
