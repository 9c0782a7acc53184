#include "display/pcx.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/square.h"
#include "display/palette.h"
#include "display/vga.h"
#include "frame/memory.h"
#include "pcxfiles.h"

namespace zr {
namespace {

using test::Picture;
using test::TempDir;

alignas(16) ALLIN16 field[MAXSQUARES];

class Loading : public ::testing::Test {
protected:
    TempDir dir;
    test::fs::path before = test::fs::current_path();
    void TearDown() override { test::fs::current_path(before); }
    void SetUp() override {
        bigtab = field;
        setpage(1);
        std::memset(vgapages, 0, sizeof vgapages);
    }
    // Decodes pixel data that follows our header; the file ends where the data ends.
    void decodeData(const std::vector<uint8_t>& data) {
        auto bytes = test::pcxHeader();
        bytes.insert(bytes.end(), data.begin(), data.end());
        test::writeBytes(dir.file("p.pcx"), bytes);
        chargepcx(dir.file("p.pcx").c_str());
    }
};

TEST_F(Loading, CountBytesAboveC0RepeatTheNextByteAndC0ItselfIsAPixel) {
    decodeData({0xC0, 0xC1, 0x05, 0xFF, 0x20, 0x07});
    EXPECT_EQ(getpix(0, 0), 192);
    EXPECT_EQ(getpix(1, 0), 5);
    for (int x = 2; x < 65; ++x) ASSERT_EQ(getpix(int16_t(x), 0), 32) << x;
    EXPECT_EQ(getpix(65, 0), 7);
    EXPECT_EQ(getpix(66, 0), 255) << "the file ended: the rest reads as 255";
    EXPECT_EQ(getpix(319, 199), 255);
}

TEST_F(Loading, ARunGoesOnIntoTheNextRow) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 5; ++i) data.insert(data.end(), {0xFF, 1});  // 315 pixels
    data.insert(data.end(), {0xC2, 1});                              // 317
    data.insert(data.end(), {0xC6, 9, 3});                           // 3 + 3, then one 3
    decodeData(data);
    EXPECT_EQ(getpix(316, 0), 1);
    for (int x = 317; x < 320; ++x) EXPECT_EQ(getpix(int16_t(x), 0), 9);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(getpix(int16_t(x), 1), 9);
    EXPECT_EQ(getpix(3, 1), 3);
}

TEST_F(Loading, PicturesComeBackAsWrittenWhateverTheValues) {
    Picture pic;
    for (int i = 0; i < PAGESIZE; ++i) pic.pixels[size_t(i)] = uint8_t((i / 3) * 37 + i / 640);
    ASSERT_TRUE(writepcx(dir.file("p.pcx"), pic.pixels.data(), pic.palette.data()));
    chargepcx(dir.file("p.pcx").c_str());
    EXPECT_EQ(std::memcmp(vgapages[1], pic.pixels.data(), PAGESIZE), 0);
}

TEST_F(Loading, TheBackdropBringsItsWholePalette) {
    Picture pic;
    for (int i = 0; i < 768; ++i) pic.palette[size_t(i)] = uint8_t(255 - i % 256);
    pic.palette[0] = 255, pic.palette[1] = 128, pic.palette[2] = 3;
    pic.at(7, 9) = 200;
    ASSERT_TRUE(writepcx(dir.file("zrpic.pcx"), pic.pixels.data(), pic.palette.data()));
    test::fs::current_path(dir.path);
    setpage(3);
    loaddecor();
    EXPECT_EQ(colorpic[0].Rouge, 63);
    EXPECT_EQ(colorpic[0].Vert, 32);
    EXPECT_EQ(colorpic[0].Bleu, 0);
    for (int i = 3; i < 768; ++i)
        ASSERT_EQ(colorpic[i / 3].RGB[i % 3], pic.palette[size_t(i)] >> 2);
    EXPECT_EQ(std::memcmp(vgapages[3], pic.pixels.data(), PAGESIZE), 0);
}

TEST_F(Loading, ABackdropThatCannotBeReadLeavesABlankPageAndBlackColours) {
    test::fs::current_path(dir.path);
    std::memset(vgapages[3], 9, PAGESIZE);
    std::memset(colorpic, 9, sizeof colorpic);
    setpage(3);
    loaddecor();  // no zrpic.pcx here
    for (int i = 0; i < PAGESIZE; ++i) ASSERT_EQ(vgapages[3][i], 0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(colorpic[i].Rouge | colorpic[i].Vert | colorpic[i].Bleu, 0);
}

TEST_F(Loading, ABackdropTooShortForItsPaletteReadsTheMissingBytesAs255) {
    auto bytes = test::pcxHeader();
    bytes.insert(bytes.end(), {0xC2, 4});  // 130 bytes in all
    test::writeBytes(dir.file("zrpic.pcx"), bytes);
    test::fs::current_path(dir.path);
    loaddecor();
    EXPECT_EQ(colorpic[0].Rouge, 0x0A >> 2) << "the palette starts at the file's first byte";
    EXPECT_EQ(colorpic[43].Rouge, 4 >> 2);  // byte 129
    for (int i = 130; i < 768; ++i) ASSERT_EQ(colorpic[i / 3].RGB[i % 3], 63) << i;
    EXPECT_EQ(getpix(1, 0), 4);
    EXPECT_EQ(getpix(2, 0), 255);
}

}  // namespace
}  // namespace zr
