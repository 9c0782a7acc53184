#include <gtest/gtest.h>

#include <vector>

#include "platform/colour.h"
#include "platform/platform.h"
#include "platform/sdl/pageconvert.h"
#include "platform/tick.h"

namespace zr {
namespace {

TEST(PageConvert, SixBitComponentsSpreadOverTheFullRange) {
    const std::pair<int, int> cases[] = {{0, 0},    {1, 4},    {15, 60}, {16, 65},
                                         {32, 130}, {62, 251}, {63, 255}};
    for (auto [six, eight] : cases) EXPECT_EQ(dacto8(six), eight) << six;
}

TEST(PageConvert, PixelsGoThroughTheTableRowByRow) {
    uint8_t dac[768] = {};
    dac[3 * 7 + 0] = 63;   // colour 7: red
    dac[3 * 9 + 1] = 32;   // colour 9: half green
    dac[3 * 255 + 2] = 1;  // colour 255: the faintest blue
    std::vector<uint8_t> page(PAGESIZE, 0);
    page[0] = 7;
    page[SCREENW - 1] = 9;
    page[SCREENW] = 255;
    page[PAGESIZE - 1] = 7;

    uint32_t table[256];
    dactopixels(dac, table);
    const int pitch = SCREENW * 4 + 64;  // textures may pad their rows
    std::vector<uint32_t> out(pitch / 4 * SCREENH, 0xDEADBEEF);
    convertpage(page.data(), table, out.data(), pitch);

    auto at = [&](int x, int y) { return out[y * (pitch / 4) + x]; };
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(SCREENW - 1, 0), 0xFF008200u);
    EXPECT_EQ(at(0, 1), 0xFF000004u);
    EXPECT_EQ(at(1, 1), 0xFF000000u);
    EXPECT_EQ(at(SCREENW - 1, SCREENH - 1), 0xFFFF0000u);
    EXPECT_EQ(out[pitch / 4 - 1], 0xDEADBEEFu);  // the padding is left alone
}

TEST(TickClock, WaitEndsAtTheNextTickAfterTheCall) {
    const int64_t o = 1'000'000;
    EXPECT_EQ(nexttick(o, o), o + TICKNS);
    EXPECT_EQ(nexttick(o, o + TICKNS - 1), o + TICKNS);
    EXPECT_EQ(nexttick(o, o + TICKNS), o + 2 * TICKNS);  // called right on a tick: the next one
    // A frame five and a half ticks long: the wait ends at the sixth tick, and the frame after
    // it waits a whole tick again instead of hurrying to make up the lost ones.
    EXPECT_EQ(nexttick(o, o + 5 * TICKNS + TICKNS / 2), o + 6 * TICKNS);
    EXPECT_EQ(nexttick(o, o + 6 * TICKNS + 1000), o + 7 * TICKNS);
    // 70.086 ticks a second.
    EXPECT_NEAR(1e9 / TICKNS, 70.086, 0.0005);
}

}  // namespace
}  // namespace zr
