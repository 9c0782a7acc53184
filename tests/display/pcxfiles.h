// Picture and map files for the loader tests, made with our own writer.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/pcxwrite.h"
#include "display/vga.h"
#include "tempdir.h"

namespace zr::test {

namespace fs = std::filesystem;

struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(PAGESIZE, 255);
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);
    uint8_t& at(int x, int y) { return pixels[size_t(y * SCREENW + x)]; }
    std::vector<uint8_t> encoded() const { return encodepcx(pixels.data(), palette.data()); }
};

// A map picture: a w x h rectangle at (left, top) in the colours of pattern(x, y), 255 around.
template <class Pattern>
Picture mapPicture(int left, int top, int w, int h, Pattern pattern) {
    Picture pic;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic.at(left + x, top + y) = pattern(x, y);
    for (int i = 0; i < 768; ++i) pic.palette[size_t(i)] = uint8_t(i * 5 + 1);
    return pic;
}

// Ground and walls in a pattern that tells squares apart.
inline uint8_t groundAndWalls(int x, int y) {
    return uint8_t((x + 3 * y) % 7 == 0 ? 40 : 48 + (x + y) % 16);
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The header our writer puts in front of every picture.
inline std::vector<uint8_t> pcxHeader() {
    Picture blank;
    const auto all = blank.encoded();
    return {all.begin(), all.begin() + 128};
}

}  // namespace zr::test
