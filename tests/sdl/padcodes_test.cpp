// No key of the window's keyboard reaches the game with a code of the pads' table, so a pad's
// controls and the keys can never be mistaken for one another.
#include <gtest/gtest.h>

#include "platform/pads.h"
#include "platform/sdl/keymap.h"

namespace zr {
namespace {

TEST(PadCodes, NoKeyOfTheKeyboardSendsOne) {
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        uint8_t bytes[6];
        const int n = set1bytes(static_cast<SDL_Scancode>(sc), true, bytes);
        for (int i = 0; i < n; ++i) {
            EXPECT_FALSE(padofcode(bytes[i]))
                << "SDL scan code " << sc << " sends byte " << int(bytes[i]);
        }
    }
}

}  // namespace
}  // namespace zr
