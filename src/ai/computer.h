// The computer players: colours whose cursors the computer steers. They look at the battle as it
// stands (squares, men, cursors, gradients) and answer with direction bits, the same four bits a
// person's keys give, so recordings and other machines carry their play like anyone else's.
//
// Everything here is a value: integer arithmetic only, its own random source, no clock and no
// address taken into account, so the same battle gives the same moves on every machine, every run
// and every thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "sim/state.h"
#include "sim/step.h"

namespace zr {

enum class ComputerLevel : uint8_t { Off = 0, Easy = 1, Normal = 2, Hard = 3 };
constexpr int COMPUTERLEVELS = 4;

// "off", "easy", "normal", "hard"; and back, false for anything else.
const char* levelname(ComputerLevel level);
bool parselevel(std::string_view name, ComputerLevel& level);

// Who steers each colour: Off for people.
struct ComputerChoice {
    ComputerLevel level[6] = {};

    bool any() const;
    bool operator==(const ComputerChoice&) const = default;
};

// The computer's view of the battlefield, taken when a colour thinks: the field cut into cells
// of a few squares, with the men and their health per colour in each.
struct Survey {
    static constexpr int MAXCELLS = 32 * 32;
    int16_t cellsize = 8, cellsx = 0, cellsy = 0;
    int32_t taken = -1;  // the computer's frame of the last survey
    uint16_t men[MAXCELLS][6];
    uint32_t health[MAXCELLS][6];
    int32_t totalmen[6];
    int32_t sumx[6], sumy[6];  // for each colour's centre of mass

    int16_t cellof(int16_t x, int16_t y) const {
        return static_cast<int16_t>((y / cellsize) * cellsx + x / cellsize);
    }
};

// Where one cursor is heading and the squares of its way there.
struct CursorPlan {
    static constexpr int PATHMAX = 96;
    bool steered = false;  // one of the computer's cursors
    int16_t targetx = 0, targety = 0;
    uint16_t path[PATHMAX];  // square numbers, the next step first
    int16_t pathlength = 0, pathnext = 0;
};

class ComputerPlayers {
public:
    // The work a frame's thinking may do, in squares its searches and scans visit: about three
    // passes over the largest battlefield. A step of a thought that would go past it waits for
    // the next frame.
    static constexpr int32_t FRAMEWORK = 3 * MAXSQUARES;
    // Besides, the squares a frame's foresight may step in its copy of the battle: the battle's
    // step for so many squares of the largest battlefield.
    static constexpr int32_t LOOKWORK = 8 * MAXSQUARES;

    // A battle just set up: the colours given to the computer take their cursors; the random
    // source starts from `seed` (the game gives the battle's own random state, so that a battle
    // and its computer players are one deterministic whole).
    void start(const BattleState& s, const ComputerChoice& choice, uint32_t seed);

    // The direction bits of the computer's cursors written over `in`; every other cursor's bits,
    // and Enter and Escape, stay as they are. At most one colour thinks in a frame; the others
    // follow the way they chose.
    void steer(const BattleState& s, FrameInputs& in);

    const ComputerChoice& choice() const { return choice_; }
    const CursorPlan& plan(int cursor) const { return plans_[cursor]; }
    // The work of the last frame's thinking, in squares its searches and scans visited.
    int32_t work() const { return work_; }
    // The squares the last frame's foresight stepped in its copy of the battle.
    int32_t lookwork() const { return lookwork_; }
    // Whether the colour lays siege: it stopped gaining men with its usual judgement.
    bool besieging(int colour) const { return siegefrom_[colour] > 0; }
    // Whether the colour's siege has led its men round to the enemies' open side at least once.
    bool hasled(int colour) const { return led_[colour]; }

private:
    static constexpr int MAXCONTACTS = 4096;
    static constexpr int MAXCANDIDATES = 8;

    // A man of the colour thinking beside an enemy man, and what striking that enemy is worth.
    struct Contact {
        uint16_t ours, enemy;
        int16_t worth;
    };
    // A square the colour's cursors might go to, and what it is worth.
    struct Candidate {
        uint16_t square;
        int32_t worth;
    };

