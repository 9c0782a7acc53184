// The pads unit: stick directions, the keys and strokes a pad gives in scan mode and in the menus,
// places kept by identity across unplugging, and the pad commands of the scripts.
#include "platform/pads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/status.h"

namespace zr {
namespace {

constexpr uint8_t U = 1 << PADUP, R = 1 << PADRIGHT, D = 1 << PADDOWN, L = 1 << PADLEFT;

TEST(Pads, StickDirectionsHaveADeadZoneAndEightEqualSectors) {
    struct Case {
        int x, y;
        uint8_t want;
    };
    const Case cases[] = {
        {0, 0, 0},
        {STICKDEADZONE, 0, 0},       // on the edge of the dead zone: still nothing
        {STICKDEADZONE + 1, 0, R},   // just past it
        {0, -STICKDEADZONE - 1, U},  // y grows downwards
        {5000, 6000, 0},             // both past 5000, yet inside the circle
        {-6000, -6000, U | L},       // outside the circle, exactly diagonal
        {-32768, 0, L},              // the extremes of both axes
        {32767, 0, R},
        {0, -32768, U},
        {0, 32767, D},
        {32767, -32768, U | R},
        {-32768, 32767, D | L},
        {30000, -12000, R},      // 21.8 degrees off the axis: straight
        {30000, -13000, U | R},  // 23.4 degrees: diagonal
        {12000, 30000, D},       // the same on the vertical axis
        {13000, 30000, D | R},
        {-30000, 12426, L},      // just inside 22.5 degrees
        {-30000, 12427, D | L},  // just past it
    };
    for (const Case& c : cases)
        EXPECT_EQ(stickdirections(c.x, c.y), c.want) << "stick at " << c.x << ", " << c.y;
}

TEST(Pads, CodesAreTwentyDistinctScanCodesAndNamed) {
    std::set<uint8_t> seen;
    for (int p = 0; p < MAXPADS; ++p)
        for (int k = 0; k < PADKEYS; ++k) {
            const uint8_t code = padcode(p, static_cast<PadKey>(k));
            EXPECT_GE(code, 1);
            EXPECT_LE(code, 127);
            // Not 60h or 61h: the keyboard's E0h and E1h prefixes read as their break bytes.
            EXPECT_NE(code, 0x60);
            EXPECT_NE(code, 0x61);
            seen.insert(code);
            const auto back = padofcode(code);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->pad, p);
            EXPECT_EQ(back->key, k);
        }
    EXPECT_EQ(seen.size(), size_t{MAXPADS * PADKEYS});
    EXPECT_FALSE(padofcode(0));
}

TEST(Pads, ACursorsControlsAreNamedPadByPadAndKeyByKey) {
    // One cursor on pad 2 but for its centre, which is Space.
    StatusCursor c;
    const uint8_t keys[STATUSCONTROLS] = {padcode(1, PADUP), padcode(1, PADRIGHT),
                                          padcode(1, PADDOWN), padcode(3, PADLEFT), 0x39};
    std::copy(std::begin(keys), std::end(keys), c.keys);
    const char* names[STATUSCONTROLS];
    controlnames(c, names);
    EXPECT_STREQ(names[0], "Pad2Up");
    EXPECT_STREQ(names[1], "Pad2Right");
    EXPECT_STREQ(names[2], "Pad2Down");
    EXPECT_STREQ(names[3], "Pad4Left");
    EXPECT_STREQ(names[4], "Space");
    EXPECT_STREQ(padcontrolname(padcode(0, PADFIRE)), "Pad1A");
    EXPECT_EQ(padcontrolname(0x48), nullptr);  // the up arrow is the keyboard's
}

// Records what a pad hands on, in scan mode or in the menus.
struct Recorder : PadSink {
    bool scanning = true;
    std::vector<uint8_t> bytes;
    std::vector<int> strokes;
    bool padscanning() const override { return scanning; }
    void padscan(uint8_t b) override { bytes.push_back(b); }
    void padstroke(int c) override { strokes.push_back(c); }
};

uint8_t make(int pad, PadKey k) { return padcode(pad, k); }
uint8_t brk(int pad, PadKey k) { return static_cast<uint8_t>(padcode(pad, k) | 0x80); }

TEST(Pads, InScanModeDpadStickAndFireAreKeysGoingDownAndUp) {
    Pads pads;
    Recorder r;
    ASSERT_TRUE(pads.plugat(1, "p"));
    pads.button(1, PadButton::DpUp, true, r);
    pads.stick(1, 0, -30000, r);  // the stick joins the d-pad: up stays down, no second make
    pads.button(1, PadButton::DpUp, false, r);
    pads.stick(1, 30000, -30000, r);  // up and right
    pads.button(1, PadButton::A, true, r);
    pads.button(1, PadButton::A, true, r);      // a repeated report of the same state: nothing
    pads.button(1, PadButton::Start, true, r);  // not one of the five keys: nothing
    pads.stick(1, 0, 0, r);
    pads.button(1, PadButton::A, false, r);
    pads.button(1, PadButton::DpLeft, true, r);
    pads.unplug(1, r);                           // what was held goes up
    pads.button(1, PadButton::DpDown, true, r);  // unplugged: nothing
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{make(1, PADUP), make(1, PADRIGHT), make(1, PADFIRE),
                                             brk(1, PADUP), brk(1, PADRIGHT), brk(1, PADFIRE),
                                             make(1, PADLEFT), brk(1, PADLEFT)}));
    EXPECT_TRUE(r.strokes.empty());
    EXPECT_FALSE(pads.plugged(1));
}

