#include "input/keys.h"

#include <cstring>

#include "platform/platform.h"

namespace zr {

void KeyTables::DEPOTEINT09H(uint8_t b) {
    // Prefix and status bytes are recorded like any other code: a break byte clears, a make
    // byte sets both flags.
    if (b >= 0x80) {
        TABIS[b - 0x80] = 0;
    } else {
        TABIS[b] = 1;
        TABHASBEEN[b] = 1;
    }
}

void KeyTables::resetkeys() { std::memcpy(TABHASBEEN, TABIS, sizeof TABHASBEEN); }

void runscanmode(KeyTables& keys) {
    // Entering twice would hand the platform our handler as the one to restore; the flag keeps a
    // stray second entry from doing anything at all.
    if (keys.inscanmode) return;
    // Cleared before the handler is in place, so no byte of the new period is wiped out.
    std::memset(keys.TABIS, 0, sizeof keys.TABIS);
    std::memset(keys.TABHASBEEN, 0, sizeof keys.TABHASBEEN);
    platform().enterScanMode(ScanHandler::to<KeyTables, &KeyTables::DEPOTEINT09H>(&keys));
    keys.inscanmode = true;
}

void leavescanmode(KeyTables& keys) {
    if (!keys.inscanmode) return;
    // The tables keep their values: the menus may still look at the last state.
    platform().leaveScanMode();
    keys.inscanmode = false;
}

}  // namespace zr
