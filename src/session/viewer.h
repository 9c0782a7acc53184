// A recorded battle shown in the game's window at the game's speed: Space pauses and resumes,
// Right steps one frame while paused, + and - change the speed (1/4x to 16x), Escape or the end
// of the recording leaves. The window's title shows the frame and the speed. Reads the recording
// and nothing else: no game folder, no settings.
#pragma once

#include <string>

namespace zr {

// Plays the recording on the platform that is set; returns the exit status: 0 when it was left
// (Escape, its end, a closed window), 3 when it drifted from its recorded hashes (it is shown to
// its end all the same), 4 when it cannot be read, 5 without a display.
int watchreplay(const std::string& path);

}  // namespace zr
