// Whole sessions of the game through zr-headless: menus, settings, pictures, battles.
#include <gtest/gtest.h>

#include <set>

#include "display/palette.h"
#include "gamefolder.h"

namespace zr::e2e {
namespace {

const Rgb GREEN{40, 160, 40}, ORANGE{160, 120, 40}, BLUE{40, 80, 200};

// The play palette as the game builds it, independent of any map.
const Palettes& playpalette() {
    static const Palettes pal = [] {
        Palettes p;
        initpal(p);
        return p;
    }();
    return pal;
}

Rgb playcolour(int index) {
    auto up = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
    const DACREG& d = playpalette().colortab[index];
    return {up(d.Rouge), up(d.Vert), up(d.Bleu)};
}

Rgb at(const std::vector<Rgb>& shot, int x, int y) { return shot.at(y * 320 + x); }

// Three maps: 60x40 (drawn 4x4), 100x60 and 160x100 (drawn 2x2), each with its own ground.
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        g.map("zrtab1.pcx", 60, 40, GREEN);
        g.map("zrtab2.pcx", 100, 60, ORANGE);
        g.map("zrtab3.pcx", 160, 100, BLUE);
        g.settings(twoplayers());
    }
    GameFolder g;
};

TEST_F(Session, EscapeLeavesWithTheSettingsRewrittenWhole) {
    const auto before = g.read("zrset.dat");
    const uint64_t inode = g.inode("zrset.dat");
    const RunResult r = g.run("key Escape\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, FAREWELL);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(g.read("zrset.dat"), before);
    EXPECT_NE(g.inode("zrset.dat"), inode) << "the file was not written again";
}

TEST_F(Session, PlacingCursorsWritesTheirPlaces) {
    // Row 1, place 9 (colour 2, slot 1): b; then two places right and B again (typed with
    // Shift): the cursor leaves its old place and its old colour.
    std::string script = "key Down\n";
    for (int i = 0; i < 9; ++i) script += "key Right\n";
    script += "key b\nkey Right\nkey Right\nkey B\nkey Escape\n";
    const RunResult r = g.run(script);
    ASSERT_EQ(r.status, 0);
    SettingsBytes expected = twoplayers();
    expected.place(1, 1, 0, 0);
    expected.place(1, 2, 3, 2);
    const auto written = g.read("zrset.dat");
    ASSERT_EQ(written.size(), 276u);
    EXPECT_EQ(written, expected.bytes);
    EXPECT_EQ(written[0], 1);
    EXPECT_EQ(written[35], 2);
}

TEST_F(Session, DefiningACursorsFiveKeys) {
    // Tab three times reaches the key panel; c selects cursor index 2; Space asks for up,
    // right, down, left and shift in turn.
    const RunResult r = g.run(
        "key Tab\nkey Tab\nkey Tab\nkey c\nkey Space\n"
        "key w\nkey d\nkey s\nkey a\nkey Space\nkey Escape\n");
    ASSERT_EQ(r.status, 0);
    const auto written = g.read("zrset.dat");
    ASSERT_EQ(written.size(), 276u);
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 154, written.begin() + 159),
              (std::vector<uint8_t>{17, 31, 30, 32, 57}));
    SettingsBytes expected = twoplayers();
    expected.keys(3, 17, 31, 30, 32, 57);
    EXPECT_EQ(written, expected.bytes);
}

TEST_F(Session, MapPanelStepsThroughTheMapsWithThePreviewRedrawn) {
    const RunResult r = g.run(
        "key Tab\nkey Tab\nshot m0\nkey Up\nshot m1\nkey Up\nshot m2\nkey Up\nshot past\n"
        "key Left\nshot back\nkey Escape\n");
    ASSERT_EQ(r.status, 0);
    // A ground square (5, 5) of each map in the preview: 2x2 pixels per square for the small
    // map, one pixel per square for the others, centred.
    EXPECT_EQ(at(g.shot("m0"), 159 + 2 * (10 + 5), 99 + 2 * (5 + 5)), shown(40, 160, 40));
    const auto m1 = g.shot("m1");
    EXPECT_EQ(at(m1, 159 + 30 + 5, 99 + 20 + 5), shown(160, 120, 40));
    EXPECT_EQ(at(m1, 160, 100), playcolour(0)) << "the old preview was not cleared";
    const auto m2 = g.shot("m2");
    EXPECT_EQ(at(m2, 159 + 5, 99 + 5), shown(40, 80, 200));
    EXPECT_EQ(g.shot("past"), m2) << "a step past the last map changes nothing";
    EXPECT_EQ(g.shot("back"), m1);
    const auto written = g.read("zrset.dat");
    ASSERT_EQ(written.size(), 276u);
    EXPECT_EQ(written[274], 1);
    EXPECT_EQ(written[275], 0);
}

