/*
 * Compares the cosine and sine tables, 1024 rows to a full turn with 65536 standing for 1, with
 * known values, and checks how cosinus and sinus turn a 16-bit angle into a row. It also covers
 * the signed comparisons of mini and maxi.
 */
#include "display/trig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "sim/square.h"

namespace zr {
namespace {

TEST(Trig, TellingRows) {
    const TrigTables& t = trigtables();
    struct Row {
        int k;
        int32_t c, s;
    } rows[] = {{0, 65536, 0},    {1, 65534, 402},    {64, 60547, 25079},   {128, 46340, 46340},
                {256, 0, 65536},  {257, -402, 65534}, {384, -46340, 46340}, {512, -65536, 0},
                {768, 0, -65536}, {1023, 65534, -402}};
    for (const Row& r : rows) {
        EXPECT_EQ(t.tabcos[r.k], r.c) << r.k;
        EXPECT_EQ(t.tabsin[r.k], r.s) << r.k;
        // A row spans 64 angle units, so k * 64 and k * 64 + 63 both give row k. From row 512 on
        // the product passes 32767 and the cast makes it negative.
        EXPECT_EQ(cosinus(static_cast<int16_t>(r.k * 64)), r.c) << r.k;
        EXPECT_EQ(sinus(static_cast<int16_t>(r.k * 64 + 63)), r.s) << r.k;
    }
}

TEST(Trig, FillingTablesOfOurOwnGivesTheSharedOnes) {
    TrigTables mine;
    // Junk first, so that an entry filltabval skipped would differ from the shared table.
    std::memset(&mine, 0x5A, sizeof mine);
    filltabval(mine);
    EXPECT_EQ(std::memcmp(&mine, &trigtables(), sizeof mine), 0);
}

TEST(Trig, AnglesWrap) {
    const TrigTables& t = trigtables();
    EXPECT_EQ(cosinus(static_cast<int16_t>(0x8000)), -65536);
    EXPECT_EQ(cosinus(static_cast<int16_t>(0xC000)), 0);
    // As an unsigned angle -1 is 65535, and 65535 / 64 gives row 1023.
    EXPECT_EQ(cosinus(-1), 65534);
    EXPECT_EQ(cosinus(-64), t.tabcos[1023]);
    EXPECT_EQ(sinus(-64), t.tabsin[1023]);
}

TEST(MiniMaxi, CompareSigned) {
    EXPECT_EQ(mini(3, 3), 3);
    EXPECT_EQ(maxi(3, 3), 3);
    EXPECT_EQ(mini(-5, 2), -5);
    EXPECT_EQ(maxi(-5, 2), 2);
    EXPECT_EQ(maxi(-32768, 32767), 32767);
}

}  // namespace
}  // namespace zr
