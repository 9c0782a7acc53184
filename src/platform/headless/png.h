// A minimal PNG writer for the headless pictures: 8-bit RGB, zlib stored blocks, no compression.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

// rgb: width * height * 3 bytes, row by row from the top.
std::vector<uint8_t> encodepng(const uint8_t* rgb, int width, int height);
bool writepng(const std::string& path, const uint8_t* rgb, int width, int height);

// The shown page through a colour table of 6-bit components, scaled to 8 bits as the screen
// shows them: (v << 2) | (v >> 4).
std::vector<uint8_t> pagergb(const uint8_t* page, const uint8_t* dac);

}  // namespace zr