    // A thought goes in steps: the first surveys the field and gathers the places to weigh, then
    // one step weighs a place, then one step finds the way of one cursor. A frame takes steps
    // while its share of work (squares visited) lasts, so a long thought spreads over frames.
    enum class Stage : uint8_t { Idle, Weigh, Look, Siege, Lead, Paths };
    int32_t thinkstep(const BattleState& s, int32_t left);
    int32_t begin(const BattleState& s, int colour);
    void choose(const BattleState& s, int colour);
    void survey(const BattleState& s);
    void findcontacts(const BattleState& s, int colour);
    void gathercandidates(const BattleState& s, int colour);
    void addcandidate(uint16_t square);
    uint16_t behind(const BattleState& s, const Contact& k) const;
    void rankbycells(const BattleState& s, int colour, int pockets);
    void keepcourse(const BattleState& s, int colour);
    void weighbynearness(const BattleState& s, int colour);
    void assign(const BattleState& s, int colour);
    enum class Stall : uint8_t { None, Probe, Siege };
    Stall stalled(const BattleState& s, int colour);
    int nearestcursor(const BattleState& s, int colour) const;
    int32_t siege(const BattleState& s, int colour);
    int32_t siegeturn(const BattleState& s, int colour);
    void siegeturns(int colour);
    bool leading(int colour);
    int32_t leadstep(const BattleState& s, int colour);
    int32_t lookstep(const BattleState& s, int32_t left);
    int32_t strength(const BattleState& s, int colour) const;
    int32_t fieldfrom(const BattleState& s, uint16_t square, uint16_t stop, uint16_t reach);
    int32_t aim(const BattleState& s, int cursor, uint16_t square);
    int32_t findpath(const BattleState& s, int cursor);
    uint8_t nextstep(const BattleState& s, int cursor);
    int16_t draw(int16_t n);

    ComputerChoice choice_;
    uint32_t random_ = 1;
    int32_t now_ = 0;  // frames steered since the start
    int32_t work_ = 0;
    int32_t lookwork_ = 0, lookleft_ = 0;
    int32_t due_[6] = {};
    // The thought in progress: whose, at which stage, and the next place or cursor of it.
    int8_t thinker_ = -1;
    Stage stage_ = Stage::Idle;
    int16_t next_ = 0;
    uint16_t chosen_[26] = {};  // each cursor's new target, NOWHERE for none
    // Each colour's patience: the most men it has held, and since when it has not held more; a
    // colour that waits too long tries targets drawn at random until `probing_`, or lays siege
    // to a cursor that stands still (since `siegefrom_`, 0 for none).
    int32_t mostmen_[6] = {};
    int32_t gained_[6] = {};
    int32_t probing_[6] = {};
    int32_t siegefrom_[6] = {};
    // A siege's lead rounds: since when the colour's present one runs, since when its men stand
    // at the enemies' open side it leads them to (0 before), that side (NOWHERE before it is
    // found), and whether the round is over.
    int32_t leadfrom_[6] = {};
    int32_t leadat_[6] = {};
    uint16_t leadside_[6] = {};
    bool leaddone_[6] = {};
    bool led_[6] = {};
    // Where each cursor was last seen, and the frame it last moved.
    int16_t seenx_[26] = {}, seeny_[26] = {};
    int32_t movedat_[26] = {};
    // The siege's turn being thought out: the colour besieged, and whether its far end is sought.
    int8_t besieged_ = 0;
    bool flanking_ = false;
    CursorPlan plans_[26];
    Survey survey_;
    uint8_t open_[MAXSQUARES];  // squares a cursor may stand on

    // Scratch of a thought, filled anew every time.
    Contact contacts_[MAXCONTACTS];
    int ncontacts_ = 0;
    Candidate candidates_[MAXCANDIDATES];
    int ncandidates_ = 0;
    int enemyplaces_ = 0;  // the candidates before it are the enemies', the rest its course
    uint16_t distance_[MAXSQUARES];
    uint16_t queue_[MAXSQUARES];
    // Foresight: the battle as the colour saw it when it began to weigh its places (the men's
    // health only to the shade they are drawn in), and a copy of it played forward with the
    // colour's cursors heading for one place; `lookframe_` is how far, NOTAKEN before the battle
    // is seen and NOTSTARTED before the place's copy is made.
    static constexpr int16_t NOTAKEN = -2, NOTSTARTED = -1;
    int16_t lookframe_ = NOTAKEN;
    BattleState seen_;
    BattleState ahead_;
};

}  // namespace zr
