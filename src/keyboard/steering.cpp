#include "keyboard/steering.h"

#include "battle/cursors.h"
#include "battle/square.h"
#include "display/pcx.h"
#include "frame/memory.h"
#include "keyboard/keys.h"
#include "platform/platform.h"

namespace zr {

int16_t nokey(int16_t k) {
    if (!iskey(k)) return 1;
    // The key goes up only through the handler, which runs when the platform delivers events.
    while (iskey(k)) platform().idle();
    return 0;
}

int16_t noesc() { return nokey(SCANESCAPE); }
int16_t noenter() { return nokey(SCANENTER); }

namespace {

bool anykeydown() {
    for (int16_t k = 1; k < 128; k++) {
        if (iskey(k)) return true;
    }
    return false;
}

// The highest code down in one pass over the table, or 0.
uint8_t highestkeydown() {
    uint8_t numkey = 0;
    for (int16_t k = 1; k < 128; k++) {
        if (iskey(k)) numkey = static_cast<uint8_t>(k);
    }
    return numkey;
}

}  // namespace

void waitnokey() {
    while (anykeydown()) platform().idle();
}

uint8_t givekey() {
    waitnokey();
    uint8_t numkey;
    while ((numkey = highestkeydown()) == 0) platform().idle();
    return numkey;
}

uint8_t firstkey() {
    waitnokey();
    return givekey();
}

namespace {

struct Step {
    int8_t dx, dy;
};

// One line per combination of flagged keys: the straight or diagonal step first, then the two
// slides along a wall.
enum Line { UPRIGHT, UPLEFT, UP, DOWNRIGHT, DOWNLEFT, DOWN, RIGHT, LEFT, NOLINE };

constexpr Step candidates[NOLINE][3] = {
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
Line chooseline(const CURSOR& c) {
    const bool right = hasbeenkey(c.right);
    const bool left = hasbeenkey(c.left);
    if (hasbeenkey(c.up)) return right ? UPRIGHT : left ? UPLEFT : UP;
    if (hasbeenkey(c.down)) return right ? DOWNRIGHT : left ? DOWNLEFT : DOWN;
    if (right) return RIGHT;
    if (left) return LEFT;
    return NOLINE;
}

int16_t clampx(int16_t x) {
    return x < 1 ? 1 : x > sizex - 2 ? static_cast<int16_t>(sizex - 2) : x;
}
int16_t clampy(int16_t y) {
    return y < 1 ? 1 : y > sizey - 2 ? static_cast<int16_t>(sizey - 2) : y;
}

// A step onto a free border square is pulled back inside by the clamp, possibly onto a wall;
// so the square the cursor ends on must be free as well as the one it steps to.
bool canstep(int16_t x, int16_t y) { return cangoto(x, y) && cangoto(clampx(x), clampy(y)); }

void steer(CURSOR& c) {
    const int16_t x0 = c.x, y0 = c.y;
    const Line line = chooseline(c);
    if (line != NOLINE) {
        for (const Step& s : candidates[line]) {
            const int16_t x = static_cast<int16_t>(x0 + s.dx);
            const int16_t y = static_cast<int16_t>(y0 + s.dy);
            if (canstep(x, y)) {
                c.x = x;
                c.y = y;
                break;
            }
        }
    }
    c.x = clampx(c.x);
    c.y = clampy(c.y);
}

}  // namespace

void movecursor() {
    for (CURSOR& c : cursor) {
        if (!c.actif) continue;
        steer(c);
        // Planted every frame, moved or not: the cursor's square is its colour's zero point.
        const uint16_t item = static_cast<uint16_t>(c.y * sizex + c.x);
        pokegradient(static_cast<uint16_t>(c.val), item, c.color, bigtab);
    }
}

}  // namespace zr