TEST_F(Session, EnterAndEscapeAreRefusedWithOneTeamRow) {
    SettingsBytes one;
    one.place(0, 0, 0, 1);
    one.place(0, 1, 0, 2);
    g.settings(one);
    const uint64_t inode = g.inode("zrset.dat");
    // The script runs out in the menu: the run ends as if the window had been closed.
    const RunResult r = g.run("shot before\nkey Enter\nshot after\nkey Escape\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, FAREWELL);
    EXPECT_EQ(g.shot("after"), g.shot("before")) << "no battle, the same panel";
    EXPECT_EQ(g.read("zrset.dat"), one.bytes);
    EXPECT_EQ(g.inode("zrset.dat"), inode) << "the settings were written";
}

TEST_F(Session, TheSetupScreenAfterStartUp) {
    ASSERT_EQ(g.run("shot setup\nkey Escape\n").status, 0);
    const auto s = g.shot("setup");
    ASSERT_EQ(s.size(), 64000u);
    EXPECT_EQ(at(s, 0, 50), playcolour(1)) << "the cursor panel holds the keyboard";
    EXPECT_EQ(at(s, 319, 150), playcolour(2));
    EXPECT_EQ(at(s, 100, 199), playcolour(2));
    const std::set<std::tuple<int, int, int>> noise = {
        {playcolour(4).r, playcolour(4).g, playcolour(4).b},
        {playcolour(5).r, playcolour(5).g, playcolour(5).b},
        {playcolour(6).r, playcolour(6).g, playcolour(6).b}};
    auto isnoise = [&](Rgb c) { return noise.count({c.r, c.g, c.b}) == 1; };
    // Letter A in team row 0, colour 0, slot 0 (cell at 3, 21): ink at the top of the A.
    EXPECT_EQ(at(s, 5, 23), playcolour(3));
    EXPECT_TRUE(isnoise(at(s, 4, 23)));
    // Letter B in team row 1, colour 1, slot 0 (cell at 29, 34).
    EXPECT_EQ(at(s, 30, 36), playcolour(3));
    // The empty place next to A is noise only.
    for (int y = 21; y < 31; ++y)
        for (int x = 9; x < 14; ++x) EXPECT_TRUE(isnoise(at(s, x, y))) << x << "," << y;
    // Z, last of the key panel's letters, in its cell at 152, 188: its top bar.
    for (int x = 153; x <= 155; ++x) EXPECT_EQ(at(s, x, 190), playcolour(3));
    // The colour band starts in the bright half of colour 0's ramp.
    bool inramp = false;
    for (int j = 80; j < 96; ++j) inramp = inramp || at(s, 1, 5) == playcolour(j);
    EXPECT_TRUE(inramp);
    // The preview of map 0.
    EXPECT_EQ(at(s, 159 + 2 * (10 + 5), 99 + 2 * (5 + 5)), shown(40, 160, 40));
}

int countramp(const std::vector<Rgb>& shot, int colour) {
    std::set<std::tuple<int, int, int>> ramp;
    for (int j = 64 + 32 * colour; j < 96 + 32 * colour; ++j) {
        const Rgb c = playcolour(j);
        ramp.insert({c.r, c.g, c.b});
    }
    int n = 0;
    for (Rgb c : shot) n += static_cast<int>(ramp.count({c.r, c.g, c.b}));
    return n;
}

TEST_F(Session, BattlesStartAreSteeredAndEndWithEnterThenEscape) {
    auto session = [](const char* steering) {
        return std::string("shot menu1\nkey Enter\nframes 40\nshot battle1\n") + steering +
               "shot battle2\nkey Enter\nshot menu2\nkey Enter\nframes 20\nkey Escape\n";
    };
    const std::string steered = session("down Up\ndown w\nframes 15\nup Up\nup w\n");
    const auto before = g.read("zrset.dat");
    const RunResult r = g.run(steered);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, FAREWELL);
    EXPECT_EQ(g.read("zrset.dat"), before);

    const auto menu1 = g.shot("menu1"), battle1 = g.shot("battle1"), battle2 = g.shot("battle2");
    EXPECT_GT(countramp(battle1, 0), 0) << "colour 0's men";
    EXPECT_GT(countramp(battle1, 1), 0) << "colour 1's men";
    EXPECT_EQ(g.shot("menu2"), menu1) << "the menu comes back as it was left";

    // The same script gives the same pictures; without the steering keys, another battle.
    ASSERT_EQ(g.run(steered).status, 0);
    EXPECT_EQ(g.shot("battle2"), battle2);
    g.settings(twoplayers());
    ASSERT_EQ(g.run(session("frames 15\n")).status, 0);
    EXPECT_EQ(g.shot("battle1"), battle1);
    EXPECT_NE(g.shot("battle2"), battle2);
}

}  // namespace
}  // namespace zr::e2e
