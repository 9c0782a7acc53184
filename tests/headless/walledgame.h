// The game's folder for the whole-game tests: a walled map and the backdrop in a folder of their
// own, the current one while the game runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "display/pcxwrite.h"
#include "display/vga.h"
#include "tempdir.h"

namespace zr::test {

using Bytes = std::vector<uint8_t>;

inline void writebytes(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline Bytes readbytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WalledGame : public ::testing::Test {
protected:
    // The map's size in squares, its outer ring walls.
    WalledGame(int w, int h) : w_(w), h_(h) {}

    void SetUp() override {
        previous_ = std::filesystem::current_path();
        Bytes pixels(PAGESIZE, 255), palette(768);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                pixels[(50 + y) * SCREENW + 100 + x] =
                    x == 0 || y == 0 || x == w_ - 1 || y == h_ - 1 ? 32 : 48;
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3);
        ASSERT_TRUE(writepcx((dir_ / "zrtab1.pcx").string(), pixels.data(), palette.data()));
        ASSERT_TRUE(writepcx((dir_ / "zrpic.pcx").string(), pixels.data(), palette.data()));
        std::filesystem::current_path(dir_);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    const TempDir made_;
    const std::filesystem::path& dir_ = made_.path;
    std::filesystem::path previous_;

private:
    int w_, h_;
};

}  // namespace zr::test
