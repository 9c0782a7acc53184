/*
 * Checks the exact palette values that initpal writes, and that setpalpic and setpaltab each copy
 * their whole table into the screen's dac and present once. Initial fills with 0xAA and 0xBB let
 * the first test tell entries initpal writes from entries it leaves alone.
 */
#include "display/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fakeplatform.h"

namespace zr {
namespace {

void expectColour(const DACREG& c, int r, int g, int b, int index) {
    EXPECT_EQ(c.Rouge, r) << "entry " << index;
    EXPECT_EQ(c.Vert, g) << "entry " << index;
    EXPECT_EQ(c.Bleu, b) << "entry " << index;
}

TEST(Palette, InitpalFillsItsEntriesWithTheExactValues) {
    Palettes pal;
    std::memset(pal.colortab, 0xAA, sizeof pal.colortab);
    std::memset(pal.colorpic, 0xBB, sizeof pal.colorpic);
    initpal(pal);
    const int menu[8][3] = {{1, 1, 3}, {63, 32, 32}, {32, 16, 16}, {8, 56, 8},
                            {2, 2, 8}, {3, 3, 12},   {4, 4, 16},   {0, 0, 0}};
    for (int i = 0; i < 8; ++i)
        expectColour(pal.colortab[i], menu[i][0], menu[i][1], menu[i][2], i);
    // Six pairs from entry 20 to 31, a dark and a light tone of red, green, blue, yellow, magenta
    // and cyan, in the same order as the shade blocks from 64 on.
    const int cursors[12][3] = {{31, 16, 16}, {63, 48, 48}, {16, 31, 16}, {48, 63, 48},
                                {16, 16, 31}, {48, 48, 63}, {31, 31, 16}, {63, 63, 48},
                                {31, 16, 31}, {63, 48, 63}, {16, 31, 31}, {48, 63, 63}};
    for (int i = 0; i < 12; ++i)
        expectColour(pal.colortab[20 + i], cursors[i][0], cursors[i][1], cursors[i][2], 20 + i);
    // Entries nobody fills, the map's entries and the backdrop's palette are left as they were.
    for (int i = 8; i < 20; ++i) expectColour(pal.colortab[i], 0xAA, 0xAA, 0xAA, i);
    for (int i = 32; i < 64; ++i) expectColour(pal.colortab[i], 0xAA, 0xAA, 0xAA, i);
    for (int i = 0; i < 256; ++i) expectColour(pal.colorpic[i], 0xBB, 0xBB, 0xBB, i);
}

TEST(Palette, ShadesRiseFromNineFortiethsToTheFullColour) {
    Palettes pal;
    initpal(pal);
    // Shade s is 63 * (s + 9) / 40 rounded down: s = 0 gives 14.175, so 14, and s = 31 gives
    // exactly 63.
    const int full[32] = {14, 15, 17, 18, 20, 22, 23, 25, 26, 28, 29, 31, 33, 34, 36, 37,
                          39, 40, 42, 44, 45, 47, 48, 50, 51, 53, 55, 56, 58, 59, 61, 63};
    const int base[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    for (int k = 0; k < 6; ++k)
        for (int s = 0; s < 32; ++s) {
            // Six blocks of 32 shades fill the table from 64 to its end: k = 5 and s = 31 give 64
            // + 160 + 31 = 255.
            const int i = 64 + 32 * k + s;
            expectColour(pal.colortab[i], base[k][0] * full[s], base[k][1] * full[s],
                         base[k][2] * full[s], i);
        }
    expectColour(pal.colortab[64], 14, 0, 0, 64);
    expectColour(pal.colortab[95], 63, 0, 0, 95);
    expectColour(pal.colortab[96], 0, 14, 0, 96);
    expectColour(pal.colortab[255], 0, 63, 63, 255);
}

TEST(Palette, LoadersPutTheWholeTableIntoTheColourTable) {
    test::WithPlatform with;
    auto vga = std::make_unique<Screen>();
    Palettes pal;
    initpal(pal);
    // Red rises and blue falls, so colorpic differs from colortab and loading the wrong table
    // would fail.
    for (int i = 0; i < 256; ++i)
        pal.colorpic[i] = DACREG{{uint8_t(i / 4), 0, uint8_t(63 - i / 4)}};
    setpalpic(*vga, pal);
    EXPECT_EQ(std::memcmp(vga->dac, pal.colorpic, sizeof vga->dac), 0);
    setpaltab(*vga, pal);
    EXPECT_EQ(std::memcmp(vga->dac, pal.colortab, sizeof vga->dac), 0);
    EXPECT_EQ(with.fake.calls, (std::vector<std::string>{"present", "present"}));
}

}  // namespace
}  // namespace zr
