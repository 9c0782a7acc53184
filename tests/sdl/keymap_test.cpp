#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zr {
namespace {

std::vector<int> bytes(SDL_Scancode sc, bool down) {
    uint8_t out[6];
    int n = set1bytes(sc, down, out);
    return std::vector<int>(out, out + n);
}

TEST(Set1Bytes, MakeAndBreakOfKnownKeys) {
    struct Case {
        SDL_Scancode sc;
        std::vector<int> make, brk;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
        {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
        {SDL_SCANCODE_A, {0x1E}, {0x9E}},
        {SDL_SCANCODE_Q, {0x10}, {0x90}},
        {SDL_SCANCODE_M, {0x32}, {0xB2}},
        {SDL_SCANCODE_0, {0x0B}, {0x8B}},
        {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
        {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
        {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
        {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
        {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
        {SDL_SCANCODE_F10, {0x44}, {0xC4}},
        {SDL_SCANCODE_F11, {0x57}, {0xD7}},
        {SDL_SCANCODE_F12, {0x58}, {0xD8}},
        {SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
        {SDL_SCANCODE_KP_PERIOD, {0x53}, {0xD3}},
        {SDL_SCANCODE_NONUSBACKSLASH, {0x56}, {0xD6}},
        // The grey keys send E0h first and then the code of their keypad twin.
        {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
        {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
        {SDL_SCANCODE_RIGHT, {0xE0, 0x4D}, {0xE0, 0xCD}},
        {SDL_SCANCODE_DOWN, {0xE0, 0x50}, {0xE0, 0xD0}},
        {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
        {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
        {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
        {SDL_SCANCODE_PRINTSCREEN, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
        {SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
        // Keys the PC keyboard does not have are not sent at all.
        {SDL_SCANCODE_F20, {}, {}},
        {SDL_SCANCODE_UNKNOWN, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes(c.sc, true), c.make) << "scancode " << static_cast<int>(c.sc);
        EXPECT_EQ(bytes(c.sc, false), c.brk) << "scancode " << static_cast<int>(c.sc);
    }
}

// Every key of the table has a make code below 80h, and no two physical keys share a code
// except the one key that SDL names twice (backslash on the short and the tall Enter layouts).
TEST(Set1Bytes, TableIsOneToOne) {
    std::map<std::pair<int, bool>, SDL_Scancode> seen;
    int keys = 0;
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        auto sc = static_cast<SDL_Scancode>(i);
        Set1Key k = set1key(sc);
        if (k.code == 0) continue;
        ++keys;
        EXPECT_LT(k.code, 0x80) << "scancode " << static_cast<int>(sc);
        auto [it, fresh] = seen.emplace(std::make_pair(int{k.code}, k.extended), sc);
        if (!fresh) {
            EXPECT_TRUE(it->second == SDL_SCANCODE_BACKSLASH && sc == SDL_SCANCODE_NONUSHASH)
                << "scancode " << static_cast<int>(it->second) << " and "
                << "scancode " << static_cast<int>(sc);
        }
    }
    // The 104 keys of a full PC keyboard, less Print Screen and Pause which have sequences of
    // their own, plus the 102nd key.
    EXPECT_GE(keys, 103);
}

TEST(ConsoleCodes, KeysThatTypeNoCharacter) {
    struct Case {
        SDL_Scancode sc;
        bool numlock;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {SDL_SCANCODE_TAB, false, {9}},       {SDL_SCANCODE_RETURN, false, {13}},
        {SDL_SCANCODE_KP_ENTER, true, {13}},  {SDL_SCANCODE_ESCAPE, false, {27}},
        {SDL_SCANCODE_BACKSPACE, false, {8}}, {SDL_SCANCODE_UP, false, {0, 72}},
        {SDL_SCANCODE_DOWN, true, {0, 80}},   {SDL_SCANCODE_LEFT, false, {0, 75}},
        {SDL_SCANCODE_RIGHT, false, {0, 77}}, {SDL_SCANCODE_F1, false, {0, 59}},
        {SDL_SCANCODE_F11, false, {0, 133}},  {SDL_SCANCODE_DELETE, false, {0, 83}},
        {SDL_SCANCODE_KP_8, false, {0, 72}},  // the keypad moves while Num Lock is off
        {SDL_SCANCODE_KP_8, true, {}},        // and types its digit, as text, while it is on
        {SDL_SCANCODE_A, false, {}},          // characters come as text, in the player's layout
        {SDL_SCANCODE_SPACE, false, {}},      {SDL_SCANCODE_LSHIFT, false, {}},
    };
    for (const Case& c : cases) {
        int out[2];
        int n = consolecodes(c.sc, c.numlock, out);
        EXPECT_EQ(std::vector<int>(out, out + n), c.codes) << "scancode " << static_cast<int>(c.sc);
    }
}

}  // namespace
}  // namespace zr
