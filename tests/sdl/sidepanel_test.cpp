// The side panel draws within its bar, whatever the bar's size and the status, and shows
// something wherever it has room.
#include "platform/sdl/sidepanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace zr {
namespace {

// Its top byte is not FF, unlike the opaque colours used here, so a stray pixel in one of those
// changes a guard word.
constexpr uint32_t GUARD = 0x12345678;
constexpr uint32_t MEN[STATUSCOLOURS] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                         0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF};

// Fills all the cursor and colour slots, so that the panel has as much as possible to fit in. The
// counts of men are wide too: 100000 for colour 0, 600000 for colour 5.
Status crowded(StatusScreen screen) {
    Status s;
    s.screen = screen;
    s.panel = StatusPanel::Keys;
    s.oneteam = true;
    s.ncursors = STATUSCURSORS;
    for (int i = 0; i < STATUSCURSORS; ++i)
        s.cursors[i] = {
            uint8_t(i + 1), uint8_t(i % 6), uint8_t(i / 5), {0x48, 0x4D, 0x50, 0x4B, 0x36}};
    for (int c = 0; c < STATUSCOLOURS; ++c) {
        s.fighting[c] = true;
        s.men[c] = 100000 * (c + 1);
    }
    return s;
}

TEST(SidePanel, DrawsOnlyInsideItsBar) {
    struct Case {
        int width, height;
    };
    const Case sizes[] = {{240, 1080}, {160, 720}, {80, 100}, {1, 1}, {600, 60}};
    for (StatusScreen screen : {StatusScreen::Setup, StatusScreen::Battle})
        for (Bar bar : {Bar::Left, Bar::Right})
            for (const Case& c : sizes) {
                // A row of guard words after each row of the bar, and a guard row below it.
                const int stride = c.width + 7;
                std::vector<uint32_t> pixels(size_t(stride) * (c.height + 1), GUARD);
                const int scale = sidepanelscale(c.width, c.height);
                // The pitch is given in bytes, four to a pixel, while stride counts pixels.
                drawsidepanel(crowded(screen), bar, pixels.data(), c.width, c.height, stride * 4,
                              scale, MEN);
                size_t lit = 0, guards = 0;
                for (int y = 0; y <= c.height; ++y)
                    for (int x = 0; x < stride; ++x) {
                        const uint32_t p = pixels[size_t(y) * stride + x];
                        if (y == c.height || x >= c.width)
                            guards += p == GUARD;
                        else
                            lit += p != 0xFF000000;
                    }
                // For the 1x1 bar the stride is 8 and the buffer holds 16 words, so 15 guards must
                // survive.
                EXPECT_EQ(guards, size_t(stride) * (c.height + 1) - size_t(c.width) * c.height)
                    << c.width << "x" << c.height;
                // At scale 0 the bar must still be filled with opaque black: a GUARD word left
                // inside it would count as lit.
                EXPECT_EQ(lit > 0, scale > 0) << c.width << "x" << c.height;
            }
}

std::vector<uint32_t> leftbar(const Status& s) {
    std::vector<uint32_t> pixels(240 * 1080);
    drawsidepanel(s, Bar::Left, pixels.data(), 240, 1080, 240 * 4, sidepanelscale(240, 1080), MEN);
    return pixels;
}

// A colour the computer steers: its cursors' keys do nothing, so the cursors list shows its level
// instead of them, and the men's list the level beside its count.
TEST(SidePanel, AComputerColourShowsItsLevelNotItsKeys) {
    for (StatusScreen screen : {StatusScreen::Setup, StatusScreen::Battle}) {
        Status s = crowded(screen);
        s.ncursors = 2;
        const std::vector<uint32_t> people = leftbar(s);
        s.computer[1] = 3;
        const std::vector<uint32_t> computer = leftbar(s);
        EXPECT_NE(computer, people) << int(screen);
        for (uint8_t& k : s.cursors[1].keys) k = 0x1E;
        EXPECT_EQ(leftbar(s), computer) << int(screen);
        s.computer[1] = 0;
        EXPECT_EQ(leftbar(s) == people, screen == StatusScreen::Battle) << int(screen);
    }
}

TEST(SidePanel, ScalesWithTheWindowAndFitsNarrowBars) {
    struct Case {
        int barw, height, scale;
    };
    // The first three widths are what a 4:3 picture leaves on each side: (1920 - 1440) / 2 = 240
    // at height 1080. The last row keeps the height of the third, so its scale drops to 0 through
    // width alone.
    const Case cases[] = {
        {240, 1080, 2},  // 1920x1080: glyphs 10x14
        {480, 2160, 4},  // 3840x2160
        {160, 720, 1},   // 1280x720
        {40, 720, 0},    // a sliver: nothing
    };
    for (const Case& c : cases) EXPECT_EQ(sidepanelscale(c.barw, c.height), c.scale) << c.barw;
}

}  // namespace
}  // namespace zr
