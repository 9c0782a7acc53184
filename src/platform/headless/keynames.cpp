#include "platform/headless/keynames.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zr {

namespace {

constexpr int NOSTROKE = -1;  // a modifier or lock: types nothing
constexpr int EXTENDED = 0;   // types 0, then its scan code

// What each set-1 code types on a US layout with Num Lock off, without and with Shift. Codes beyond
// the table belong to no key of the keyboard and type nothing.
struct Typed {
    int plain, shifted;
};
constexpr int N = NOSTROKE, E = EXTENDED;
// clang-format off
constexpr Typed TYPED[89] = {
    /*  0 */ {N, N}, {27, 27}, {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', '%'},
    /*  7 */ {'6', '^'}, {'7', '&'}, {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'}, {'=', '+'},
    /* 14 */ {8, 8}, {9, 9}, {'q', 'Q'}, {'w', 'W'}, {'e', 'E'}, {'r', 'R'}, {'t', 'T'},
    /* 21 */ {'y', 'Y'}, {'u', 'U'}, {'i', 'I'}, {'o', 'O'}, {'p', 'P'}, {'[', '{'}, {']', '}'},
    /* 28 */ {13, 13}, {N, N}, {'a', 'A'}, {'s', 'S'}, {'d', 'D'}, {'f', 'F'}, {'g', 'G'},
    /* 35 */ {'h', 'H'}, {'j', 'J'}, {'k', 'K'}, {'l', 'L'}, {';', ':'}, {'\'', '"'}, {'`', '~'},
    /* 42 */ {N, N}, {'\\', '|'}, {'z', 'Z'}, {'x', 'X'}, {'c', 'C'}, {'v', 'V'}, {'b', 'B'},
    /* 49 */ {'n', 'N'}, {'m', 'M'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {N, N}, {'*', '*'},
    /* 56 */ {N, N}, {' ', ' '}, {N, N}, {E, E}, {E, E}, {E, E}, {E, E},
    /* 63 */ {E, E}, {E, E}, {E, E}, {E, E}, {E, E}, {E, E}, {N, N},
    /* 70 */ {N, N}, {E, E}, {E, E}, {E, E}, {'-', '-'}, {E, E}, {N, N},
    /* 77 */ {E, E}, {'+', '+'}, {E, E}, {E, E}, {E, E}, {E, E}, {E, E},
    /* 84 */ {N, N}, {N, N}, {N, N}, {E, E}, {E, E},
};
// clang-format on

struct Named {
    const char* name;
    uint8_t scan;
    bool extended;
};
constexpr Named NAMED[] = {
    {"escape", 1, false},  {"enter", 28, false},  {"tab", 15, false},   {"space", 57, false},
    {"up", 72, true},      {"down", 80, true},    {"left", 75, true},   {"right", 77, true},
    {"lshift", 42, false}, {"rshift", 54, false}, {"lctrl", 29, false}, {"lalt", 56, false},
    {"f1", 59, false},     {"f2", 60, false},     {"f3", 61, false},    {"f4", 62, false},
    {"f5", 63, false},     {"f6", 64, false},     {"f7", 65, false},    {"f8", 66, false},
    {"f9", 67, false},     {"f10", 68, false},    {"f11", 87, false},   {"f12", 88, false},
};

std::optional<uint8_t> scanofchar(char c) {
    for (int code = 1; code < 89; ++code) {
        if (TYPED[code].plain == c) return static_cast<uint8_t>(code);
    }
    return std::nullopt;
}

std::string lower(const std::string& s) {
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<ParsedKeyName> parsekeyname(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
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
    if (key.scan >= 89) return {};
    const int code = shiftHeld ? TYPED[key.scan].shifted : TYPED[key.scan].plain;
    if (code == NOSTROKE) return {};
    // The keypad moves (Num Lock off); F11 and F12 have extended codes of their own.
    if (code == EXTENDED && (key.scan == 87 || key.scan == 88)) return {0, key.scan + 46};
    if (code == EXTENDED) return {0, key.scan};
    return {code};
}

std::vector<uint8_t> scanbytes(ScriptKey key, bool down) {
    const uint8_t code = down ? key.scan : static_cast<uint8_t>(key.scan | 0x80);
    if (key.extended) return {0xE0, code};
    return {code};
}

}  // namespace zr
