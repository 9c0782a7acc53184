#include "input/waits.h"

#include "platform/platform.h"

namespace zr {

namespace {

bool going() { return !platform().closing(); }

bool anykeydown(const KeyTables& keys) {
    for (int16_t k = 1; k < 128; k++)
        if (keys.iskey(k)) return true;
    return false;
}

// The highest code down in one pass over the table, or 0.
uint8_t highestkeydown(const KeyTables& keys) {
    uint8_t numkey = 0;
    for (int16_t k = 1; k < 128; k++)
        if (keys.iskey(k)) numkey = static_cast<uint8_t>(k);
    return numkey;
}

}  // namespace

int16_t nokey(const KeyTables& keys, int16_t k) {
    if (!keys.iskey(k)) return 1;
    // The key goes up only through the handler, which runs when the platform delivers events.
    while (keys.iskey(k) && going()) platform().idle();
    return 0;
}

int16_t noesc(const KeyTables& keys) { return nokey(keys, SCANESCAPE); }
int16_t noenter(const KeyTables& keys) { return nokey(keys, SCANENTER); }

void waitnokey(const KeyTables& keys) {
    while (anykeydown(keys) && going()) platform().idle();
}

uint8_t givekey(const KeyTables& keys) {
    waitnokey(keys);
    uint8_t numkey = 0;
    while (going() && (numkey = highestkeydown(keys)) == 0) platform().idle();
    return going() ? numkey : 0;
}

uint8_t firstkey(const KeyTables& keys) {
    waitnokey(keys);
    return givekey(keys);
}

}  // namespace zr
