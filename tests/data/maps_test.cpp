// The shipped maps: each loads, has the size it was drawn at, and is fit to play on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "platform/platform.h"
#include "sim/square.h"
#include "sim/state.h"

namespace zr {
namespace {

namespace fs = std::filesystem;

struct Design {
    const char* name;
    int16_t sizex, sizey;
    uint8_t resolution;
    int16_t Xmin, Ymin;
};

// In the order of the map search, which gives the map numbers: zrtab01 is map 0.
const Design DESIGNS[] = {
    {"zrtab01.pcx", 160, 100, 0, 0, 0},  // fills the screen at 2x2
    {"zrtab02.pcx", 80, 50, 1, 0, 0},    // fills the screen at 4x4
    {"zrtab03.pcx", 157, 97, 0, 1, 1},   {"zrtab04.pcx", 20, 14, 1, 30, 18},  // the small one
    {"zrtab05.pcx", 150, 96, 0, 5, 2},   {"zrtab06.pcx", 72, 46, 1, 4, 2},
    {"zrtab07.pcx", 120, 80, 0, 20, 10}, {"zrtab08.pcx", 61, 40, 1, 9, 5},
    {"zrtab09.pcx", 160, 100, 0, 0, 0},  {"zrtab10.pcx", 96, 96, 0, 32, 2},
    {"zrtab11.pcx", 49, 32, 1, 15, 9},   {"zrtab12.pcx", 158, 40, 0, 1, 30},
};

int content(const BattleState& s, int x, int y) {
    return peekwhatis(int16_t(x), int16_t(y), s.sizex, s.bigtab) >> 8;
}
bool wall(const BattleState& s, int x, int y) { return content(s, x, y) >> 4 == 2; }
bool ground(const BattleState& s, int x, int y) { return content(s, x, y) >> 4 == 3; }

// Free squares reachable from the first one, men stepping in all eight directions.
int reachable(const BattleState& s) {
    const int sizex = s.sizex, sizey = s.sizey;
    std::vector<uint8_t> seen(size_t(sizex * sizey), 0);
    std::vector<int> stack;
    for (int k = 0; k < sizex * sizey && stack.empty(); k++) {
        if (ground(s, k % sizex, k / sizex)) {
            seen[size_t(k)] = 1;
            stack.push_back(k);
        }
    }
    int count = 0;
    while (!stack.empty()) {
        int k = stack.back();
        stack.pop_back();
        count++;
        for (int dy = -1; dy <= 1; dy++) {
            for (int dx = -1; dx <= 1; dx++) {
                int x = k % sizex + dx, y = k / sizex + dy;
                if (x < 0 || y < 0 || x >= sizex || y >= sizey) continue;
                int n = y * sizex + x;
                if (!seen[size_t(n)] && ground(s, x, y)) {
                    seen[size_t(n)] = 1;
                    stack.push_back(n);
                }
            }
        }
    }
    return count;
}

class ShippedMaps : public ::testing::Test {
protected:
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    const BattleState& s = *battle;
    Palettes pal;
    std::vector<uint8_t> scratch = std::vector<uint8_t>(PAGESIZE, 0);

    bool load(const char* name) {
        return chargetab((fs::path(ZR_DATA_DIR) / name).c_str(), scratch.data(), pal, *battle);
    }
};

TEST_F(ShippedMaps, LoadWithTheirDesignedGeometry) {
    for (const Design& d : DESIGNS) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(load(d.name));
        EXPECT_EQ(s.sizex, d.sizex);
        EXPECT_EQ(s.sizey, d.sizey);
        EXPECT_EQ(s.resolution, d.resolution);
        EXPECT_EQ(s.Xmin, d.Xmin);
        EXPECT_EQ(s.Ymin, d.Ymin);
        // The picture holds the map rectangle and nothing else, drawn only in map colours.
        int inside = 0, mapcolours = 0;
        for (uint8_t c : scratch) {
            inside += c != 255;
            mapcolours += c >= 32 && c <= 63;
        }
        EXPECT_EQ(inside, d.sizex * d.sizey);
        EXPECT_EQ(mapcolours, inside);
    }
}

TEST_F(ShippedMaps, AreWalledRoundAndAllTheirGroundIsOneArea) {
    for (const Design& d : DESIGNS) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(load(d.name));
        const int sizex = s.sizex, sizey = s.sizey;
        // Cursors and the gradients keep to the interior: a free border square would be a dead end.
        for (int x = 0; x < sizex; x++)
            EXPECT_TRUE(wall(s, x, 0) && wall(s, x, sizey - 1)) << "x " << x;
        for (int y = 0; y < sizey; y++)
            EXPECT_TRUE(wall(s, 0, y) && wall(s, sizex - 1, y)) << "y " << y;
        int free = 0;
        for (int y = 0; y < sizey; y++)
            for (int x = 0; x < sizex; x++) free += ground(s, x, y);
        // Room for armies, and no cursor can start shut away from the others.
        EXPECT_GT(free, sizex * sizey / 3);
        EXPECT_EQ(reachable(s), free);
    }
}

TEST_F(ShippedMaps, UseSeveralShadesOfWallAndGround) {
    std::set<int> walls, grounds;
    for (const Design& d : DESIGNS) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(load(d.name));
        std::set<int> w, g;
        std::set<std::vector<int>> shown;
        for (int y = 0; y < s.sizey; y++) {
            for (int x = 0; x < s.sizex; x++) {
                int c = content(s, x, y);
                (c < 48 ? w : g).insert(c);
                const DACREG& rgb = pal.colortab[c];
                shown.insert({rgb.Rouge, rgb.Vert, rgb.Bleu});
            }
        }
        EXPECT_GE(w.size(), 2u);
        EXPECT_GE(g.size(), 2u);
        // Every shade used has a colour of its own on screen.
        EXPECT_EQ(shown.size(), w.size() + g.size());
        walls.insert(w.begin(), w.end());
        grounds.insert(g.begin(), g.end());
    }
    EXPECT_GE(walls.size(), 6u);
    EXPECT_GE(grounds.size(), 5u);
}

TEST_F(ShippedMaps, TheMapSearchFindsThemInOrder) {
    const fs::path before = fs::current_path();
    fs::current_path(ZR_DATA_DIR);
    std::vector<std::string> found;
    ffblk block;
    for (int r = findfirst("zrtab???.pcx", &block); r == 0; r = findnext(&block)) {
        found.push_back(block.ff_name);
    }
    fs::current_path(before);
    std::vector<std::string> designed;
    for (const Design& d : DESIGNS) designed.push_back(d.name);
    EXPECT_EQ(found, designed);
}

}  // namespace
}  // namespace zr
