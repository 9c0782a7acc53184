// What the console read gives for the keys that type no character, from their set-1 make codes.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zr {
namespace {

struct ConsoleCase {
    const char* key;
    uint8_t code;
    bool extended;
    std::vector<int> numlockoff, numlockon;
};

std::vector<int> codesof(uint8_t code, bool extended, bool numlock) {
    int out[2] = {-7, -7};
    const int n = nontypingcodes(code, extended, numlock, out);
    if (n < 0 || n > 2) return {-100 - n};
    return {out, out + n};
}

TEST(ConsoleCodes, KeysThatTypeNoCharacter) {
    const std::vector<int> none;
    std::vector<ConsoleCase> cases = {
        {"Escape", 0x01, false, {27}, {27}},
        {"Backspace", 0x0E, false, {8}, {8}},
        {"Tab", 0x0F, false, {9}, {9}},
        {"Enter", 0x1C, false, {13}, {13}},
        {"keypad Enter", 0x1C, true, {13}, {13}},
        {"F11", 0x57, false, {0, 133}, {0, 133}},
        {"F12", 0x58, false, {0, 134}, {0, 134}},
        // Keys that type a character: the console read takes them as text.
        {"A", 0x1E, false, none, none},
        {"1", 0x02, false, none, none},
        {"Space", 0x39, false, none, none},
        {"keypad *", 0x37, false, none, none},
        // The keypad's 5, - and + have no cursor movement, whatever Num Lock says.
        {"keypad 5", 0x4C, false, none, none},
        {"keypad -", 0x4A, false, none, none},
        {"keypad +", 0x4E, false, none, none},
        // Extended codes of keys that give nothing, or that no keyboard sends.
        {"right Ctrl", 0x1D, true, none, none},
        {"right Alt", 0x38, true, none, none},
        {"keypad /", 0x35, true, none, none},
        {"left Windows", 0x5B, true, none, none},
        {"E0 Backspace", 0x0E, true, none, none},
        {"E0 Tab", 0x0F, true, none, none},
        {"E0 F1", 0x3B, true, none, none},
        {"E0 F11", 0x57, true, none, none},
        {"E0 5", 0x4C, true, none, none},
        {"a break byte", 0xC8, true, none, none},
    };
    for (uint8_t f = 0; f < 10; f++)
        cases.push_back({"F1..F10", uint8_t(0x3B + f), false, {0, 59 + f}, {0, 59 + f}});
    // Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del: the grey keys move whatever Num Lock
    // says; the keypad's move only while it is off, and type their digits while it is on.
    for (uint8_t code : {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53}) {
        cases.push_back({"grey cursor key", code, true, {0, code}, {0, code}});
        cases.push_back({"keypad cursor key", code, false, {0, code}, none});
    }
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.key << " " << (c.extended ? "E0 " : "") << std::hex << int(c.code));
        EXPECT_EQ(codesof(c.code, c.extended, false), c.numlockoff) << "Num Lock off";
        EXPECT_EQ(codesof(c.code, c.extended, true), c.numlockon) << "Num Lock on";
    }
}

TEST(ConsoleCodes, TheArrowsGiveTheMenusScanCodes) {
    EXPECT_EQ(codesof(0x48, true, false), (std::vector<int>{0, SCANUP}));
    EXPECT_EQ(codesof(0x4B, true, false), (std::vector<int>{0, SCANLEFT}));
    EXPECT_EQ(codesof(0x4D, true, false), (std::vector<int>{0, SCANRIGHT}));
    EXPECT_EQ(codesof(0x50, true, false), (std::vector<int>{0, SCANDOWN}));
}

}  // namespace
}  // namespace zr
