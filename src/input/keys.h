// The key tables filled in scan mode: which keys are down, and which have been down since the
// last frame.
#pragma once

#include <cstdint>

namespace zr {

constexpr uint8_t SCANESCAPE = 1;
constexpr uint8_t SCANENTER = 28;

struct KeyTables {
    uint8_t TABIS[128] = {};       // the key is down
    uint8_t TABHASBEEN[128] = {};  // the key has been down since the last resetkeys
    bool inscanmode = false;

    // One byte from the keyboard, make or break.
    void DEPOTEINT09H(uint8_t b);
    // A code outside the tables (only a damaged key setting can give one) reads as never down.
    uint8_t iskey(int16_t k) const { return (k >= 0 && k < 128) ? TABIS[k] : 0; }
    uint8_t hasbeenkey(int16_t k) const { return (k >= 0 && k < 128) ? TABHASBEEN[k] : 0; }
    // A copy, not a clear: a key held down counts as pressed in the new period too.
    void resetkeys();
};

// Scan mode on the platform: every key event reaches the tables until it is left.
void runscanmode(KeyTables& keys);
void leavescanmode(KeyTables& keys);

}  // namespace zr
