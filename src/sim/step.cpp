#include "sim/step.h"

#include "sim/gradient.h"
#include "sim/movement.h"

namespace zr {

namespace {

struct Move {
    int8_t dx, dy;
};

// One line per combination of direction bits: the straight or diagonal step first, then the two
// slides along a wall.
enum Line { UPRIGHT, UPLEFT, UP, DOWNRIGHT, DOWNLEFT, DOWN, RIGHT, LEFT, NOLINE };

constexpr Move candidates[NOLINE][3] = {
    {{+1, -1}, {0, -1}, {+1, 0}},   // up and right
    {{-1, -1}, {0, -1}, {-1, 0}},   // up and left
    {{0, -1}, {-1, -1}, {+1, -1}},  // up alone
    {{+1, +1}, {0, +1}, {+1, 0}},   // down and right
    {{-1, +1}, {0, +1}, {-1, 0}},   // down and left
    {{0, +1}, {-1, +1}, {+1, +1}},  // down alone
    {{+1, 0}, {+1, -1}, {+1, +1}},  // right
    {{-1, 0}, {-1, -1}, {-1, +1}},  // left
};

// Up wins over down, and right over left.
Line chooseline(uint8_t dirs) {
    const bool right = dirs & DIRRIGHT;
    const bool left = dirs & DIRLEFT;
    if (dirs & DIRUP) return right ? UPRIGHT : left ? UPLEFT : UP;
    if (dirs & DIRDOWN) return right ? DOWNRIGHT : left ? DOWNLEFT : DOWN;
    if (right) return RIGHT;
    if (left) return LEFT;
    return NOLINE;
}

int16_t clamp(int16_t v, int16_t size) {
    return v < 1 ? 1 : v > size - 2 ? static_cast<int16_t>(size - 2) : v;
}

// A step onto a free border square is pulled back inside by the clamp, possibly onto a wall;
// so the square the cursor ends on must be free as well as the one it steps to.
bool canstep(const BattleState& s, int16_t x, int16_t y) {
    return cangoto(s, x, y) && cangoto(s, clamp(x, s.sizex), clamp(y, s.sizey));
}

void steer(const BattleState& s, CURSOR& c, uint8_t dirs) {
    const int16_t x0 = c.x, y0 = c.y;
    const Line line = chooseline(dirs);
    if (line != NOLINE) {
        for (const Move& m : candidates[line]) {
            const int16_t x = static_cast<int16_t>(x0 + m.dx);
            const int16_t y = static_cast<int16_t>(y0 + m.dy);
            if (canstep(s, x, y)) {
                c.x = x;
                c.y = y;
                break;
            }
        }
    }
    c.x = clamp(c.x, s.sizex);
    c.y = clamp(c.y, s.sizey);
}

// A cursor of a colour without men is out of play; the dots of those in play turn a step.
void upkeepcursors(BattleState& s) {
    for (CURSOR& c : s.cursor) {
        const bool inplay = c.visible != 0 && s.stillhowmany(c.color) != 0;
        c.visible = inplay ? 1 : 0;
        if (inplay) c.rot = static_cast<uint16_t>(c.rot + 4000);
    }
}

}  // namespace

void movecursor(BattleState& s, const FrameInputs& in) {
    for (int i = 0; i < 26; ++i) {
        CURSOR& c = s.cursor[i];
        if (!c.actif) continue;
        steer(s, c, in.dirs[i]);
        // Planted every frame, moved or not: the cursor's square is its colour's zero point.
        pokegradient(static_cast<uint16_t>(c.val), s.square(c.x, c.y), c.color, s.bigtab);
    }
}

void step(BattleState& s, const FrameInputs& in) {
    movecursor(s, in);
    movesquare(s);
    refreshallgradient(s);
    upkeepcursors(s);
    s.frame = static_cast<int16_t>((s.frame + 1) % 256);
}

}  // namespace zr
