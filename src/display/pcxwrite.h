// Writing 320x200 256-colour PCX pictures: for the map maker, the backdrop maker and tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

// pixels: 64,000 colour indices; palette: 768 bytes of 8-bit red, green, blue.
std::vector<uint8_t> encodepcx(const uint8_t* pixels, const uint8_t* palette);
bool writepcx(const std::string& path, const uint8_t* pixels, const uint8_t* palette);

}  // namespace zr
