#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/console.h"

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

// What the window queues for the console read when a key goes down outside scan mode: the codes
// of its set-1 key, if it types no character. Every other key comes as text, in the player's
// layout.
std::vector<int> windowcodes(SDL_Scancode sc, bool numlock) {
    const Set1Key k = set1key(sc);
    int out[2];
    const int n = nontypingcodes(k.code, k.extended, numlock, out);
    return std::vector<int>(out, out + n);
}

// Every key of SDL, with Num Lock off and on, gives the console codes it gave when the window
// kept a table of its own: one code for Backspace, Tab, Enter and Escape, 0 and a scan code for
// the function keys and the grey keys, and for the keypad's keys only while Num Lock is off
// (while it is on they type digits, as text); nothing for any other key.
TEST(ConsoleCodes, KeysThatTypeNoCharacterGiveTheWindowsCodesOfBefore) {
    struct Entry {
        SDL_Scancode sc;
        std::vector<int> codes;
        bool keypad;  // moves only while Num Lock is off
    };
    const Entry table[] = {
        {SDL_SCANCODE_BACKSPACE, {8}, false},    {SDL_SCANCODE_TAB, {9}, false},
        {SDL_SCANCODE_RETURN, {13}, false},      {SDL_SCANCODE_KP_ENTER, {13}, false},
        {SDL_SCANCODE_ESCAPE, {27}, false},      {SDL_SCANCODE_F1, {0, 59}, false},
        {SDL_SCANCODE_F2, {0, 60}, false},       {SDL_SCANCODE_F3, {0, 61}, false},
        {SDL_SCANCODE_F4, {0, 62}, false},       {SDL_SCANCODE_F5, {0, 63}, false},
        {SDL_SCANCODE_F6, {0, 64}, false},       {SDL_SCANCODE_F7, {0, 65}, false},
        {SDL_SCANCODE_F8, {0, 66}, false},       {SDL_SCANCODE_F9, {0, 67}, false},
        {SDL_SCANCODE_F10, {0, 68}, false},      {SDL_SCANCODE_F11, {0, 133}, false},
        {SDL_SCANCODE_F12, {0, 134}, false},     {SDL_SCANCODE_HOME, {0, 71}, false},
        {SDL_SCANCODE_UP, {0, 72}, false},       {SDL_SCANCODE_PAGEUP, {0, 73}, false},
        {SDL_SCANCODE_LEFT, {0, 75}, false},     {SDL_SCANCODE_RIGHT, {0, 77}, false},
        {SDL_SCANCODE_END, {0, 79}, false},      {SDL_SCANCODE_DOWN, {0, 80}, false},
        {SDL_SCANCODE_PAGEDOWN, {0, 81}, false}, {SDL_SCANCODE_INSERT, {0, 82}, false},
        {SDL_SCANCODE_DELETE, {0, 83}, false},   {SDL_SCANCODE_KP_7, {0, 71}, true},
        {SDL_SCANCODE_KP_8, {0, 72}, true},      {SDL_SCANCODE_KP_9, {0, 73}, true},
        {SDL_SCANCODE_KP_4, {0, 75}, true},      {SDL_SCANCODE_KP_6, {0, 77}, true},
        {SDL_SCANCODE_KP_1, {0, 79}, true},      {SDL_SCANCODE_KP_2, {0, 80}, true},
        {SDL_SCANCODE_KP_3, {0, 81}, true},      {SDL_SCANCODE_KP_0, {0, 82}, true},
        {SDL_SCANCODE_KP_PERIOD, {0, 83}, true},
    };
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        const auto sc = static_cast<SDL_Scancode>(i);
        for (bool numlock : {false, true}) {
            std::vector<int> expected;
            for (const Entry& e : table)
                if (e.sc == sc && !(e.keypad && numlock)) expected = e.codes;
            EXPECT_EQ(windowcodes(sc, numlock), expected)
                << "scancode " << i << (numlock ? ", Num Lock on" : ", Num Lock off");
        }
    }
}

}  // namespace
}  // namespace zr
