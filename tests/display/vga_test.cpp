#include "display/vga.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fakeplatform.h"

namespace zr {
namespace {

class Vga : public ::testing::Test, public test::WithPlatform {
protected:
    void SetUp() override {
        setpage(0);
        std::memset(vgapages, 7, sizeof vgapages);
        std::memset(dac, 9, sizeof dac);
        init320200();
        fake.calls.clear();
    }
};

TEST_F(Vga, InitClearsEveryPageAndShowsPageZero) {
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < PAGESIZE; ++i) ASSERT_EQ(vgapages[p][i], 0) << "page " << p;
    EXPECT_EQ(shownpage, 0);
    EXPECT_EQ(fake.shownPage, vgapages[0]);
    EXPECT_EQ(fake.shownDac, dac[0].RGB);
}

TEST_F(Vga, InitOpensAndOutVgaClosesThePlatform) {
    test::RecordingPlatform other;
    setPlatform(&other);
    init320200();
    OutVga();
    ASSERT_GE(other.calls.size(), 2u);
    EXPECT_EQ(other.calls.front(), "open");
    EXPECT_EQ(other.calls.back(), "close");
    setPlatform(&fake);
}

TEST_F(Vga, IsVgaFollowsThePlatform) {
    EXPECT_EQ(IsVga(), 1);
    fake.hasDisplay = false;
    EXPECT_EQ(IsVga(), 0);
}

TEST_F(Vga, PixelsGoToTheDrawingPageOnly) {
    setpage(2);
    for (int v = 0; v < 256; ++v) setpix(int16_t(v), int16_t(v % 200), uint8_t(v));
    for (int v = 0; v < 256; ++v) EXPECT_EQ(getpix(int16_t(v), int16_t(v % 200)), v);
    EXPECT_EQ(vgapages[2][5 * SCREENW + 5], 5);
    EXPECT_EQ(vgapages[0][5 * SCREENW + 5], 0);
    EXPECT_TRUE(fake.calls.empty()) << "drawing must not present anything";
}

TEST_F(Vga, BigPixelAtTheLastPositionFillsTheCornerOnly) {
    setpage(1);
    setbigpix(159, 99, 42);
    int set = 0;
    for (int i = 0; i < PAGESIZE; ++i) set += vgapages[1][i] != 0;
    EXPECT_EQ(set, 4);
    for (int y : {198, 199})
        for (int x : {318, 319}) EXPECT_EQ(getpix(int16_t(x), int16_t(y)), 42);
}

TEST_F(Vga, ErasePageLeavesTheDrawingPageAlone) {
    std::memset(vgapages[1], 3, PAGESIZE);
    setpage(3);
    erasepage(1);
    for (int i = 0; i < PAGESIZE; ++i) ASSERT_EQ(vgapages[1][i], 0);
    setpix(10, 10, 77);
    EXPECT_EQ(vgapages[3][10 * SCREENW + 10], 77);
    EXPECT_EQ(vgapages[1][10 * SCREENW + 10], 0);
}

TEST_F(Vga, ShowPageHandsThePageOverThenWaitsForTheTick) {
    showpage(2);
    EXPECT_EQ(shownpage, 2);
    EXPECT_EQ(fake.shownPage, vgapages[2]);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"show", "waitTick"}));
}

TEST_F(Vga, ColourTableLoadsAndPresentsWithoutShowingAPage) {
    DACARRAY table;
    for (int i = 0; i < 256; ++i) table[i] = DACREG{{uint8_t(i % 64), uint8_t(63 - i % 64), 1}};
    oksetdac(0, 256, table);
    EXPECT_EQ(std::memcmp(dac, table, sizeof dac), 0);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"present"});
    EXPECT_EQ(shownpage, 0);
}

TEST_F(Vga, ColourTableBlockStaysWithinTheTable) {
    DACARRAY table;
    std::memset(table, 5, sizeof table);
    oksetdac(250, 10, table);  // six entries fit, four would fall off the end
    EXPECT_EQ(dac[249].Rouge, 0);
    EXPECT_EQ(dac[250].Rouge, 5);
    EXPECT_EQ(dac[255].Bleu, 5);
}

}  // namespace
}  // namespace zr
