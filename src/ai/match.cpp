/*
 * Turns a battle number into a pairing, fights that battle and puts the result in words. The Match
 * that arrange fills tells play who takes which cursors and colours. On a map already loaded, play
 * sets up the armies, then lets the computer write each frame's input before the battle steps. The
 * Match's seed goes into the set-up, and the battle's random state after it seeds the computer
 * players.
 */
#include "ai/match.h"

#include "sim/setup.h"
#include "sim/step.h"

namespace zr {

namespace {

constexpr const char* playernames[4] = {"standing", "easy", "normal", "hard"};

ComputerLevel levelof(Player p) {
    switch (p) {
        case Player::Easy:
            return ComputerLevel::Easy;
        case Player::Normal:
            return ComputerLevel::Normal;
        case Player::Hard:
            return ComputerLevel::Hard;
        default:
            return ComputerLevel::Off;
    }
}

}  // namespace

bool parseplayer(std::string_view name, Player& p) {
    for (int i = 0; i < 4; ++i)
        if (name == playernames[i]) {
            p = static_cast<Player>(i);
            return true;
        }
    return false;
}

// The mask keeps the index inside the four names whatever value is cast to Player.
const char* playername(Player p) { return playernames[static_cast<int>(p) & 3]; }

// Takes at most 6 players and at least one map. With 2 players and 3 maps, battles 6 and 7 are
// both pair 3, on map 0 with seed + 3: the first gives colours 1 and 2, the second 2 and 1.
Match arrange(const std::vector<Player>& players, int b, int nmaps, uint32_t seed) {
    Match m;
    const int pair = b / 2;
    m.map = pair % nmaps;
    m.seed = seed + static_cast<uint32_t>(pair);
    m.players = static_cast<int>(players.size());
    const int n = m.players;
    for (int p = 0; p < n; ++p) {
        // The colours turn from one pair to the next; the second battle of a pair passes every
        // player's colour and start square on to the player before.
        const int q = b % 2 == 0 ? p : (p + 1) % n;
        m.player[p] = players[static_cast<size_t>(p)];
        m.colour[p] = static_cast<uint8_t>((q + pair / nmaps) % 6);
        m.startslot[p] = static_cast<uint8_t>(q);
    }
    return m;
}

// An empty battlefield also gives -1, so play runs on to its frame limit then.
int soleholder(const BattleState& s) {
    int holder = -1;
    for (int16_t k = 0; k < 6; ++k)
        if (s.stillhowmany(k) != 0) {
            if (holder >= 0) return -1;
            holder = k;
        }
    return holder;
}

Outcome play(BattleState& s, ComputerPlayers& computer, const Match& m, int16_t percent,
             int64_t frames) {
    for (CURSOR& c : s.cursor) c = CURSOR{};
    ComputerChoice choice;
    for (int p = 0; p < m.players; ++p) {
        for (int j = 0; j < m.cursors[p] && j < MAXCURSORSEACH; ++j) {
            // Stepping by the number of players keeps the cursors apart: 6 players with 4 each
            // reach at most 5 + 3 * 6 = 23.
            CURSOR& c = s.cursor[m.startslot[p] + j * m.players];
            c.select = c.actif = c.visible = 1;
            c.color = m.colour[p];
            c.team = static_cast<uint8_t>(p);
        }
        choice.level[m.colour[p]] = levelof(m.player[p]);
    }
    s.parity = s.updown = s.frame = 0;
    Outcome r;
    if (!randomcursor(s, m.seed) || !putmenenhanced(s, percent, m.seed)) {
        r.winner = -2;
        return r;
    }
    computer.start(s, choice, s.rng.state);
    for (r.frames = 0; r.frames < frames;) {
        FrameInputs in;
        computer.steer(s, in);
        step(s, in);
        // Counted before the check for a winner, so the frame that decides the battle is included.
        ++r.frames;
        const int holder = soleholder(s);
        if (holder < 0) continue;
        for (int p = 0; p < m.players; ++p)
            if (m.colour[p] == holder) r.winner = p;
        break;
    }
    for (int p = 0; p < m.players; ++p)
        if (s.stillhowmany(m.colour[p]) == 0) r.out = static_cast<uint8_t>(r.out | 1 << p);
    return r;
}

std::string describe(const Match& m, const Outcome& r) {
    std::string text;
    for (int p = 0; p < m.players; ++p) {
        if (p > 0) text += " against ";
        text += playername(m.player[p]);
        if (m.cursors[p] > 1) text += ":" + std::to_string(m.cursors[p]);
        text += " (colour " + std::to_string(m.colour[p]) + ")";
    }
    // Must come before the test below, which would take -2 for an unfinished battle.
    if (r.winner == -2) return text + ": no battle could be set up";
    if (r.winner < 0) {
        text += ": unfinished after " + std::to_string(r.frames) + " frames";
        for (int p = 0; p < m.players; ++p)
            if (r.out >> p & 1)
                text += std::string(", ") + playername(m.player[p]) + " (colour " +
                        std::to_string(m.colour[p]) + ") out";
        return text;
    }
    return text + ": won by " + playername(m.player[r.winner]) + " (colour " +
           std::to_string(m.colour[r.winner]) + ") at frame " + std::to_string(r.frames);
}

}  // namespace zr
