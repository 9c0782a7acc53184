// The text form of a map: a legend of characters and a grid of squares, one character each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace zr::mapmake {

// A fault in the text, with the number (from 1) of the line it was found on.
struct TextMapError {
    int line;
    std::string what;
};

struct MapPicture {
    std::vector<uint8_t> pixels;   // 320 x 200 colour indices
    std::vector<uint8_t> palette;  // 256 entries of 8-bit red, green, blue
};

// The largest text map read: the widest grid with a long legend and comments takes some tens of
// kilobytes.
constexpr size_t TEXTMAPLIMIT = 1024 * 1024;

// Reads the whole text and draws the map picture; throws TextMapError on the first fault.
MapPicture readtextmap(std::istream& in);

}  // namespace zr::mapmake
