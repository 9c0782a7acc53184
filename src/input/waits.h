// Waiting on the key tables in scan mode. Every wait pumps the platform's events and sleeps
// between them, and gives up as soon as the window is closed or a stop is asked for.
#pragma once

#include <cstdint>

#include "input/keys.h"

namespace zr {

// 1 when key k is up; else waits until it is released and gives 0.
int16_t nokey(const KeyTables& keys, int16_t k);
int16_t noesc(const KeyTables& keys);
int16_t noenter(const KeyTables& keys);
void waitnokey(const KeyTables& keys);
// The highest code of a key pressed once all keys were up; 0 when the wait was cut short.
uint8_t givekey(const KeyTables& keys);
uint8_t firstkey(const KeyTables& keys);

}  // namespace zr
