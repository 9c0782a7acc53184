#include "platform/console.h"

namespace zr {

int nontypingcodes(uint8_t code, bool extended, bool numlock, int out[2]) {
    auto one = [&](int c) {
        out[0] = c;
        return 1;
    };
    auto two = [&](int c) {
        out[0] = 0;
        out[1] = c;
        return 2;
    };
    switch (code) {
        case 0x01:
            return one(KEYESCAPE);
        case 0x0E:
            return extended ? 0 : one(KEYBACKSPACE);
        case 0x0F:
            return extended ? 0 : one(KEYTAB);
        case 0x1C:  // Enter, and the keypad's Enter
            return one(KEYENTER);
        case 0x57:  // F11 and F12 have codes of their own
            return extended ? 0 : two(133);
        case 0x58:
            return extended ? 0 : two(134);
        default:
            break;
    }
    if (code >= 0x3B && code <= 0x44) return extended ? 0 : two(code);  // F1..F10
    // Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del: grey keys always, the keypad's
    // only while Num Lock is off (else they type digits). Keypad 5, - and + are not among them.
    const bool cursorkey =
        code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4C && code != 0x4E;
    if (cursorkey && (extended || !numlock)) return two(code);
    return 0;
}

}  // namespace zr
