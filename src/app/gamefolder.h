// Where the game plays when no folder is named: the player's own game folder, filled from the
// data installed beside the program.
#pragma once

#include <string>
#include <vector>

namespace zr {

// ${XDG_DATA_HOME}/zr, or ~/.local/share/zr when XDG_DATA_HOME is unset or not absolute; empty
// when neither it nor HOME is usable.
std::string defaultgamefolder();

// The shipped data installed with the program (BINDIR/../share/zr, as the install lays it out,
// or the build tree's share/zr beside its bin/); empty when there is none.
std::string shippeddata();

// Makes `folder` (and its parents) and brings the shipped files into it: a file it lacks is
// copied; a file still as it was shipped is brought up to date; a file the player changed is
// never touched. What was shipped is noted in the folder's `.shipped`. A file that cannot be
// written is skipped, with one line in `skipped`, and the others are brought all the same:
// whether the folder is playable is for the game to find. False, with one line in `error`,
// only when the folder cannot be made.
bool fillgamefolder(const std::string& shipped, const std::string& folder, std::string& error,
                    std::vector<std::string>& skipped);

// True when `folder` is already a game folder (it holds settings), as in the original, where the
// game played in the folder it was started from.
bool isgamefolder(const std::string& folder);

}  // namespace zr
