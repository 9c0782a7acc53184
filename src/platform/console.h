// Codes of the blocking console read: the characters the menus act on, the scan codes that follow
// a 0 for keys that type no character, and which keys give which.
#pragma once

#include <cstdint>

namespace zr {

constexpr int KEYBACKSPACE = 8;
constexpr int KEYTAB = 9;      // leave the panel, on to the next one
constexpr int KEYENTER = 13;   // leave the menu to play
constexpr int KEYESCAPE = 27;  // leave the menu to quit
constexpr int KEYSPACE = 32;   // the panel's action

constexpr int SCANUP = 72;
constexpr int SCANLEFT = 75;
constexpr int SCANRIGHT = 77;
constexpr int SCANDOWN = 80;

// The codes a key that types no character gives, from its set-1 make code and whether it comes
// with the E0h prefix: one code (Backspace, Tab, Enter, Escape), or 0 and then a scan code (the
// function keys, the grey cursor keys, and the keypad's while Num Lock is off). Returns how many
// were written to `out`; 0 for a key that types a character or nothing.
int nontypingcodes(uint8_t code, bool extended, bool numlock, int out[2]);

}  // namespace zr
