#include "keyboard/keys.h"

#include <cstring>

#include "platform/platform.h"

namespace zr {

uint8_t TABIS[128];
uint8_t TABHASBEEN[128];

namespace {
// Entering twice would hand the platform our handler as the one to restore; the flag keeps a
// stray second entry from doing anything at all.
bool inscanmode = false;
}  // namespace

void DEPOTEINT09H(uint8_t b) {
    // Prefix and status bytes are recorded like any other code: a break byte clears, a make
    // byte sets both flags.
    if (b >= 0x80) {
        TABIS[b - 0x80] = 0;
    } else {
        TABIS[b] = 1;
        TABHASBEEN[b] = 1;
    }
}

void runscanmode() {
    if (inscanmode) return;
    // Cleared before the handler is in place, so no byte of the new period is wiped out.
    std::memset(TABIS, 0, sizeof TABIS);
    std::memset(TABHASBEEN, 0, sizeof TABHASBEEN);
    platform().enterScanMode(&DEPOTEINT09H);
    inscanmode = true;
}

void leavescanmode() {
    if (!inscanmode) return;
    // The tables keep their values: the menus may still look at the last state.
    platform().leaveScanMode();
    inscanmode = false;
}

// A code outside the tables (only a damaged key setting can give one) reads as a key never down.
uint8_t iskey(int16_t k) { return (k >= 0 && k < 128) ? TABIS[k] : 0; }
uint8_t hasbeenkey(int16_t k) { return (k >= 0 && k < 128) ? TABHASBEEN[k] : 0; }

void resetkeys() {
    // A copy, not a clear: a key held down counts as pressed in the new period too.
    std::memcpy(TABHASBEEN, TABIS, sizeof TABHASBEEN);
}

}  // namespace zr
