// Whole games with scripted pads: the key panel stores a pad's codes, and in a battle a pad steers
// its cursor exactly as keys do, square for square (the battle's pictures are compared byte for
// byte with those of a run on the keyboard).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/theprog.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/pads.h"
#include "walledgame.h"

namespace zr {
namespace {

using test::Bytes;
using test::readbytes;
using test::writebytes;

// Cursor A (team row 0, colour 0) on `a`'s five codes, B (row 1, colour 1) on W, S, A, D; map 0.
// The file keeps a cursor's keys in the order up, down, left, right, fifth.
Bytes settings(const uint8_t (&a)[5]) {
    Bytes s(276, 0);
    s[0] = 1;
    s[24 + 4] = 2;
    const uint8_t b[5] = {17, 31, 30, 32, 42};
    for (int k = 0; k < 5; ++k) {
        s[144 + k] = a[k];
        s[149 + k] = b[k];
    }
    return s;
}
constexpr uint8_t ARROWS[5] = {72, 80, 75, 77, 54};  // and right Shift
constexpr uint8_t PAD0[5] = {0x62, 0x64, 0x65, 0x63, 0x66};

// A keyboard script with the same time line and no steering: keys held are never pressed, a tap
// is a tick; Enter still starts the battle.
std::string withoutsteering(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("down ", 0) == 0 || line.rfind("up ", 0) == 0) continue;
        if (line.rfind("key ", 0) == 0 && line != "key Enter") line = "frames 1";
        out += line + "\n";
    }
    return out;
}

// A 40 x 30 walled map and the backdrop.
class PadGame : public test::WalledGame {
protected:
    PadGame() : WalledGame(40, 30) {}

    // Runs the game on `script` with these settings; the game's status.
    int run(const Bytes& set, const std::string& script) {
        writebytes("zrset.dat", set);
        const ScriptParse p = parsescript(script);
        EXPECT_EQ(p.error, "");
        HeadlessPlatform hp(p.steps, 11, dir_.string());
        setPlatform(&hp);
        ::testing::internal::CaptureStdout();
        const int status = zrmain();
        ::testing::internal::GetCapturedStdout();
        setPlatform(nullptr);
        return status;
    }
};

TEST(PadScript, PadCommandsAreStepsOnTheTimeLineAndMistakesNameTheirLine) {
    const ScriptParse p = parsescript("plug 1\npadtap 0 a   # fire\nstick 2 5 -5\nkey a\n");
    ASSERT_EQ(p.error, "");
    std::vector<ScriptStep::Kind> kinds;
    for (const ScriptStep& step : p.steps) kinds.push_back(step.kind);
    using K = ScriptStep::Kind;
    EXPECT_EQ(kinds,
              (std::vector<K>{K::Pad, K::Pad, K::Tick, K::Pad, K::Pad, K::Down, K::Tick, K::Up}));
    EXPECT_EQ(p.steps[1].pad.kind, PadCommand::Down);
    EXPECT_EQ(p.steps[3].pad.kind, PadCommand::Up);
    EXPECT_EQ(p.steps[4].pad.y, -5);
    EXPECT_EQ(parsescript("key a\npad 0 jump down\n").error, "line 2: unknown button 'jump'");
    EXPECT_EQ(parsescript("stick 0 1\n").error, "line 1: 'stick' takes the form 'stick N X Y'");
    EXPECT_EQ(parsescript("padtap 0 a b c d e\n").error,
              "line 1: 'padtap' takes the form 'padtap N BUTTON'");
}

TEST_F(PadGame, KeyPanelReachedWithAPadStoresThePadsCodes) {
    // Tab three times (B) to the key panel, Space (A) to ask for cursor A's keys, then the cross
    // on pad 2 in the panel's order: up, right, down, left, fire.
    const std::string script =
        "padtap 2 b\npadtap 2 b\npadtap 2 b\npadtap 2 a\n"
        "padtap 2 dpup\npadtap 2 dpright\npadtap 2 dpdown\npadtap 2 dpleft\npadtap 2 a\n"
        "key Escape\n";
    ASSERT_EQ(run(settings(ARROWS), script), 0);
    const Bytes got = readbytes("zrset.dat");
    ASSERT_EQ(got.size(), 276u);
    const Bytes want = {padcode(2, PADUP), padcode(2, PADDOWN), padcode(2, PADLEFT),
                        padcode(2, PADRIGHT), padcode(2, PADFIRE)};
    EXPECT_EQ(Bytes(got.begin() + 144, got.begin() + 149), want);
    const Bytes before = settings(ARROWS);
    EXPECT_EQ(Bytes(got.begin() + 149, got.end()), Bytes(before.begin() + 149, before.end()))
        << "only cursor A's keys changed";
}

TEST_F(PadGame, APadSteersItsCursorExactlyAsKeysDo) {
    struct Case {
        const char* what;
        const char* pads;  // cursor A on pad 0
        const char* keys;  // cursor A on the arrows and right Shift
    };
    // Each starts the battle (Start types Enter), plays it and takes a picture.
    const Case cases[] = {
        {"d-pad, fire, and a tap between frames",
         "padtap 0 start\nframes 10\npad 0 dpup down\nframes 25\npad 0 dpright down\nframes 10\n"
         "pad 0 dpup up\npad 0 dpright up\npadtap 0 a\npadtap 0 dpleft\nframes 20\nshot battle\n",
         "key Enter\nframes 10\ndown Up\nframes 25\ndown Right\nframes 10\n"
         "up Up\nup Right\nkey RShift\nkey Left\nframes 20\nshot battle\n"},
        {"stick straight and diagonal",
         "padtap 0 start\nframes 10\nstick 0 0 -30000\nframes 20\nstick 0 -25000 25000\n"
         "frames 20\nstick 0 2000 -3000\nframes 10\nshot battle\n",
         "key Enter\nframes 10\ndown Up\nframes 20\nup Up\ndown Down\ndown Left\n"
         "frames 20\nup Down\nup Left\nframes 10\nshot battle\n"},
        {"unplugged while held, plugged again",
         "padtap 0 start\nframes 10\npad 0 dpdown down\nframes 15\nunplug 0\nframes 15\n"
         "plug 0\npad 0 dpright down\nframes 15\nshot battle\n",
         "key Enter\nframes 10\ndown Down\nframes 15\nup Down\nframes 15\n"
         "down Right\nframes 15\nshot battle\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(settings(PAD0), c.pads), 0);
        const Bytes withpads = readbytes("battle.png");
        ASSERT_EQ(run(settings(ARROWS), c.keys), 0);
        const Bytes withkeys = readbytes("battle.png");
        ASSERT_FALSE(withpads.empty());
        EXPECT_TRUE(withpads == withkeys) << "the battles differ";
        // The same battle with nobody steering looks otherwise: the inputs did something.
        ASSERT_EQ(run(settings(ARROWS), withoutsteering(c.keys)), 0);
        EXPECT_FALSE(readbytes("battle.png") == withkeys) << "the steering changed nothing";
    }
}

}  // namespace
}  // namespace zr
