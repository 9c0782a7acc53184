/*
 * Tests a screen kept in memory as four pages of pixels and a colour table, with separate numbers
 * for the page drawn on and the page shown. A fake platform records the calls and the pointers it
 * receives, which lets the tests tell drawing, which presents nothing, from showing a page or
 * loading colours. SetUp fills pages and colours with junk before init320200, so that a cleared
 * screen is the work of init, then drops the calls recorded so far.
 */
#include "display/vga.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fakeplatform.h"

namespace zr {
namespace {

class Vga : public ::testing::Test, public test::WithPlatform {
protected:
    std::unique_ptr<Screen> owned = std::make_unique<Screen>();
    Screen& vga = *owned;

    void SetUp() override {
        vga.setpage(0);
        std::memset(vga.vgapages, 7, sizeof vga.vgapages);
        std::memset(vga.dac, 9, sizeof vga.dac);
        init320200(vga);
        fake.calls.clear();
    }
};

TEST_F(Vga, InitClearsEveryPageAndShowsPageZero) {
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < PAGESIZE; ++i) ASSERT_EQ(vga.vgapages[p][i], 0) << "page " << p;
    EXPECT_EQ(vga.shownpage, 0);
    // Pointers are compared, not contents: the platform must receive the screen's own page and
    // colour table rather than copies.
    EXPECT_EQ(fake.shownPage, vga.vgapages[0]);
    EXPECT_EQ(fake.shownDac, vga.dac[0].RGB);
}

TEST_F(Vga, InitOpensAndOutVgaClosesThePlatform) {
    test::RecordingPlatform other;
    setPlatform(&other);
    init320200(vga);
    OutVga();
    ASSERT_GE(other.calls.size(), 2u);
    EXPECT_EQ(other.calls.front(), "open");
    EXPECT_EQ(other.calls.back(), "close");
    // other ends with this test, so the fixture's platform has to be back in place before that.
    setPlatform(&fake);
}

TEST_F(Vga, IsVgaFollowsThePlatform) {
    EXPECT_EQ(IsVga(), 1);
    fake.hasDisplay = false;
    EXPECT_EQ(IsVga(), 0);
}

TEST_F(Vga, PixelsGoToTheDrawingPageOnly) {
    vga.setpage(2);
    // The remainder keeps y within the 200 rows, and x differs for each v, so no pixel overwrites
    // another.
    for (int v = 0; v < 256; ++v) vga.setpix(int16_t(v), int16_t(v % 200), uint8_t(v));
    for (int v = 0; v < 256; ++v) EXPECT_EQ(vga.getpix(int16_t(v), int16_t(v % 200)), v);
    EXPECT_EQ(vga.vgapages[2][5 * SCREENW + 5], 5);
    EXPECT_EQ(vga.vgapages[0][5 * SCREENW + 5], 0);
    EXPECT_TRUE(fake.calls.empty()) << "drawing must not present anything";
}

TEST_F(Vga, PageNumbersKeepToTheFourPages) {
    // Only the low two bits count: 4 gives page 0, 5 gives 1, 7 gives 3, and -1, with all bits
    // set, gives 3 as well.
    for (int16_t pg : {4, 5, 7, -1}) {
        SCOPED_TRACE(pg);
        EXPECT_EQ(vga.page(pg), vga.vgapages[pg & 3]);
        vga.setpage(pg);
        EXPECT_EQ(vga.drawpage, pg & 3);
        EXPECT_EQ(vga.VIO_SEG(), vga.vgapages[pg & 3]);
        showpage(vga, pg);
        EXPECT_EQ(vga.shownpage, pg & 3);
        EXPECT_EQ(fake.shownPage, vga.vgapages[pg & 3]);
    }
}

TEST_F(Vga, BigPixelAtTheLastPositionFillsTheCornerOnly) {
    vga.setpage(1);
    // A big pixel covers 2 x 2 pixels, so (159, 99) starts at (318, 198) and ends exactly in the
    // corner.
    vga.setbigpix(159, 99, 42);
    int set = 0;
    for (int i = 0; i < PAGESIZE; ++i) set += vga.vgapages[1][i] != 0;
    EXPECT_EQ(set, 4);
    for (int y : {198, 199})
        for (int x : {318, 319}) EXPECT_EQ(vga.getpix(int16_t(x), int16_t(y)), 42);
}

TEST_F(Vga, ErasePageLeavesTheDrawingPageAlone) {
    std::memset(vga.vgapages[1], 3, PAGESIZE);
    vga.setpage(3);
    vga.erasepage(1);
    for (int i = 0; i < PAGESIZE; ++i) ASSERT_EQ(vga.vgapages[1][i], 0);
    vga.setpix(10, 10, 77);
    EXPECT_EQ(vga.vgapages[3][10 * SCREENW + 10], 77);
    EXPECT_EQ(vga.vgapages[1][10 * SCREENW + 10], 0);
}

// The pace of the frames is the caller's: showing a page does not wait for the tick.
TEST_F(Vga, ShowPageHandsThePageOverWithoutWaiting) {
    showpage(vga, 2);
    EXPECT_EQ(vga.shownpage, 2);
    EXPECT_EQ(fake.shownPage, vga.vgapages[2]);
    EXPECT_EQ(fake.shownDac, vga.dac[0].RGB);
    // The list is compared whole, so a wait or a second call would fail here.
    EXPECT_EQ(fake.calls, std::vector<std::string>{"show"});
}

TEST_F(Vga, ColourTableLoadsAndPresentsWithoutShowingAPage) {
    DACARRAY table;
    for (int i = 0; i < 256; ++i) table[i] = DACREG{{uint8_t(i % 64), uint8_t(63 - i % 64), 1}};
    oksetdac(vga, 0, 256, table);
    EXPECT_EQ(std::memcmp(vga.dac, table, sizeof vga.dac), 0);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"present"});
    EXPECT_EQ(vga.shownpage, 0);
}

TEST_F(Vga, ColourTableBlockStaysWithinTheTable) {
    DACARRAY table;
    std::memset(table, 5, sizeof table);
    // 250 + 10 = 260 passes the 256 entries, so only 250 to 255 are loaded. Entry 249 keeps the 0
    // that init320200 put there.
    oksetdac(vga, 250, 10, table);  // six entries fit, four would fall off the end
    EXPECT_EQ(vga.dac[249].Rouge, 0);
    EXPECT_EQ(vga.dac[250].Rouge, 5);
    EXPECT_EQ(vga.dac[255].Bleu, 5);
}

}  // namespace
}  // namespace zr
