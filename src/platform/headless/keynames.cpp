/*
 * Turns key names from a script into set-1 codes, and key strokes into what a program reads from
 * them. One table of typed characters serves both directions: parsing searches it for the code of
 * a letter or digit, and the console side indexes it by code. A parsed key then becomes either raw
 * make and break bytes or console codes. Nothing is remembered between calls, so the caller says
 * whether a Shift is held.
 */
#include "platform/headless/keynames.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/console.h"

namespace zr {

namespace {

constexpr int NOSTROKE = -1;  // types no character

// The character each set-1 code types on a US layout, without and with Shift; the keys that type
// no character (the console's own codes, or none at all) and codes beyond the table type none.
struct Typed {
    int plain, shifted;
};
constexpr int N = NOSTROKE;
// clang-format off
constexpr Typed TYPED[89] = {
    /*  0 */ {N, N}, {N, N}, {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', '%'},
    /*  7 */ {'6', '^'}, {'7', '&'}, {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'}, {'=', '+'},
    /* 14 */ {N, N}, {N, N}, {'q', 'Q'}, {'w', 'W'}, {'e', 'E'}, {'r', 'R'}, {'t', 'T'},
    /* 21 */ {'y', 'Y'}, {'u', 'U'}, {'i', 'I'}, {'o', 'O'}, {'p', 'P'}, {'[', '{'}, {']', '}'},
    /* 28 */ {N, N}, {N, N}, {'a', 'A'}, {'s', 'S'}, {'d', 'D'}, {'f', 'F'}, {'g', 'G'},
    /* 35 */ {'h', 'H'}, {'j', 'J'}, {'k', 'K'}, {'l', 'L'}, {';', ':'}, {'\'', '"'}, {'`', '~'},
    /* 42 */ {N, N}, {'\\', '|'}, {'z', 'Z'}, {'x', 'X'}, {'c', 'C'}, {'v', 'V'}, {'b', 'B'},
    /* 49 */ {'n', 'N'}, {'m', 'M'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {N, N}, {'*', '*'},
    /* 56 */ {N, N}, {' ', ' '}, {N, N}, {N, N}, {N, N}, {N, N}, {N, N},
    /* 63 */ {N, N}, {N, N}, {N, N}, {N, N}, {N, N}, {N, N}, {N, N},
    /* 70 */ {N, N}, {N, N}, {N, N}, {N, N}, {'-', '-'}, {N, N}, {N, N},
    /* 77 */ {N, N}, {'+', '+'}, {N, N}, {N, N}, {N, N}, {N, N}, {N, N},
    /* 84 */ {N, N}, {N, N}, {N, N}, {N, N}, {N, N},
};
// clang-format on

struct Named {
    const char* name;
    uint8_t scan;
    bool extended;
};
// The names stand in lower case because parsekeyname lowers its input before comparing. An arrow
// has the same number as a keypad key, and only the extended flag tells them apart.
constexpr Named NAMED[] = {
    {"escape", 1, false},  {"enter", 28, false},  {"tab", 15, false},   {"space", 57, false},
    {"up", 72, true},      {"down", 80, true},    {"left", 75, true},   {"right", 77, true},
    {"lshift", 42, false}, {"rshift", 54, false}, {"lctrl", 29, false}, {"lalt", 56, false},
    {"f1", 59, false},     {"f2", 60, false},     {"f3", 61, false},    {"f4", 62, false},
    {"f5", 63, false},     {"f6", 64, false},     {"f7", 65, false},    {"f8", 66, false},
    {"f9", 67, false},     {"f10", 68, false},    {"f11", 87, false},   {"f12", 88, false},
};

// Searches the unshifted column upwards, so the lowest code wins where a character stands twice:
// '-' gives 12, not 74. A capital or a shifted symbol finds nothing.
std::optional<uint8_t> scanofchar(char c) {
    for (int code = 1; code < 89; ++code) {
        if (TYPED[code].plain == c) return static_cast<uint8_t>(code);
    }
    return std::nullopt;
}

std::string lower(const std::string& s) {
    std::string out = s;
    // The lambda takes an unsigned char because tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<ParsedKeyName> parsekeyname(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        // The lookups here and below are dereferenced unchecked, which holds only while the
        // table's plain column has every letter and digit. 'A' looks up 'a' and gives code 30 with
        // withShift set.
        if (c >= 'a' && c <= 'z') return ParsedKeyName{{*scanofchar(c), false}, false};
        if (c >= 'A' && c <= 'Z') {
            return ParsedKeyName{{*scanofchar(static_cast<char>(c - 'A' + 'a')), false}, true};
        }
        if (c >= '0' && c <= '9') return ParsedKeyName{{*scanofchar(c), false}, false};
        return std::nullopt;
    }
    const std::string low = lower(name);
    if (low.rfind("scan:", 0) == 0) {
        const char* first = name.data() + 5;
        const char* last = name.data() + name.size();
        int code = 0;
        const auto [end, err] = std::from_chars(first, last, code);
        // 'scan:' alone fails to parse, 'scan:12x' stops before the end, and 'scan:-3' parses but
        // is below 1. The ceiling is 127 because scanbytes uses bit 7 to mark a release.
        if (err != std::errc() || end != last || first == last || code < 1 || code > 127) {
            return std::nullopt;
        }
        return ParsedKeyName{{static_cast<uint8_t>(code), false}, false};
    }
    for (const Named& n : NAMED) {
        if (low == n.name) return ParsedKeyName{{n.scan, n.extended}, false};
    }
    return std::nullopt;
}

std::vector<int> consolecodes(ScriptKey key, bool shiftHeld) {
    // The keypad moves: the scripts' keyboard has Num Lock off.
    int codes[2];
    const int n = nontypingcodes(key.scan, key.extended, false, codes);
    if (n > 0) return std::vector<int>(codes, codes + n);
    // The bound must be tested before the table is indexed. An extended key types nothing here
    // even where its number has a character, as 53 has '/'.
    if (key.extended || key.scan >= 89) return {};
    const int code = shiftHeld ? TYPED[key.scan].shifted : TYPED[key.scan].plain;
    if (code == NOSTROKE) return {};
    return {code};
}

std::vector<uint8_t> scanbytes(ScriptKey key, bool down) {
    // A release is the make code with bit 7 set: 30 goes down as 0x1E and up as 0x9E. Up arrow
    // released gives 0xE0, 0xC8.
    const uint8_t code = down ? key.scan : static_cast<uint8_t>(key.scan | 0x80);
    if (key.extended) return {0xE0, code};
    return {code};
}

}  // namespace zr
