// The settings file "zrset.dat": placement, keys and map number.
#pragma once

namespace zr {

constexpr int SETTINGSSIZE = 276;

void loadset();    // exits with status 3 when the file cannot be opened
bool createset();  // replaces the file whole, or leaves the old one; false when it could not
}  // namespace zr
