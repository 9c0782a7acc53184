// PrintScreen: the shown page as a PNG picture in the game folder's shots/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

// The page (320x200 colour indices) and its colour table (6-bit components) as an indexed PNG.
// Empty when libpng fails.
std::vector<uint8_t> pagepng(const uint8_t* page, const uint8_t* dac);

// Saves the page as FOLDER/shot-NNNN.png, the first number not taken, making FOLDER when needed.
// The name written, or empty with `error` set.
std::string saveshot(const std::string& folder, const uint8_t* page, const uint8_t* dac,
                     std::string& error);

}  // namespace zr
