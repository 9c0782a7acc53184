/*
 * Fills key and placement tables, runs setallcursor over the 26 cursors and checks which fields it
 * sets, clears or leaves alone. Each test gets a fresh fixture whose cursors and tables start at
 * zero, so it writes only the entries it needs before the call.
 */
#include "sim/cursors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zr {
namespace {

class Cursors : public ::testing::Test {
protected:
    CURSOR cursor[26] = {};
    KEYTABLE tabkeycursor = {};
    WHERETABLE tabwherecursor = {};
    // The zr:: is needed: this member hides the function of the same name.
    void setallcursor() { zr::setallcursor(cursor, tabkeycursor, tabwherecursor); }
};

TEST_F(Cursors, KeysAreCopiedByName) {
    tabkeycursor[0] = {72, 80, 75, 77, 28};  // up, down, left, right, shift
    tabkeycursor[25] = {1, 2, 3, 4, 5};
    setallcursor();
    EXPECT_EQ(cursor[0].up, 72);
    EXPECT_EQ(cursor[0].right, 77);
    EXPECT_EQ(cursor[0].down, 80);
    EXPECT_EQ(cursor[0].left, 75);
    EXPECT_EQ(cursor[0].shift, 28);
    // Keys reach cursors that are not placed too.
    EXPECT_EQ(cursor[25].up, 1);
    EXPECT_EQ(cursor[25].right, 4);
    for (const CURSOR& c : cursor) {
        // The placement table is all zeros here, and zero places no cursor.
        EXPECT_EQ(c.select, 0);
        EXPECT_EQ(c.actif, 0);
        EXPECT_EQ(c.visible, 0);
    }
}

TEST_F(Cursors, PlacementSetsFlagsTeamAndColour) {
    // Stale values in every cursor tell fields that are reset (val, shifted) from those kept (x,
    // y, rot).
    for (CURSOR& c : cursor) {
        c.x = 7;
        c.y = 8;
        c.rot = 999;
        c.val = 55;
        c.shifted = 1;
        c.team = 4;
        c.color = 4;
        c.visible = 1;
    }
    // The indices are team, colour and slot; the value is the cursor number from 1, so 3 lands in
    // cursor[2].
    tabwherecursor[2][5][1] = 3;   // cursor C
    tabwherecursor[0][1][0] = 10;  // cursor J, stored twice: the later place wins
    tabwherecursor[3][2][3] = 10;
    setallcursor();
    const CURSOR& c = cursor[2];
    EXPECT_EQ(c.team, 2);
    EXPECT_EQ(c.color, 5);
    EXPECT_EQ(c.select + c.actif + c.visible, 3);
    EXPECT_EQ(c.x, 7);
    EXPECT_EQ(c.y, 8);
    EXPECT_EQ(c.rot, 999);
    EXPECT_EQ(c.val, 0);
    EXPECT_EQ(c.shifted, 0);
    EXPECT_EQ(cursor[9].team, 3);
    EXPECT_EQ(cursor[9].color, 2);
    // A cursor that stands nowhere loses its flags, keeps its stale team and colour.
    EXPECT_EQ(cursor[0].visible, 0);
    EXPECT_EQ(cursor[0].team, 4);
}

TEST_F(Cursors, DamagedValuesNeverReachTheTables) {
    tabwherecursor[0][0][0] = 27;
    tabwherecursor[5][5][3] = 255;
    // 26 is the last valid number and reaches cursor[25]; 27 and 255 place nothing.
    tabwherecursor[1][1][1] = 26;
    // Key codes above 127 become 0, while 127 itself is kept.
    tabkeycursor[4] = {128, 200, 127, 0, 255};
    const CURSOR before = cursor[0];
    setallcursor();
    EXPECT_EQ(cursor[25].color, 1);
    EXPECT_EQ(cursor[25].select, 1);
    int placed = 0;
    for (const CURSOR& c : cursor) placed += c.select;
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(std::memcmp(&before.x, &cursor[0].x, 8), 0);
    EXPECT_EQ(cursor[4].up, 0);
    EXPECT_EQ(cursor[4].down, 0);
    EXPECT_EQ(cursor[4].left, 127);
    EXPECT_EQ(cursor[4].shift, 0);
}

}  // namespace
}  // namespace zr
