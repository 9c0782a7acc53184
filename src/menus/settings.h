// The settings file "zrset.dat": placement, keys and map number, 276 bytes in this order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/cursors.h"

namespace zr {

struct Settings {
    WHERETABLE tabwherecursor = {};
    KEYTABLE tabkeycursor = {};
    int16_t chosentab = 0;  // the map number
};

constexpr int WHERESIZE = sizeof(WHERETABLE);          // team * 24 + colour * 4 + slot
constexpr int KEYSIZE = sizeof(KEYTABLE);              // 26 records: up, down, left, right, shift
constexpr int SETTINGSSIZE = WHERESIZE + KEYSIZE + 2;  // then the map number, little-endian
static_assert(WHERESIZE == 144 && KEYSIZE == 130 && SETTINGSSIZE == 276);

void encodesettings(const Settings& set, uint8_t (&image)[SETTINGSSIZE]);
// The first n bytes of a file (n may be short: the rest of the tables keeps what it held; bytes
// past the map number are ignored). Out-of-range values become empty places and undefined keys.
void decodesettings(const uint8_t* image, size_t n, Settings& set);

// Reads the file; false, with one line on stderr, when it cannot be opened or is no ordinary file.
bool loadset(Settings& set);
// Replaces the file whole, or leaves the old one (one line on stderr); false when it could not.
bool createset(const Settings& set);

}  // namespace zr
