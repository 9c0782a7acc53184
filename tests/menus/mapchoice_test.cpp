#include "menus/mapchoice.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "display/palette.h"
#include "menuplatform.h"

namespace zr::test {
namespace {

// One step of the map panel: the keys, then the map number, the battlefield's width and
// whether the preview was drawn again.
struct Step {
    std::vector<int> keys;
    int16_t tab;
    int16_t width;
    bool redrawn;
};

// Three valid maps and, between them in the search's order, a picture with no battlefield.
class MapChoiceTest : public MenuTest {
protected:
    // Runs the steps of the map panel, checking each one at the next read, then leaves with
    // Escape.
    void runsteps(const std::vector<Step>& steps) {
        size_t done = 0;
        fake.beforeRead = [&] {
            if (!fake.codes.empty()) return;
            if (done > 0) {
                const Step& s = steps[done - 1];
                SCOPED_TRACE("step " + std::to_string(done));
                EXPECT_EQ(set.chosentab, s.tab);
                EXPECT_EQ(battle->sizex, s.width);
                EXPECT_EQ(pixel(159, 99) != 99, s.redrawn);
            }
            if (done == steps.size()) {
                fake.type({27});
                return;
            }
            vga.vgapages[2][99 * SCREENW + 159] = 99;  // wiped out only by a new preview
            fake.codes.assign(steps[done].keys.begin(), steps[done].keys.end());
            done++;
        };
        EXPECT_EQ(choixtableau(m), LEAVEQUIT);
        EXPECT_EQ(done, steps.size());
        fake.beforeRead = nullptr;
    }

    void SetUp() override {
        MenuTest::SetUp();
        writemaps();
    }

