#include "sim/step.h"

#include <gtest/gtest.h>

#include "field.h"

namespace zr {
namespace {

using testing::Field;

CURSOR& place(Field& f, int i, int colour, int x, int y, uint16_t rot) {
    CURSOR& c = f.s().cursor[i];
    c.select = c.actif = c.visible = 1;
    c.color = static_cast<uint8_t>(colour);
    c.x = static_cast<int16_t>(x);
    c.y = static_cast<int16_t>(y);
    c.rot = rot;
    return c;
}

// After the men's step: a colour left without men loses its cursors' dots for the rest of the
// battle, the dots of the others turn a step; a hidden cursor is still steered and still draws
// its men. The frame counter goes round 256.
TEST(Step, TheCursorsUpkeepFollowsTheMensCount) {
    Field f({"#########", "#.......#", "#.1.....#", "#.......#", "#.......#", "#.......#",
             "#########"});
    const CURSOR& gone = place(f, 2, 4, 5, 5, 0);
    const CURSOR& inplay = place(f, 3, 1, 3, 3, uint16_t(-4000));
    f.s().frame = 255;
    FrameInputs in;
    in.dirs[2] = DIRRIGHT;
    step(f.s(), in);
    EXPECT_EQ(f.s().HOWMANY[4], 0);
    EXPECT_EQ(gone.visible, 0);
    EXPECT_EQ(gone.rot, 0);
    EXPECT_EQ(gone.x, 6) << "a hidden cursor is still steered";
    EXPECT_EQ(f.at(6, 5).gradient[4], 0) << "and still planted";
    EXPECT_EQ(inplay.visible, 1);
    EXPECT_EQ(inplay.rot, 0);
    EXPECT_EQ(f.s().frame, 0);

    putman(1, 1, f.w(), 4, 100, f.tab());  // men of that colour again: the cursor stays hidden
    step(f.s(), FrameInputs{});
    EXPECT_EQ(f.s().HOWMANY[4], 1);
    EXPECT_EQ(gone.visible, 0);
    EXPECT_EQ(gone.rot, 0);
    EXPECT_EQ(inplay.rot, 4000);
    EXPECT_EQ(f.s().frame, 1);
}

}  // namespace
}  // namespace zr
