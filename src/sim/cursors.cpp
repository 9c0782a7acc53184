#include "sim/cursors.h"

namespace zr {

namespace {

// The key table has 128 states: a larger code can only come from a damaged settings file.
inline uint8_t keyOrNone(uint8_t code) { return code > 127 ? 0 : code; }

}  // namespace

void setallcursor(CURSOR (&cursor)[26], const KEYTABLE& tabkeycursor,
                  const WHERETABLE& tabwherecursor) {
    for (int i = 0; i < 26; ++i) {
        CURSOR& c = cursor[i];
        const KEYSET& k = tabkeycursor[i];
        c.actif = c.visible = c.select = 0;
        c.val = 0;
        c.shifted = 0;
        // The two records order their keys differently: copy by name.
        c.up = keyOrNone(k.up);
        c.down = keyOrNone(k.down);
        c.left = keyOrNone(k.left);
        c.right = keyOrNone(k.right);
        c.shift = keyOrNone(k.shift);
    }
    for (int t = 0; t < 6; ++t)
        for (int k = 0; k < 6; ++k)
            for (int s = 0; s < 4; ++s) {
                const uint8_t n = tabwherecursor[t][k][s];
                if (n == 0 || n > 26) continue;  // empty, or a place no cursor can stand in
                CURSOR& c = cursor[n - 1];
                c.actif = c.visible = c.select = 1;
                c.team = static_cast<uint8_t>(t);
                c.color = static_cast<uint8_t>(k);
            }
}

}  // namespace zr
