#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/cursors.h"
#include "sim/square.h"
#include "sim/state.h"
#include "sim/step.h"

namespace zr {
namespace {

// A 7 x 7 field, free everywhere (border included) unless a case draws walls or men.
class Steering : public ::testing::Test {
protected:
    static constexpr int W = 7, H = 7;
    std::unique_ptr<BattleState> battle;
    FrameInputs in;

    void SetUp() override {
        battle = std::make_unique<BattleState>();
        battle->sizex = W;
        battle->sizey = H;
        for (int i = 0; i < W * H; ++i) set(battle->bigtab[i], 0x30);
        in = FrameInputs{};
    }

    static void set(ALLIN16& s, uint8_t content) {
        s.screendata[0] = 0;
        s.screendata[1] = content;
        s.screendata[2] = 0;
        s.screendata[3] = content < 0x40 ? content : 0x30;
        const uint16_t g = (content >> 4) == 2 ? WALLGRADIENT : FREEGRADIENT;
        for (uint16_t& v : s.gradient) v = g;
    }
    ALLIN16& at(int x, int y) { return battle->bigtab[y * W + x]; }
    void wall(int x, int y) { set(at(x, y), 0x2A); }
    void man(int x, int y) { set(at(x, y), 0xA0); }  // colour 3

    CURSOR& cursor(int i) { return battle->cursor[i]; }
    CURSOR& live(int i, int x, int y, uint8_t color) {
        CURSOR& c = cursor(i);
        c.x = int16_t(x);
        c.y = int16_t(y);
        c.actif = 1;
        c.color = color;
        return c;
    }
    // Direction bits of cursor i from the letters U, D, L, R.
    void ask(int i, const std::string& dirs) {
        for (char k : dirs)
            in.dirs[i] |= k == 'U' ? DIRUP : k == 'D' ? DIRDOWN : k == 'L' ? DIRLEFT : DIRRIGHT;
    }
};

struct StepCase {
    const char* dirs;  // asked among U, D, L, R
    const char*
        around[3];  // the 3 x 3 squares around the cursor: # wall, m man, anything else free
    int dx, dy;
};

TEST_F(Steering, CandidatesAreTriedInTheOrderOfTheirLine) {
    const StepCase cases[] = {
        // up and right: diagonal, then its vertical, then its horizontal part
        {"UR", {"...", ".C.", "..."}, +1, -1},
        {"UR", {"..#", ".C.", "..."}, 0, -1},
        {"UR", {".##", ".C.", "..."}, +1, 0},
        {"UR", {".##", ".C#", "..."}, 0, 0},
        {"UR", {".#.", ".C#", "..."}, +1, -1},  // between two walls touching at a corner
        // up and left
        {"UL", {"...", ".C.", "..."}, -1, -1},
        {"UL", {"#..", ".C.", "..."}, 0, -1},
        {"UL", {"##.", ".C.", "..."}, -1, 0},
        {"UL", {"##.", "#C.", "..."}, 0, 0},
        // up alone: straight, then up-left before up-right
        {"U", {"...", ".C.", "..."}, 0, -1},
        {"U", {".#.", ".C.", "..."}, -1, -1},
        {"U", {"##.", ".C.", "..."}, +1, -1},
        {"U", {"###", "...", "..."}, 0, 0},
        {"U", {".m.", ".C.", "..."}, 0, -1},  // a man does not block a cursor
        // down and right
        {"DR", {"...", ".C.", "..."}, +1, +1},
        {"DR", {"...", ".C.", "..#"}, 0, +1},
        {"DR", {"...", ".C.", ".##"}, +1, 0},
        // down and left
        {"DL", {"...", ".C.", "..."}, -1, +1},
        {"DL", {"...", ".C.", "#.."}, 0, +1},
        {"DL", {"...", ".C.", "##."}, -1, 0},
        // down alone: down-left before down-right
        {"D", {"...", ".C.", "..."}, 0, +1},
        {"D", {"...", ".C.", ".#."}, -1, +1},
        {"D", {"...", ".C.", "##."}, +1, +1},
        {"D", {"...", "...", "###"}, 0, 0},
        // right alone: up-right before down-right
        {"R", {"...", ".C.", "..."}, +1, 0},
        {"R", {"...", ".C#", "..."}, +1, -1},
        {"R", {"..#", ".C#", "..."}, +1, +1},
        {"R", {"..#", ".C#", "..#"}, 0, 0},
        // left alone: up-left before down-left
        {"L", {"...", ".C.", "..."}, -1, 0},
        {"L", {"...", "#C.", "..."}, -1, -1},
        {"L", {"#..", "#C.", "..."}, -1, +1},
        // up beats down, right beats left
        {"UD", {"...", ".C.", "..."}, 0, -1},
        {"UDL", {"...", ".C.", "..."}, -1, -1},
        {"RL", {"...", ".C.", "..."}, +1, 0},
        {"URL", {"...", ".C.", "..."}, +1, -1},
        {"DRL", {"...", ".C.", "..."}, +1, +1},
        {"UDLR", {"...", ".C.", "..."}, +1, -1},
        {"", {"...", ".C.", "..."}, 0, 0},
    };
    for (const StepCase& c : cases) {
        SetUp();
        for (int r = 0; r < 3; r++) {
            for (int q = 0; q < 3; q++) {
                if (c.around[r][q] == '#') wall(2 + q, 2 + r);
                if (c.around[r][q] == 'm') man(2 + q, 2 + r);
            }
        }
        live(0, 3, 3, 1);
        ask(0, c.dirs);
        movecursor(*battle, in);
        SCOPED_TRACE(std::string(c.dirs) + " " + c.around[0] + "/" + c.around[1] + "/" +
                     c.around[2]);
        EXPECT_EQ(cursor(0).x, 3 + c.dx);
        EXPECT_EQ(cursor(0).y, 3 + c.dy);
        EXPECT_EQ(at(3 + c.dx, 3 + c.dy).gradient[1], 0) << "planted where it stands";
    }
}

struct BorderCase {
    const char* what;
    std::vector<std::pair<int, int>> walls;
    int x0, y0;
    const char* dirs;
    int x, y;
};

TEST_F(Steering, TheBorderClampKeepsCursorsInsideAndOffWalls) {
    const BorderCase cases[] = {
        {"left onto a free border square is pulled back", {}, 1, 3, "L", 1, 3},
        {"right onto the border", {}, 5, 3, "R", 5, 3},
        {"up onto the border", {}, 3, 1, "U", 3, 1},
        {"down onto the border", {}, 3, 5, "D", 3, 5},
        {"into the corner", {}, 1, 1, "UL", 1, 1},
        {"along the top edge", {}, 2, 1, "UR", 3, 1},
        {"along the left edge", {}, 1, 2, "DL", 1, 3},
        // A step whose clamped square is a wall is refused and the next candidate tried.
        {"up-left would be clamped onto a wall", {{1, 1}}, 1, 2, "UL", 1, 2},
        {"up slides right when up-left would be clamped onto a wall", {{1, 1}}, 1, 2, "U", 2, 1},
        {"up-right would be clamped onto a wall", {{5, 1}}, 5, 2, "UR", 5, 2},
        {"down-left would be clamped onto a wall", {{1, 5}}, 2, 5, "DL", 2, 5},
        {"right slides down when up-right would be clamped onto a wall", {{5, 1}}, 4, 1, "R", 5, 2},
        {"left slides down when up-left would be clamped onto a wall", {{1, 1}}, 2, 1, "L", 1, 2},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (auto [x, y] : c.walls) wall(x, y);
        live(0, c.x0, c.y0, 2);
        ask(0, c.dirs);
        movecursor(*battle, in);
        EXPECT_EQ(cursor(0).x, c.x);
        EXPECT_EQ(cursor(0).y, c.y);
        EXPECT_EQ(at(c.x, c.y).gradient[2], 0);
        for (auto [x, y] : c.walls) EXPECT_EQ(at(x, y).gradient[2], WALLGRADIENT);
    }
}

TEST_F(Steering, OnlyLiveCursorsMoveAndPlantTheirOwnColour) {
    live(0, 2, 2, 0);
    CURSOR& idle = live(1, 4, 4, 3);
    idle.actif = 0;
    live(7, 4, 2, 5);
    ask(0, "R");
    ask(1, "R");  // not live: its bits are ignored
    movecursor(*battle, in);
    EXPECT_EQ(cursor(0).x, 3);
    EXPECT_EQ(cursor(1).x, 4) << "a cursor that is not live does not move";
    EXPECT_EQ(cursor(1).y, 4);
    EXPECT_EQ(cursor(7).x, 4);
    EXPECT_EQ(cursor(7).y, 2);
    for (int c = 0; c < 6; c++) {
        EXPECT_EQ(at(3, 2).gradient[c], c == 0 ? 0 : FREEGRADIENT) << c;
        EXPECT_EQ(at(4, 2).gradient[c], c == 5 ? 0 : FREEGRADIENT) << c;
        EXPECT_EQ(at(4, 4).gradient[c], FREEGRADIENT) << c;
        EXPECT_EQ(at(2, 2).gradient[c], FREEGRADIENT) << "nothing planted where it left";
    }
}

// The cursor's value, not a constant, is what is planted; and it is planted again every frame,
// so a sweep that raised the square does not keep it.
TEST_F(Steering, PlantsTheCursorsValueEveryFrame) {
    live(0, 3, 3, 4).val = 7;
    for (int frame = 0; frame < 3; ++frame) {
        at(3, 3).gradient[4] = 900;
        movecursor(*battle, in);
        EXPECT_EQ(at(3, 3).gradient[4], 7) << frame;
    }
}

}  // namespace
}  // namespace zr
