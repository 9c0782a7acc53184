// Keys of the headless scripts: names, set-1 codes and the console codes a key stroke gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr {

constexpr uint8_t SCANLSHIFT = 42;
constexpr uint8_t SCANRSHIFT = 54;

// One physical key: its set-1 make code, and whether the keyboard sends it with the E0h prefix
// (the grey arrows), as the SDL backend does.
struct ScriptKey {
    uint8_t scan = 0;
    bool extended = false;
};

// A script key name: `a`..`z`, `A`..`Z` (the letter with Shift held), a digit, a named key
// (Escape, Enter, Tab, Space, Up, Down, Left, Right, LShift, RShift, LCtrl, LAlt, F1..F12, the
// multi-letter names without regard to case) or `scan:N` for 1..127.
struct ParsedKeyName {
    ScriptKey key;
    bool withShift = false;  // a capital letter: typed with the left Shift held
};
std::optional<ParsedKeyName> parsekeyname(const std::string& name);

// The codes the blocking console read gets for the key going down outside scan mode: a
// character (capitals and US-layout symbols while a Shift is held), 0 then the scan code for the
// arrows, function keys and the other keys that type nothing, nothing at all for the modifiers.
std::vector<int> consolecodes(ScriptKey key, bool shiftHeld);

// The set-1 bytes of the key going down or up.
std::vector<uint8_t> scanbytes(ScriptKey key, bool down);

}  // namespace zr
