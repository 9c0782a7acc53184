// The shipped backdrop: a whole 320x200 picture in 256 colours with a palette of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readbytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int word(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

TEST(Backdrop, IsAWhole320By200PictureWithAPaletteOfItsOwn) {
    const std::vector<uint8_t> file = readbytes(fs::path(ZR_DATA_DIR) / "zrpic.pcx");
    ASSERT_GT(file.size(), 128u + 769u);
    // Header: PCX version 5, run-length encoded, 8 bits, one plane, 320 bytes per row, 0..319 x
    // 0..199.
    EXPECT_EQ(file[0], 0x0A);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(word(file, 4), 0);
    EXPECT_EQ(word(file, 6), 0);
    EXPECT_EQ(word(file, 8), 319);
    EXPECT_EQ(word(file, 10), 199);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(word(file, 66), 320);

    // The runs give exactly 64,000 pixels and end where the palette marker stands, so that a
    // reader that finds the palette by its distance from the end reads the right bytes.
    const size_t marker = file.size() - 769;
    std::vector<uint8_t> pixels;
    size_t at = 128;
    while (pixels.size() < 64000 && at < marker) {
        uint8_t b = file[at++];
        int count = 1;
        if (b > 0xC0) {
            count = b - 0xC0;
            b = file[at++];
        }
        pixels.insert(pixels.end(), count, b);
    }
    EXPECT_EQ(pixels.size(), 64000u);
    EXPECT_EQ(at, marker);
    EXPECT_EQ(file[marker], 0x0C);

    // A picture, not a flat fill: many colours used, many distinct palette entries.
    std::set<uint8_t> used(pixels.begin(), pixels.end());
    EXPECT_GT(used.size(), 150u);
    std::set<std::vector<uint8_t>> colours;
    for (size_t i = 0; i < 256; i++) {
        colours.insert(std::vector<uint8_t>(file.begin() + marker + 1 + 3 * i,
                                            file.begin() + marker + 4 + 3 * i));
    }
    EXPECT_GT(colours.size(), 150u);

    // The game's own loader shows the same picture through the same palette.
    const fs::path before = fs::current_path();
    fs::current_path(ZR_DATA_DIR);
    std::vector<uint8_t> page(zr::PAGESIZE, 0);
    zr::Palettes pal;
    zr::loaddecor(page.data(), pal);
    fs::current_path(before);
    EXPECT_EQ(page, pixels);
    for (int i = 0; i < 256; i++) {
        for (int c = 0; c < 3; c++) {
            ASSERT_EQ(pal.colorpic[i].RGB[c], file[marker + 1 + 3 * i + c] >> 2) << "entry " << i;
        }
    }
}

}  // namespace
