#include "ai/computer.h"

#include <cstring>

#include "sim/step.h"

namespace zr {

namespace {

// What sets the levels apart: how often a colour looks again, how fast its cursors go, how often
// it picks a target without looking, and which judgements it makes.
struct Traits {
    int16_t thinkevery;  // frames between two thoughts of a colour
    int16_t stepevery;   // its cursors step on one frame in this many (in a siege, every frame)
    int16_t blunder;     // chances in 256 that a thought takes any target at all
    int16_t pockets;     // enemy groups it considers besides the enemy cursors
    int16_t behind;      // places past enemies in contact it considers
    bool strikes;        // foresees which enemies its men will strike from each target
    bool finishes;       // values striking weakened enemies more
    bool defends;        // values striking the enemies that strike its own men more
    bool foresees;       // weighs its places by playing the battle forward from each
};

constexpr Traits traits[COMPUTERLEVELS] = {
    {0, 1, 0, 0, 0, false, false, false, false},    // off: never asked
    {48, 2, 48, 1, 2, false, false, false, false},  // easy
    {20, 1, 12, 2, 2, true, false, false, false},   // normal
    {8, 1, 0, 3, 3, true, true, true, true},        // hard
};

const Traits& traitsof(ComputerLevel level) { return traits[static_cast<int>(level)]; }

constexpr const char* levelnames[COMPUTERLEVELS] = {"off", "easy", "normal", "hard"};

constexpr int8_t DX[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int8_t DY[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
constexpr uint16_t FAR = 0xFFFF;

// Weights of the judgement, in the survey's units of strength (a man in full health is 31).
constexpr int32_t DISTANCEWEIGHT = 120;  // per cell between its army and an enemy group
constexpr int16_t POCKET = 16;           // squares past the front it looks for the far side
constexpr uint16_t STRIKEREACH = 40;     // squares from a target its strikes are foreseen
constexpr int32_t COURSE = 30;           // percent more its present target is worth
constexpr int16_t BEHIND = 6;            // squares past an enemy in contact
constexpr int16_t SPREAD = 12;           // squares between the targets of two cursors
constexpr int32_t PATIENCE = 600;        // frames without more men before it tries elsewhere
constexpr int32_t PROBING = 240;         // frames it then tries targets drawn at random
constexpr int32_t CREEP = 16;            // more men that are no gain against a standing cursor
constexpr int32_t SIEGEFLANK = 200;      // frames a siege goes for the enemy's farthest man
constexpr int32_t SIEGEYIELD = 100;      // frames it then draws back
constexpr int32_t LEADEVERY = 1000;      // frames of a siege from one lead round to the next
constexpr int32_t LEADFOR = 600;         // frames a lead round lasts at most
constexpr int32_t LEADHOLD = 150;        // frames its men then stay at the open side
constexpr int16_t LEADAHEAD = 6;         // squares the cursor goes ahead of the men it leads
constexpr uint16_t LEADNEAR = 2;         // squares from the open side that count as there
constexpr int16_t LOOKFRAMES = 64;       // frames foresight plays the battle forward from a place
constexpr int32_t LOOKCOURSE = 2;        // men more that foresight must see to leave its course
constexpr uint16_t NOWHERE = 0xFFFF;

// The direction bits of one square's step by (dx, dy).
uint8_t towards(int dx, int dy) {
    return static_cast<uint8_t>((dy < 0 ? DIRUP : 0) | (dy > 0 ? DIRDOWN : 0) |
                                (dx < 0 ? DIRLEFT : 0) | (dx > 0 ? DIRRIGHT : 0));
}

// A man's strength as the survey counts it: his health in 32 steps.
inline uint16_t health(const ALLIN16& sq) {
    return static_cast<uint16_t>((sq.screendata[0] | (sq.screendata[1] << 8)) & 0x1FFF);
}

inline int mancolour(const ALLIN16& sq) {
    const uint8_t b = sq.screendata[1];
    return b >= 0x40 ? (b >> 5) - 2 : -1;
}

int16_t absolute(int16_t v) { return v < 0 ? static_cast<int16_t>(-v) : v; }

int32_t squared(int32_t dx, int32_t dy) { return dx * dx + dy * dy; }

// The sum of one side's forces over the cells within `radius` cells of cell c.
uint32_t around(const Survey& v, const uint32_t* force, int c, int radius) {
    const int cx = c % v.cellsx, cy = c / v.cellsx;
    uint32_t sum = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < v.cellsx && y < v.cellsy) sum += force[y * v.cellsx + x];
    return sum;
}

int16_t celldistance(const Survey& v, int a, int b) {
    const int16_t dx = absolute(static_cast<int16_t>(a % v.cellsx - b % v.cellsx));
    const int16_t dy = absolute(static_cast<int16_t>(a / v.cellsx - b / v.cellsx));
    return maxi(dx, dy);
}

// The enemy man of a cell nearest to a point: the front there, seen from that point.
uint16_t nearestenemy(const BattleState& s, const Survey& v, int c, int colour, int32_t px,
                      int32_t py) {
    const int16_t x0 = maxi(static_cast<int16_t>((c % v.cellsx) * v.cellsize), 1);
    const int16_t y0 = maxi(static_cast<int16_t>((c / v.cellsx) * v.cellsize), 1);
    const int16_t x1 =
        mini(static_cast<int16_t>(x0 + v.cellsize), static_cast<int16_t>(s.sizex - 1));
    const int16_t y1 =
        mini(static_cast<int16_t>(y0 + v.cellsize), static_cast<int16_t>(s.sizey - 1));
    uint16_t best = s.square(x0, y0);
    int32_t bestd = INT32_MAX;
    for (int16_t y = y0; y < y1; ++y)
        for (int16_t x = x0; x < x1; ++x) {
            const int k = mancolour(s.bigtab[s.square(x, y)]);
            const int32_t d = squared(x - px, y - py);
            if (k >= 0 && k != colour && d < bestd) bestd = d, best = s.square(x, y);
        }
    return best;
}

// The far side of the enemies beyond a front: the enemy man within POCKET squares of it who
// stands farthest from the point the colour's men come from. A cursor there has those enemies
// between itself and the colour's men, who then strike them hard.
uint16_t farside(const BattleState& s, int colour, uint16_t front, int32_t px, int32_t py) {
    const int16_t fx = static_cast<int16_t>(front % s.sizex);
    const int16_t fy = static_cast<int16_t>(front / s.sizex);
    uint16_t best = front;
    int32_t farthest = squared(fx - px, fy - py);
    const int16_t ylow = maxi(1, static_cast<int16_t>(fy - POCKET));
    const int16_t yhigh =
        mini(static_cast<int16_t>(s.sizey - 2), static_cast<int16_t>(fy + POCKET));
    const int16_t xlow = maxi(1, static_cast<int16_t>(fx - POCKET));
    const int16_t xhigh =
        mini(static_cast<int16_t>(s.sizex - 2), static_cast<int16_t>(fx + POCKET));
    for (int16_t y = ylow; y <= yhigh; ++y)
        for (int16_t x = xlow; x <= xhigh; ++x) {
            const int k = mancolour(s.bigtab[s.square(x, y)]);
            const int32_t d = squared(x - px, y - py);
            if (k >= 0 && k != colour && d > farthest) farthest = d, best = s.square(x, y);
        }
    return best;
}

}  // namespace

const char* levelname(ComputerLevel level) { return levelnames[static_cast<int>(level) & 3]; }

bool parselevel(std::string_view name, ComputerLevel& level) {
    for (int i = 0; i < COMPUTERLEVELS; ++i)
        if (name == levelnames[i]) {
            level = static_cast<ComputerLevel>(i);
            return true;
        }
    return false;
}

bool ComputerChoice::any() const {
    for (ComputerLevel l : level)
        if (l != ComputerLevel::Off) return true;
    return false;
}

void ComputerPlayers::start(const BattleState& s, const ComputerChoice& choice, uint32_t seed) {
    choice_ = choice;
    random_ = seed;
    now_ = 0;
    thinker_ = -1;
    stage_ = Stage::Idle;
    next_ = 0;
    for (int k = 0; k < 6; ++k) {
        due_[k] = k;
        mostmen_[k] = 0;
        gained_[k] = 0;
        probing_[k] = 0;
        siegefrom_[k] = 0;
        leadfrom_[k] = 0;
        leadat_[k] = 0;
        leadside_[k] = NOWHERE;
        leaddone_[k] = false;
        led_[k] = false;
    }
    for (int i = 0; i < 26; ++i) {
        const CURSOR& c = s.cursor[i];
        plans_[i] = CursorPlan{};
        plans_[i].steered =
            c.actif != 0 && c.color < 6 && choice.level[c.color] != ComputerLevel::Off;
        plans_[i].targetx = c.x;
        plans_[i].targety = c.y;
        seenx_[i] = c.x;
        seeny_[i] = c.y;
        movedat_[i] = 0;
    }
    std::memset(open_, 0, sizeof open_);
    for (int16_t y = 1; y <= s.sizey - 2; ++y)
        for (int16_t x = 1; x <= s.sizex - 2; ++x) open_[s.square(x, y)] = cangoto(s, x, y) != 0;
    // Cells of at least 8 squares, and never more than the survey holds.
    int16_t size = 8;
    while ((s.sizex + size - 1) / size > 32 || (s.sizey + size - 1) / size > 32) size += 8;
    survey_.cellsize = size;
    survey_.cellsx = static_cast<int16_t>((s.sizex + size - 1) / size);
    survey_.cellsy = static_cast<int16_t>((s.sizey + size - 1) / size);
    survey_.taken = -1;
}

int16_t ComputerPlayers::draw(int16_t n) {
    random_ = random_ * 1103515245u + 12345u;
    return static_cast<int16_t>((((random_ >> 16) & 0x7FFF) * static_cast<uint32_t>(n)) >> 15);
}

void ComputerPlayers::steer(const BattleState& s, FrameInputs& in) {
    ++now_;
    for (int i = 0; i < 26; ++i)
        if (s.cursor[i].x != seenx_[i] || s.cursor[i].y != seeny_[i]) {
            seenx_[i] = s.cursor[i].x;
            seeny_[i] = s.cursor[i].y;
            movedat_[i] = now_;
        }
    int32_t left = FRAMEWORK;
    lookleft_ = LOOKWORK;
    for (bool first = true;; first = false) {
        const int32_t spent = thinkstep(s, first ? FRAMEWORK : left);
        if (spent < 0) break;
        left -= spent;
    }
    work_ = FRAMEWORK - left;
    lookwork_ = LOOKWORK - lookleft_;
    for (int i = 0; i < 26; ++i)
        if (plans_[i].steered) in.dirs[i] = nextstep(s, i);
}

// One step of the thought in progress, or the start of the next colour's that is due, if its
// work fits in `left`; the work it did, or -1 for none.
int32_t ComputerPlayers::thinkstep(const BattleState& s, int32_t left) {
    const int32_t squares = s.sizex * s.sizey;
    if (thinker_ >= 0 && s.stillhowmany(thinker_) == 0) thinker_ = -1;
    if (thinker_ < 0) {
        int next = -1;
        for (int k = 0; k < 6; ++k) {
            if (choice_.level[k] == ComputerLevel::Off ||
                s.stillhowmany(static_cast<int16_t>(k)) == 0)
                continue;
            if (due_[k] <= now_ && (next < 0 || due_[k] < due_[next])) next = k;
        }
        if (next < 0 || left < 2 * squares) return -1;
        due_[next] = now_ + traitsof(choice_.level[next]).thinkevery;
        return begin(s, next);
    }
    if (stage_ == Stage::Siege) {
        if (left < 2 * squares) return -1;
        return siegeturn(s, thinker_);
    }
    if (stage_ == Stage::Lead) {
        if (left < 2 * squares) return -1;
        return leadstep(s, thinker_);
    }
    if (stage_ == Stage::Look) return lookstep(s, left);
    if (stage_ == Stage::Weigh) {
        // A search within STRIKEREACH stays inside a box of that many squares each way.
        const int32_t reachbox = (2 * STRIKEREACH + 1) * (2 * STRIKEREACH + 1);
        if (left < (squares < reachbox ? squares : reachbox) + ncontacts_) return -1;
        const Candidate& c = candidates_[next_];
        int32_t spent = fieldfrom(s, c.square, FAR, STRIKEREACH);
        int32_t worth = 0;
        for (int i = 0; i < ncontacts_; ++i) {
            const Contact& k = contacts_[i];
            if (distance_[k.enemy] < distance_[k.ours]) worth += k.worth;
        }
        spent += ncontacts_;
        candidates_[next_].worth = worth;
        if (++next_ == ncandidates_) {
            keepcourse(s, thinker_);
            choose(s, thinker_);
        }
        return spent;
    }
    // The way of the next cursor with a new target.
    while (next_ < 26 && chosen_[next_] == NOWHERE) ++next_;
    if (next_ == 26) {
        thinker_ = -1;
        stage_ = Stage::Idle;
        return 0;
    }
    if (left < squares) return -1;
    const int cursor = next_++;
    return aim(s, cursor, chosen_[cursor]);
}

// One step of foresight: the battle seen, a place's copy of it made, one frame of that copy
// played, or the copy weighed once it has run its frames. The copy's other cursors stand; the
// colour's own go for the place by the way round walls, a square a frame.
int32_t ComputerPlayers::lookstep(const BattleState& s, int32_t left) {
    const int32_t squares = s.sizex * s.sizey;
    const int colour = thinker_;
    if (lookframe_ == NOTAKEN) {
        if (left < squares) return -1;
        seen_ = s;
        // A person sees a man's health only as his shade: the top five bits.
        for (int q = 0; q < squares; ++q)
            if (mancolour(seen_.bigtab[q]) >= 0) seen_.bigtab[q].screendata[0] = 0x80;
        lookframe_ = NOTSTARTED;
        return squares;
    }
    const uint16_t place = candidates_[next_].square;
    if (lookframe_ == NOTSTARTED) {
        if (left < 2 * squares) return -1;
        ahead_ = seen_;
        lookframe_ = 0;
        return squares + fieldfrom(s, place, FAR, FAR);
    }
    if (lookframe_ < LOOKFRAMES) {
        // A step of the battle costs about what a search visiting half its squares does: it
        // counts so in the thinking's share too, which keeps a frame that thought much from
        // stepping copies as well.
        const int32_t cost = squares / 2;
        if (lookleft_ < squares || left < cost) return -1;
        lookleft_ -= squares;
        FrameInputs in;
        for (int i = 0; i < 26; ++i) {
            const CURSOR& c = ahead_.cursor[i];
            if (!c.actif || c.color != colour) continue;
            const uint16_t here = s.square(c.x, c.y);
            for (int d = 0; d < 8; ++d) {
                const uint16_t n = static_cast<uint16_t>(here + DY[d] * s.sizex + DX[d]);
                if (open_[n] && distance_[n] < distance_[here]) {
                    in.dirs[i] = towards(DX[d], DY[d]);
                    break;
                }
            }
        }
        step(ahead_, in);
        ++lookframe_;
        return cost;
    }
    if (left < squares) return -1;
    candidates_[next_].worth = strength(ahead_, colour);
    lookframe_ = NOTSTARTED;
    if (++next_ == ncandidates_) {
        // Another place must win more than LOOKCOURSE men to turn its men round: over a few
        // frames two ways often come out a man or two apart, and a cursor that swings between
        // two fronts with every thought leads its men back and forth across the field. The
        // worth counts two a man, so the one more that breaks ties is less than a man.
        for (int i = 0; i < 26; ++i) {
            if (!plans_[i].steered || s.cursor[i].color != colour || !s.cursor[i].visible) continue;
            const uint16_t q = s.square(plans_[i].targetx, plans_[i].targety);
            for (int c = 0; c < ncandidates_; ++c)
                if (candidates_[c].square == q) candidates_[c].worth += 2 * LOOKCOURSE + 1;
        }
        choose(s, colour);
    }
    return squares;
}

// The colour's men against all others', two a man. Men only: their shades after a few frames
// mostly tell which men stood still and healed, not who is winning.
int32_t ComputerPlayers::strength(const BattleState& s, int colour) const {
    int32_t sum = 0;
    const int32_t squares = s.sizex * s.sizey;
    for (int q = 0; q < squares; ++q) {
        const int k = mancolour(s.bigtab[q]);
        if (k >= 0) sum += k == colour ? 2 : -2;
    }
    return sum;
}

// The first step of a colour's thought: what it sees, and which places it will weigh.
int32_t ComputerPlayers::begin(const BattleState& s, int colour) {
    int32_t spent = 0;
    if (survey_.taken != now_) {
        survey(s);
        spent += s.sizex * s.sizey;
    }
    if (survey_.totalmen[colour] == 0) return spent;
    const Traits& t = traitsof(choice_.level[colour]);
    findcontacts(s, colour);
    spent += s.sizex * s.sizey;
    gathercandidates(s, colour);
    if (ncandidates_ == 0) return spent;
    thinker_ = static_cast<int8_t>(colour);
    const Stall stall = stalled(s, colour);
    if (stall == Stall::Probe || draw(256) < t.blunder) {
        // Anything but the usual choice: a target drawn at random.
        const int pick = draw(static_cast<int16_t>(ncandidates_));
        for (int i = 0; i < ncandidates_; ++i) candidates_[i].worth = i == pick ? 1 : 0;
        choose(s, colour);
    } else if (stall == Stall::Siege) {
        spent += siege(s, colour);
    } else if (t.foresees && ncontacts_ > 0) {
        stage_ = Stage::Look;
        next_ = 0;
        lookframe_ = NOTAKEN;
    } else if (t.strikes && ncontacts_ > 0) {
        stage_ = Stage::Weigh;
        next_ = 0;
    } else {
        weighbynearness(s, colour);
        choose(s, colour);
    }
    return spent;
}

void ComputerPlayers::choose(const BattleState& s, int colour) {
    assign(s, colour);
    stage_ = Stage::Paths;
    next_ = 0;
}

void ComputerPlayers::survey(const BattleState& s) {
    Survey& v = survey_;
    v.taken = now_;
    const int n = v.cellsx * v.cellsy;
    std::memset(v.men, 0, sizeof(v.men[0]) * n);
    std::memset(v.health, 0, sizeof(v.health[0]) * n);
    std::memset(v.totalmen, 0, sizeof v.totalmen);
    std::memset(v.sumx, 0, sizeof v.sumx);
    std::memset(v.sumy, 0, sizeof v.sumy);
    for (int16_t y = 1; y <= s.sizey - 2; ++y) {
        const ALLIN16* row = s.bigtab + y * s.sizex;
        for (int16_t x = 1; x <= s.sizex - 2; ++x) {
            const int k = mancolour(row[x]);
            if (k < 0) continue;
            const int16_t c = v.cellof(x, y);
            ++v.men[c][k];
            v.health[c][k] += health(row[x]) >> 8;
            ++v.totalmen[k];
            v.sumx[k] += x;
            v.sumy[k] += y;
        }
    }
}

// A colour that has not held more men for a long time tries something else: against an enemy
// cursor that has stood still as long, a siege, for as long as it stands; else targets drawn at
// random for a while.
ComputerPlayers::Stall ComputerPlayers::stalled(const BattleState& s, int colour) {
    const int32_t men = survey_.totalmen[colour];
    const int enemy = nearestcursor(s, colour);
    const bool standing = enemy >= 0 && now_ - movedat_[enemy] >= PATIENCE;
    // Against a cursor that stands still, a few men more are no progress: where men change
    // hands both ways the count can creep up for ever while whole armies stand untouched.
    if (men > mostmen_[colour] + (standing ? CREEP : 0)) {
        mostmen_[colour] = men;
        gained_[colour] = now_;
    }
    if (siegefrom_[colour] > 0) {
        if (standing) return Stall::Siege;
        siegefrom_[colour] = 0;
        gained_[colour] = now_;
        mostmen_[colour] = men;
    }
    if (probing_[colour] > now_) return Stall::Probe;
    if (now_ - gained_[colour] < PATIENCE) return Stall::None;
    if (standing) {
        siegefrom_[colour] = now_;
        return Stall::Siege;
    }
    probing_[colour] = now_ + PROBING;
    gained_[colour] = now_ + PROBING;
    mostmen_[colour] = men;
    return Stall::Probe;
}

// The enemy cursor nearest the colour's men (their centre), or -1.
int ComputerPlayers::nearestcursor(const BattleState& s, int colour) const {
    const Survey& v = survey_;
    const int32_t ax = v.sumx[colour] / v.totalmen[colour];
    const int32_t ay = v.sumy[colour] / v.totalmen[colour];
    int nearest = -1;
    int32_t best = 0;
    for (int i = 0; i < 26; ++i) {
        const CURSOR& c = s.cursor[i];
        if (!c.actif || !c.visible || c.color == colour || s.stillhowmany(c.color) == 0) continue;
        const int32_t d = squared(c.x - ax, c.y - ay);
        if (nearest < 0 || d < best) nearest = i, best = d;
    }
    return nearest;
}

// A siege goes in turns. First it goes for the besieged colour's man farthest from his cursor
// (by that colour's gradient): its men come round to the enemies' far end, striking the enemies
// on their way there. Then it draws back towards its own man farthest from that cursor: its men
// that got past enemies (who strike them from behind) come out, the enemies close up round their
// cursor again, and the next turn meets them from outside. (Turns with a push for the enemy
// cursor between the two, and half as long at the far end, won fewer battles against colours
// that stand still.) The besieged colour is the one whose cursor is nearest its men.
int32_t ComputerPlayers::siege(const BattleState& s, int colour) {
    const int nearest = nearestcursor(s, colour);
    ncandidates_ = 0;
    if (nearest >= 0) addcandidate(s.square(s.cursor[nearest].x, s.cursor[nearest].y));
    if (ncandidates_ == 0) {
        thinker_ = -1;
        return 0;
    }
    candidates_[0].worth = 1;
    besieged_ = s.cursor[nearest].color;
    if (leading(colour)) {
        stage_ = Stage::Lead;
        return 0;
    }
    siegeturns(colour);
    return 0;
}

// Whether the colour's siege is in a lead round; a round begins with the siege and every
// LEADEVERY frames of it.
bool ComputerPlayers::leading(int colour) {
    if (leadfrom_[colour] < siegefrom_[colour] || now_ - leadfrom_[colour] >= LEADEVERY) {
        leadfrom_[colour] = now_;
        leadat_[colour] = 0;
        leadside_[colour] = NOWHERE;
        leaddone_[colour] = false;
    }
    return !leaddone_[colour] && now_ - leadfrom_[colour] < LEADFOR;
}

// The siege's turns: far end, draw back.
void ComputerPlayers::siegeturns(int colour) {
    flanking_ = (now_ - siegefrom_[colour]) % (SIEGEFLANK + SIEGEYIELD) < SIEGEFLANK;
    stage_ = Stage::Siege;
}

// A step of a lead round. The men of the colour follow their gradient, which runs through the
// enemies as if they were not there: a place beyond them draws its men into the enemies' side
// nearest them, never round to the far side, where they would stand farther from the enemies'
// cursor than the enemies beside them and strike without being struck. So a lead round first
// finds the enemies' open side: the free square the colour's men can walk to over free squares
// that is beside the enemy man highest on his colour's gradient and farther from that cursor
// than he is. Then each thought puts the cursor a few squares ahead of the colour's man nearest
// that square (by the ways over free squares and its own men), so that the way to the cursor
// leads the men round, until they have stood there a while.
int32_t ComputerPlayers::leadstep(const BattleState& s, int colour) {
    const int squares = s.sizex * s.sizey;
    int offset[8];
    for (int d = 0; d < 8; ++d) offset[d] = DY[d] * s.sizex + DX[d];
    std::memset(distance_, 0xFF, sizeof(distance_[0]) * squares);
    int head = 0, tail = 0;
    if (leadside_[colour] == NOWHERE) {
        for (int q = 0; q < squares; ++q)
            if (open_[q] && mancolour(s.bigtab[q]) == colour) {
                distance_[q] = 0;
                queue_[tail++] = static_cast<uint16_t>(q);
            }
        uint16_t most = 0;
        while (head < tail) {
            const uint16_t q = queue_[head++];
            const bool free = mancolour(s.bigtab[q]) < 0;
            for (int d = 0; d < 8; ++d) {
                const uint16_t n = static_cast<uint16_t>(q + offset[d]);
                const int k = mancolour(s.bigtab[n]);
                if (free && k >= 0 && k != colour &&
                    s.bigtab[q].gradient[k] > s.bigtab[n].gradient[k] &&
                    (leadside_[colour] == NOWHERE || s.bigtab[n].gradient[k] > most)) {
                    leadside_[colour] = q;
                    most = s.bigtab[n].gradient[k];
                }
                if (!open_[n] || distance_[n] != FAR || k >= 0) continue;
                distance_[n] = static_cast<uint16_t>(distance_[q] + 1);
                queue_[tail++] = n;
            }
        }
        if (leadside_[colour] == NOWHERE) {
            leaddone_[colour] = true;
            siegeturns(colour);
        }
        return squares + tail;
    }
    const uint16_t side = leadside_[colour];
    distance_[side] = 0;
    queue_[tail++] = side;
    while (head < tail) {
        const uint16_t q = queue_[head++];
        for (int d = 0; d < 8; ++d) {
            const uint16_t n = static_cast<uint16_t>(q + offset[d]);
            const int k = mancolour(s.bigtab[n]);
            if (!open_[n] || distance_[n] != FAR || (k >= 0 && k != colour)) continue;
            distance_[n] = static_cast<uint16_t>(distance_[q] + 1);
            queue_[tail++] = n;
        }
    }
    int nearest = -1;
    for (int q = 0; q < squares; ++q)
        if (distance_[q] != FAR && mancolour(s.bigtab[q]) == colour &&
            (nearest < 0 || distance_[q] < distance_[nearest]))
            nearest = q;
    if (nearest >= 0 && distance_[nearest] <= LEADNEAR && leadat_[colour] == 0)
        leadat_[colour] = now_;
    if (nearest < 0 || (leadat_[colour] > 0 && now_ - leadat_[colour] >= LEADHOLD)) {
        leaddone_[colour] = true;
        siegeturns(colour);
        return squares + tail;
    }
    uint16_t at = static_cast<uint16_t>(nearest);
    for (int i = 0; i < LEADAHEAD && distance_[at] > 0; ++i) {
        uint16_t next = at;
        for (int d = 0; d < 8; ++d) {
            const uint16_t n = static_cast<uint16_t>(at + offset[d]);
            if (distance_[n] < distance_[next]) next = n;
        }
        at = next;
    }
    led_[colour] = true;
    candidates_[0].square = at;
    choose(s, colour);
    return squares + tail;
}

// The far end of a siege's turn: the besieged colour's man highest on its gradient, or the
// colour's own man farthest from the enemy cursor by the ways round walls.
int32_t ComputerPlayers::siegeturn(const BattleState& s, int colour) {
    const int squares = s.sizex * s.sizey;
    const uint16_t from = candidates_[0].square;
    int32_t spent = squares;
    uint16_t farthest = from, most = 0;
    if (flanking_) {
        for (int q = 0; q < squares; ++q) {
            const uint16_t g = s.bigtab[q].gradient[besieged_];
            if (g < 0x8000 && g > most && mancolour(s.bigtab[q]) == besieged_)
                most = g, farthest = static_cast<uint16_t>(q);
        }
    } else {
        spent += fieldfrom(s, from, FAR, FAR);
        for (int q = 0; q < squares; ++q)
            if (distance_[q] != FAR && distance_[q] > most && mancolour(s.bigtab[q]) == colour)
                most = distance_[q], farthest = static_cast<uint16_t>(q);
    }
    candidates_[0].square = farthest;
    choose(s, colour);
    return spent;
}

// Past an enemy man in contact, seen from the man of the colour beside him: a cursor there has
// him, and those around him, between itself and the colour's men.
uint16_t ComputerPlayers::behind(const BattleState& s, const Contact& k) const {
    const int16_t ex = static_cast<int16_t>(k.enemy % s.sizex),
                  ey = static_cast<int16_t>(k.enemy / s.sizex);
    const int16_t dx = static_cast<int16_t>(ex - k.ours % s.sizex);
    const int16_t dy = static_cast<int16_t>(ey - k.ours / s.sizex);
    // Out along the line until a wall stops it.
    uint16_t last = k.enemy;
    for (int16_t step = 1; step <= BEHIND; ++step) {
        const int16_t x = static_cast<int16_t>(ex + dx * step),
                      y = static_cast<int16_t>(ey + dy * step);
        if (x < 1 || y < 1 || x > s.sizex - 2 || y > s.sizey - 2 || !open_[s.square(x, y)]) break;
        last = s.square(x, y);
    }
    return last;
}

void ComputerPlayers::addcandidate(uint16_t square) {
    if (!open_[square] || ncandidates_ == MAXCANDIDATES) return;
    for (int i = 0; i < ncandidates_; ++i)
        if (candidates_[i].square == square) return;
    candidates_[ncandidates_++] = {square, 0};
}

// Where its cursors might go: the enemy cursors, where the enemy men crowd; the far side of the
// enemy groups it judges best placed; and where its cursors are heading now.
void ComputerPlayers::gathercandidates(const BattleState& s, int colour) {
    ncandidates_ = 0;
    for (const CURSOR& c : s.cursor)
        if (c.actif && c.visible && c.color != colour && s.stillhowmany(c.color) != 0)
            addcandidate(s.square(c.x, c.y));
    rankbycells(s, colour, traitsof(choice_.level[colour]).pockets);
    for (int i = 0; i < traitsof(choice_.level[colour]).behind && ncontacts_ > 0; ++i)
        addcandidate(behind(s, contacts_[draw(static_cast<int16_t>(mini(ncontacts_, 32767)))]));
    enemyplaces_ = ncandidates_;
    for (int i = 0; i < 26; ++i)
        if (plans_[i].steered && s.cursor[i].color == colour && s.cursor[i].visible)
            addcandidate(s.square(plans_[i].targetx, plans_[i].targety));
}

// The enemy groups where its men, gathered around, outnumber the enemy most for the least way;
// the far side of the best few becomes a candidate.
void ComputerPlayers::rankbycells(const BattleState& s, int colour, int pockets) {
    const Survey& v = survey_;
    const int n = v.cellsx * v.cellsy;
    uint32_t ours[Survey::MAXCELLS], theirs[Survey::MAXCELLS];
    for (int c = 0; c < n; ++c) {
        ours[c] = v.health[c][colour];
        theirs[c] = 0;
        for (int j = 0; j < 6; ++j)
            if (j != colour) theirs[c] += v.health[c][j] + v.men[c][j];
    }
    const int32_t ax = v.sumx[colour] / v.totalmen[colour];
    const int32_t ay = v.sumy[colour] / v.totalmen[colour];
    const int centre = v.cellof(static_cast<int16_t>(ax), static_cast<int16_t>(ay));
    int chosen[Survey::MAXCELLS];
    int nchosen = 0;
    for (int p = 0; p < pockets; ++p) {
        int best = -1;
        int32_t bestworth = 0;
        for (int c = 0; c < n; ++c) {
            if (theirs[c] == 0) continue;
            bool taken = false;
            for (int i = 0; i < nchosen; ++i) taken = taken || celldistance(v, c, chosen[i]) < 2;
            if (taken) continue;
            const int32_t worth = static_cast<int32_t>(around(v, ours, c, 2)) -
                                  static_cast<int32_t>(around(v, theirs, c, 1)) -
                                  DISTANCEWEIGHT * celldistance(v, c, centre);
            if (best < 0 || worth > bestworth) best = c, bestworth = worth;
        }
        if (best < 0) break;
        chosen[nchosen++] = best;
        addcandidate(farside(s, colour, nearestenemy(s, v, best, colour, ax, ay), ax, ay));
    }
}

// Every man of the colour beside an enemy man; for a hard colour, striking a weakened enemy or
// one that strikes its men is worth more.
void ComputerPlayers::findcontacts(const BattleState& s, int colour) {
    const Traits& t = traitsof(choice_.level[colour]);
    ncontacts_ = 0;
    for (int16_t y = 1; y <= s.sizey - 2; ++y)
        for (int16_t x = 1; x <= s.sizex - 2; ++x) {
            const uint16_t o = s.square(x, y);
            if (mancolour(s.bigtab[o]) != colour) continue;
            for (int d = 0; d < 8; ++d) {
                const uint16_t e =
                    s.square(static_cast<int16_t>(x + DX[d]), static_cast<int16_t>(y + DY[d]));
                const int k = mancolour(s.bigtab[e]);
                if (k < 0 || k == colour) continue;
                if (ncontacts_ == MAXCONTACTS) return;
                int16_t worth = 2;
                if (t.finishes)
                    worth = static_cast<int16_t>(worth + ((8191 - health(s.bigtab[e])) >> 11));
                if (t.defends && s.bigtab[o].gradient[k] < s.bigtab[e].gradient[k]) worth += 3;
                contacts_[ncontacts_++] = {o, e, worth};
            }
        }
}

// A colour keeps to its course unless another is clearly better: its men need time to follow a
// cursor, and a cursor that turns every thought leads them nowhere.
void ComputerPlayers::keepcourse(const BattleState& s, int colour) {
    for (int i = 0; i < 26; ++i) {
        if (!plans_[i].steered || s.cursor[i].color != colour || !s.cursor[i].visible) continue;
        const uint16_t q = s.square(plans_[i].targetx, plans_[i].targety);
        for (int c = 0; c < ncandidates_; ++c)
            if (candidates_[c].square == q)
                candidates_[c].worth += candidates_[c].worth * COURSE / 100 + 1;
    }
}

// Without enemies at hand: the enemies' place nearest its men (for the easy level, nearest its
// first cursor). Where its cursors go now counts only when it has no such place: at the start
// of a battle that is where they stand, always nearest, and the colour would wait there for
// the enemy to come.
void ComputerPlayers::weighbynearness(const BattleState& s, int colour) {
    const Survey& v = survey_;
    int32_t px = v.sumx[colour] / v.totalmen[colour], py = v.sumy[colour] / v.totalmen[colour];
    if (choice_.level[colour] == ComputerLevel::Easy)
        for (int i = 0; i < 26; ++i)
            if (plans_[i].steered && s.cursor[i].color == colour && s.cursor[i].visible) {
                px = s.cursor[i].x, py = s.cursor[i].y;
                break;
            }
    for (int i = 0; i < ncandidates_; ++i) {
        const uint16_t q = candidates_[i].square;
        candidates_[i].worth = i < enemyplaces_ || enemyplaces_ == 0
                                   ? -squared(q % s.sizex - px, q / s.sizex - py)
                                   : INT32_MIN;
    }
}

// The best candidate to the first cursor, to each other cursor the best one far enough from
// those already given, or the best again.
void ComputerPlayers::assign(const BattleState& s, int colour) {
    uint16_t given[26];
    int ngiven = 0;
    for (int i = 0; i < 26; ++i) {
        chosen_[i] = NOWHERE;
        if (!plans_[i].steered || s.cursor[i].color != colour || !s.cursor[i].visible) continue;
        int best = 0, bestfar = -1;
        for (int c = 0; c < ncandidates_; ++c) {
            const Candidate& k = candidates_[c];
            if (k.worth > candidates_[best].worth) best = c;
            bool far = true;
            for (int g = 0; g < ngiven; ++g)
                far = far && squared(k.square % s.sizex - given[g] % s.sizex,
                                     k.square / s.sizex - given[g] / s.sizex) >= SPREAD * SPREAD;
            if (far && (bestfar < 0 || k.worth > candidates_[bestfar].worth)) bestfar = c;
        }
        const uint16_t square = candidates_[bestfar >= 0 ? bestfar : best].square;
        given[ngiven++] = square;
        chosen_[i] = square;
    }
}

// Distances from `square` over the squares a cursor may stand on, as a colour's gradient would
// settle with its cursor there; the search ends early once it reaches `stop`.
int32_t ComputerPlayers::fieldfrom(const BattleState& s, uint16_t square, uint16_t stop,
                                   uint16_t reach) {
    const int squares = s.sizex * s.sizey;
    std::memset(distance_, 0xFF, sizeof(distance_[0]) * squares);
    int offset[8];
    for (int d = 0; d < 8; ++d) offset[d] = DY[d] * s.sizex + DX[d];
    int head = 0, tail = 0;
    distance_[square] = 0;
    queue_[tail++] = square;
    while (head < tail) {
        const uint16_t q = queue_[head++];
        for (int d = 0; d < 8; ++d) {
            const uint16_t n = static_cast<uint16_t>(q + offset[d]);
            if (!open_[n] || distance_[n] != FAR) continue;
            distance_[n] = static_cast<uint16_t>(distance_[q] + 1);
            if (n == stop) return tail;
            if (distance_[n] < reach) queue_[tail++] = n;
        }
    }
    return tail;
}

int32_t ComputerPlayers::aim(const BattleState& s, int cursor, uint16_t square) {
    CursorPlan& p = plans_[cursor];
    p.targetx = static_cast<int16_t>(square % s.sizex);
    p.targety = static_cast<int16_t>(square / s.sizex);
    return findpath(s, cursor);
}

// The way from the cursor to its target: a search out from the target until it reaches the
// cursor, then from the cursor one square nearer at each step. The squares the search visited.
int32_t ComputerPlayers::findpath(const BattleState& s, int cursor) {
    CursorPlan& p = plans_[cursor];
    const CURSOR& c = s.cursor[cursor];
    p.pathlength = p.pathnext = 0;
    const uint16_t from = s.square(c.x, c.y);
    const uint16_t to = s.square(p.targetx, p.targety);
    if (from == to || !open_[to] || !open_[from]) return 0;
    const int32_t visited = fieldfrom(s, to, from, FAR);
    if (distance_[from] == FAR) return visited;
    uint16_t at = from;
    while (at != to && p.pathlength < CursorPlan::PATHMAX) {
        for (int d = 0; d < 8; ++d) {
            const uint16_t n = static_cast<uint16_t>(at + DY[d] * s.sizex + DX[d]);
            if (open_[n] && distance_[n] == distance_[at] - 1) {
                at = n;
                break;
            }
        }
        p.path[p.pathlength++] = at;
    }
    return visited;
}

// The bits that take a cursor one square along its path; none once it is there, or when it is
// off its path (it waits for its colour's next thought).
uint8_t ComputerPlayers::nextstep(const BattleState& s, int cursor) {
    CursorPlan& p = plans_[cursor];
    const CURSOR& c = s.cursor[cursor];
    const uint16_t here = s.square(c.x, c.y);
    if (p.pathnext < p.pathlength && p.path[p.pathnext] == here) ++p.pathnext;
    if (p.pathnext >= p.pathlength) return 0;
    // A siege's turns are timed for a cursor that steps every frame: a slower one would end a
    // turn before it got to the place, and never draw the enemies out.
    if (siegefrom_[c.color] == 0 &&
        (now_ + cursor) % traitsof(choice_.level[c.color]).stepevery != 0)
        return 0;
    const uint16_t next = p.path[p.pathnext];
    const int16_t dx = static_cast<int16_t>(next % s.sizex - c.x);
    const int16_t dy = static_cast<int16_t>(next / s.sizex - c.y);
    if (absolute(dx) > 1 || absolute(dy) > 1) {
        p.pathlength = 0;
        return 0;
    }
    return towards(dx, dy);
}

}  // namespace zr