    // The maps of every test, written anew in an emptied folder.
    void writemaps() {
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e);
        writemap("zrtab1.pcx", 60, 40, 48, 4);
        writemap("ZRTAB15.PCX", 0, 0);
        writemap("zrtab2.pcx", 150, 90, 50, 8);
        writemap("zrtab3.pcx", 10, 10, 52, 12);
        writemap("zrtab1234.pcx", 20, 20);  // too long a name: not a map
    }
};

TEST_F(MapChoiceTest, MapNumbersCountTheValidMapsInOrder) {
    EXPECT_EQ(countmaps(), 3);
    const int16_t widths[3] = {60, 150, 10};
    for (int16_t n = 0; n < 3; n++) {
        set.chosentab = n;
        EXPECT_EQ(choseindir(m), 1) << n;
        EXPECT_EQ(battle->sizex, widths[n]) << n;
    }
}

TEST_F(MapChoiceTest, NumberNamingNoMapFallsBackOnTheLastMap) {
    // At the start, with no battlefield yet, the last map is loaded.
    set.chosentab = 7;
    EXPECT_EQ(choseindir(m), 1);
    EXPECT_EQ(set.chosentab, 2);
    EXPECT_EQ(battle->sizex, 10);
    // With a battlefield, a step past the last map comes back to it and loads nothing.
    set.chosentab = 0;
    ASSERT_EQ(choseindir(m), 1);
    set.chosentab = 3;
    EXPECT_EQ(choseindir(m), 0);
    EXPECT_EQ(set.chosentab, 2);
    EXPECT_EQ(battle->sizex, 60);
}

TEST_F(MapChoiceTest, NegativeNumberLoadsTheFirstMapAndStaysAsItIs) {
    set.chosentab = -5;
    EXPECT_EQ(choseindir(m), 1);
    EXPECT_EQ(battle->sizex, 60);
    EXPECT_EQ(set.chosentab, -5);
}

using NoMapTest = MenuTest;

TEST_F(NoMapTest, NoMapAtAll) {
    writemap("zrtab0.pcx", 0, 0);  // no battlefield in it
    EXPECT_EQ(countmaps(), 0);
    EXPECT_EQ(choseindir(m), 0);
    EXPECT_EQ(battle->sizex, 0);
    EXPECT_EQ(set.chosentab, 0);
}

TEST_F(MapChoiceTest, PanelStepsThroughTheMaps) {
    set.chosentab = 1;
    ASSERT_EQ(choseindir(m), 1);
    vga.vgapages[2][10 * SCREENW + 10] = 77;  // outside the preview: the panel leaves it alone
    runsteps({
        {{0, 72}, 2, 10, true},   // up: the next map
        {{0, 72}, 2, 10, false},  // past the last: nothing happens
        {{0, 75}, 1, 150, true},  // left: back one
        {{'M'}, 2, 10, true},     // the letters with the arrows' codes act alike
        {{'m'}, 2, 10, false},
        {{' '}, 0, 60, true},     // Space: the first map
        {{0, 80}, 0, 60, false},  // no step back from the first map
        {{' '}, 0, 60, false},
        {{'K'}, 0, 60, false},
        {{'P', 'H'}, 1, 150, true},
    });
    EXPECT_EQ(pixel(10, 10), 77);
    // Map 1, 150 x 90 squares, one pixel each from (164, 104): a wall row over colour 50.
    EXPECT_EQ(pixel(159, 99), 0);
    EXPECT_EQ(pixel(164, 104), 32);
    EXPECT_EQ(pixel(164, 105), 50);
    EXPECT_EQ(pixel(313, 193), 50);
    EXPECT_EQ(pixel(314, 194), 0);
    // Its colours were sent to the screen before the preview; its picture went to page 0.
    EXPECT_EQ(vga.dac[50].Vert, 8 >> 2);
    EXPECT_EQ(vga.dac[50].Rouge, (4 * 18) >> 2);
    EXPECT_EQ(pal.colortab[50].Vert, 8 >> 2);
    EXPECT_EQ(vga.drawpage, 2);
    EXPECT_EQ(pixel(0, 1, 0), 50);
}

TEST_F(MapChoiceTest, SmallMapPreviewIsBlocksCentredThenReplaced) {
    set.chosentab = 2;
    ASSERT_EQ(choseindir(m), 1);
    runsteps({{{0, 75}, 1, 150, true}, {{0, 75}, 0, 60, true}});
    // 60 x 40 squares as 2 x 2 blocks, centred: Xmin 10, Ymin 5, from (179, 109) to (298, 188).
    for (int y = 99; y <= 198; y++)
        for (int x = 159; x <= 318; x++) {
            bool inside = x >= 179 && x <= 298 && y >= 109 && y <= 188;
            uint8_t want = !inside ? 0 : y <= 110 ? 32 : 48;
            ASSERT_EQ(pixel(x, y), want) << x << "," << y;
        }
}

TEST_F(MapChoiceTest, StepsNeverWrapAround) {
    struct Case {
        int16_t start;
        std::vector<int> keys;
        int16_t tab;
    };
    const Case cases[] = {
        {-5, {0, 80}, 0},        // a negative stored number steps back to 0
        {SHRT_MIN, {0, 75}, 0},  // even the lowest one
        {SHRT_MAX, {0, 77}, 2},  // forward from the highest: back to the last map
        {-5, {0, 77}, -4},       // forward from a negative number: the first map, as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        set.chosentab = 0;
        ASSERT_EQ(choseindir(m), 1);
        set.chosentab = c.start;
        bool loads = c.tab < 0;
        runsteps({{c.keys, c.tab, 60, loads}});
    }
}

// Maps that come, go or change while the panel is open: after the next step the map shown and
// the map number name the same map, which a fresh search finds at that number.
TEST_F(MapChoiceTest, ChangedFolderNeverLeavesPreviewAndNumberApart) {
    struct Case {
        const char* what;
        int16_t from;                  // the map shown before
        std::function<void()> change;  // made to the folder meanwhile
        int16_t step;                  // +1: Right, -1: Left
        int16_t tab;                   // the number after the step
        int16_t width;                 // the width of the map shown after it
    };
    const Case cases[] = {
        {"the last map deleted, then Right", 2, [] { std::filesystem::remove("zrtab3.pcx"); }, 1, 1,
         150},
        {"the map before deleted, then Right past the end", 1,
         [] { std::filesystem::remove("zrtab1.pcx"); }, 1, 1, 10},
        {"the map shown deleted, then Left", 2, [] { std::filesystem::remove("zrtab3.pcx"); }, -1,
         1, 150},
        {"a broken file mended before the map shown", 2, [] { writemap("ZRTAB15.PCX", 30, 20); }, 1,
         3, 10},
        {"the next map broken in place", 0,
         [] { std::ofstream("zrtab2.pcx", std::ios::binary | std::ios::trunc) << "broken"; }, 1, 1,
         10},
        {"a map added after the last", 2, [] { writemap("zrtab4.pcx", 40, 30); }, 1, 3, 40},
        {"every map deleted", 1,
         [] {
             for (const char* name : {"zrtab1.pcx", "zrtab2.pcx", "zrtab3.pcx"})
                 std::filesystem::remove(name);
         },
         1, 0, 150},  // nothing left to show: the last map loaded stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writemaps();
        st = MenuState{};
        set.chosentab = c.from;
        ASSERT_EQ(choseindir(m), 1);
        c.change();
        set.chosentab = int16_t(set.chosentab + c.step);
        choseindir(m);
        EXPECT_EQ(set.chosentab, c.tab);
        EXPECT_EQ(battle->sizex, c.width);
        const int16_t count = countmaps();
        if (count == 0) continue;
        EXPECT_LT(set.chosentab, count);
        // What a fresh search loads for that number.
        MenuState fresh;
        fresh.set.chosentab = set.chosentab;
        auto freshbattle = std::make_unique<BattleState>();
        Menus other{fresh, *screen, pal, *freshbattle, keys};
        ASSERT_EQ(choseindir(other), 1);
        EXPECT_EQ(freshbattle->sizex, battle->sizex);
    }
}

}  // namespace
}  // namespace zr::test
