/*
 * Checks pointer rounding to 16 bytes, allocation that ends the process on refusal, cosine and
 * sine tables, and signed minimum and maximum. The table tests read shared globals, so their
 * fixture allocates and fills these before the first of them runs. The other tests need no such
 * setup.
 */
#include "frame/memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>

namespace zr {
namespace {

TEST(Memory, AlsegoffRoundsUpToSixteen) {
    alignas(16) static char buf[64];
    EXPECT_EQ(alsegoff(buf), buf);
    EXPECT_EQ(alsegoff(buf + 1), buf + 16);
    EXPECT_EQ(alsegoff(buf + 15), buf + 16);
    EXPECT_EQ(alsegoff(buf + 16), buf + 16);
}

TEST(Memory, CoolfarmallocGivesAlignedUsableBlocks) {
    for (uint32_t n : {1u, 15u, 16u, 17u, 4096u}) {
        auto* p = static_cast<unsigned char*>(coolfarmalloc(n));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        for (uint32_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(i);  // ASan checks
    }
}

// EXPECT_EXIT runs its block in a child process, so the 64 MiB limit does not reach the other
// tests. The request is for 256 MiB, and "^$" demands an empty stderr.
TEST(MemoryDeathTest, CoolfarmallocEndsWithStatusOneWhenRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    // A limit on the address space makes the allocator refuse, as a full machine would.
    EXPECT_EXIT(
        {
            rlimit small;
            small.rlim_cur = small.rlim_max = 64 << 20;
            setrlimit(RLIMIT_AS, &small);
            coolfarmalloc(0x10000000u);
        },
        ::testing::ExitedWithCode(1), "^$");
#endif
}

class Trig : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (tabcos == nullptr) allocseg();
        filltabval();
    }
};

// A turn has 1024 steps and 65536 stands for 1.0, with fractions cut toward zero: step 128 is
// 46340.95, held as 46340.
TEST_F(Trig, TellingRows) {
    struct Row {
        int k;
        int32_t c, s;
    } rows[] = {{0, 65536, 0},    {1, 65534, 402},    {64, 60547, 25079},   {128, 46340, 46340},
                {256, 0, 65536},  {257, -402, 65534}, {384, -46340, 46340}, {512, -65536, 0},
                {768, 0, -65536}, {1023, 65534, -402}};
    for (const Row& r : rows) {
        EXPECT_EQ(tabcos[r.k], r.c) << r.k;
        EXPECT_EQ(tabsin[r.k], r.s) << r.k;
        EXPECT_EQ(cosinus(static_cast<int16_t>(r.k * 64)), r.c) << r.k;
        // Adding 63 stays within the same step of 64 angle units, so the row must not change.
        EXPECT_EQ(sinus(static_cast<int16_t>(r.k * 64 + 63)), r.s) << r.k;
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bigtab) % 16, 0u);
}

TEST_F(Trig, AnglesWrap) {
    EXPECT_EQ(cosinus(static_cast<int16_t>(0x8000)), -65536);
    EXPECT_EQ(cosinus(static_cast<int16_t>(0xC000)), 0);
    // As 16 bits, -1 is 0xFFFF, and 65535 / 64 gives the last row, 1023.
    EXPECT_EQ(cosinus(-1), 65534);
    EXPECT_EQ(cosinus(-64), tabcos[1023]);
    EXPECT_EQ(sinus(-64), tabsin[1023]);
}

TEST(Memory, MiniMaxiCompareSigned) {
    EXPECT_EQ(mini(3, 3), 3);
    EXPECT_EQ(maxi(3, 3), 3);
    EXPECT_EQ(mini(-5, 2), -5);
    EXPECT_EQ(maxi(-5, 2), 2);
    EXPECT_EQ(maxi(-32768, 32767), 32767);
}

}  // namespace
}  // namespace zr
