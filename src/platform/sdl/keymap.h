// From SDL's physical key positions to the bytes the PC keyboard sends (scan code set 1).
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

namespace zr {

// A key's set-1 make code and whether the keyboard sends the E0h prefix before it.
struct Set1Key {
    uint8_t code = 0;  // 0: the key has no set-1 code
    bool extended = false;
};
Set1Key set1key(SDL_Scancode sc);

// The bytes the keyboard sends when the key goes down (or repeats) or up; returns how many
// were written to `out` (at most 6; 0 for a key without a code).
int set1bytes(SDL_Scancode sc, bool down, uint8_t out[6]);

}  // namespace zr
