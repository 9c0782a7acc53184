/*
 * Samples the key tables into one frame's inputs, then either opens the next key period or waits
 * for the ending key's release.
 */
#include "input/keyinputs.h"

#include "input/waits.h"

namespace zr {

FrameInputs keyinputs(const KeyTables& keys, const CURSOR (&cursor)[26]) {
    FrameInputs in;
    for (int i = 0; i < 26; ++i) {
        const CURSOR& c = cursor[i];
        // Opposite keys are both reported, and inactive cursors get bits too.
        in.dirs[i] = static_cast<uint8_t>(
            (keys.hasbeenkey(c.up) ? DIRUP : 0) | (keys.hasbeenkey(c.right) ? DIRRIGHT : 0) |
            (keys.hasbeenkey(c.down) ? DIRDOWN : 0) | (keys.hasbeenkey(c.left) ? DIRLEFT : 0));
    }
    in.escape = keys.iskey(SCANESCAPE) != 0;
    in.enter = keys.iskey(SCANENTER) != 0;
    return in;
}

FrameInputs KeyboardSource::next(const BattleState& s) {
    FrameInputs in = keyinputs(keys_, s.cursor);
    // The inputs were copied before this wait, so the release cannot erase the press; with both
    // keys down, only Escape's release is awaited.
    if (in.escape)
        noesc(keys_);
    else if (in.enter)
        noenter(keys_);
    else
        keys_.resetkeys();  // after the directions are read, so a key tapped between frames moves
                            // once
    return in;
}

}  // namespace zr