TEST(Pads, InTheMenusAPadTypesArrowsSpaceTabAndEnter) {
    Pads pads;
    Recorder r;
    r.scanning = false;
    pads.plugat(0, "p");
    pads.button(0, PadButton::DpRight, true, r);
    pads.button(0, PadButton::DpRight, false, r);
    pads.stick(0, 0, 32767, r);
    pads.stick(0, 0, 30000, r);       // still down: no second stroke while it is held
    pads.stick(0, -30000, 30000, r);  // left joins down
    pads.stick(0, 0, 0, r);
    for (PadButton b : {PadButton::A, PadButton::B, PadButton::Start, PadButton::RightShoulder,
                        PadButton::Y, PadButton::Guide}) {
        pads.button(0, b, true, r);
        pads.button(0, b, false, r);
    }
    EXPECT_EQ(r.strokes, (std::vector<int>{0, SCANRIGHT, 0, SCANDOWN, 0, SCANLEFT, KEYSPACE, KEYTAB,
                                           KEYENTER, KEYTAB}));
    EXPECT_TRUE(r.bytes.empty());

    // A direction held from the menus into scan mode goes up there as a break byte only.
    pads.button(0, PadButton::DpUp, true, r);
    r.scanning = true;
    pads.button(0, PadButton::DpUp, false, r);
    EXPECT_EQ(r.bytes, std::vector<uint8_t>{brk(0, PADUP)});
}

TEST(Pads, APadComesBackToItsPlace) {
    Pads pads;
    Recorder r;
    EXPECT_EQ(pads.plug("red"), 0);
    EXPECT_EQ(pads.plug("blue"), 1);
    pads.unplug(0, r);
    pads.unplug(1, r);
    EXPECT_EQ(pads.plug("blue"), 1);   // its own place, though 0 is free
    EXPECT_EQ(pads.plug("green"), 2);  // a place nobody had before red's
    EXPECT_EQ(pads.plug("red"), 0);
    EXPECT_EQ(pads.plug("black"), 3);
    EXPECT_EQ(pads.plug("white"), -1);  // all four taken
    pads.unplug(2, r);
    EXPECT_EQ(pads.plug("white"), 2);  // no place is new any more: the first free one
    pads.unplug(2, r);
    EXPECT_EQ(pads.plug("green"), 2);

    // Two pads of one model without serial numbers share an identity: each takes a free place
    // of that identity.
    Pads twins;
    EXPECT_EQ(twins.plug("same"), 0);
    EXPECT_EQ(twins.plug("same"), 1);
    twins.unplug(0, r);
    EXPECT_EQ(twins.plug("same"), 0);
    EXPECT_FALSE(twins.plugat(4, "x"));
    EXPECT_FALSE(twins.plugat(-1, "x"));
}

TEST(Pads, ScriptCommandsAreParsedAndMistakesSaid) {
    struct Case {
        std::vector<std::string> words;
        const char* error;  // "" when the command is good
    };
    const Case cases[] = {
        {{"plug", "0"}, ""},
        {{"unplug", "3"}, ""},
        {{"pad", "2", "dpleft", "down"}, ""},
        {{"pad", "2", "start", "up"}, ""},
        {{"padtap", "1", "a"}, ""},
        {{"stick", "0", "-32768", "32767"}, ""},
        {{"plug", "4"}, "a pad is 0..3"},
        {{"plug", "-1"}, "a pad is 0..3"},
        {{"plug"}, "'plug' takes the form 'plug N'"},
        {{"unplug", "1", "2"}, "'unplug' takes the form 'unplug N'"},
        {{"pad", "0", "dpup"}, "'pad' takes the form 'pad N BUTTON down|up'"},
        {{"pad", "0", "jump", "down"}, "unknown button 'jump'"},
        {{"pad", "0", "a", "held"}, "a button goes 'down' or 'up'"},
        {{"padtap", "0", "a", "b"}, "'padtap' takes the form 'padtap N BUTTON'"},
        {{"stick", "0", "32768", "0"}, "a stick position is -32768..32767"},
        {{"stick", "0", "0", "1x"}, "a stick position is -32768..32767"},
        {{"stick", "x", "0", "0"}, "a pad is 0..3"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto cmd = parsepadcommand(c.words, &error);
        EXPECT_EQ(bool(cmd), *c.error == 0) << c.words[0];
        if (*c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
    std::string error;
    const auto stick = parsepadcommand({"stick", "3", "-5", "7"}, &error);
    ASSERT_TRUE(stick);
    EXPECT_EQ(stick->kind, PadCommand::Stick);
    EXPECT_EQ(stick->pad, 3);
    EXPECT_EQ(stick->x, -5);
    EXPECT_EQ(stick->y, 7);
    const auto press = parsepadcommand({"pad", "1", "dpright", "down"}, &error);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->kind, PadCommand::Down);
    EXPECT_EQ(press->button, PadButton::DpRight);
    // Every button by its name.
    for (int b = 0; b < PADBUTTONS; ++b)
        EXPECT_EQ(parsepadbutton(padbuttonname(static_cast<PadButton>(b))),
                  static_cast<PadButton>(b));
}

TEST(Pads, ACommandOnAPadNotPluggedPlugsIt) {
    Pads pads;
    Recorder r;
    runpadcommand(pads, {PadCommand::Down, 2, PadButton::DpDown, 0, 0}, r);
    EXPECT_TRUE(pads.plugged(2));
    runpadcommand(pads, {PadCommand::Unplug, 2, PadButton::A, 0, 0}, r);
    EXPECT_FALSE(pads.plugged(2));
    runpadcommand(pads, {PadCommand::Tap, 0, PadButton::A, 0, 0}, r);
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{make(2, PADDOWN), brk(2, PADDOWN), make(0, PADFIRE),
                                             brk(0, PADFIRE)}));
}

}  // namespace
}  // namespace zr
