// Codes of the console key read that the panels act on: characters, and the scan codes that
// follow a 0 for the arrow keys.
#pragma once

namespace zr {

constexpr int KEYTAB = 9;      // leave the panel, on to the next one
constexpr int KEYENTER = 13;   // leave the menu to play
constexpr int KEYESCAPE = 27;  // leave the menu to quit
constexpr int KEYSPACE = 32;   // the panel's action

constexpr int SCANUP = 72;
constexpr int SCANLEFT = 75;
constexpr int SCANRIGHT = 77;
constexpr int SCANDOWN = 80;

// Cursor number 1..26 of a letter typed in either case, else 0.
constexpr int cursorletter(int code) {
    if (code >= 'A' && code <= 'Z') return code - 64;
    if (code >= 'a' && code <= 'z') return code - 96;
    return 0;
}

}  // namespace zr
