/*
 * Checks the PCX decoder and the backdrop loader on files written to a temporary folder. A test
 * decodes hand-made run data behind a real header, or a whole picture from writepcx, and compares
 * the page with known pixels. loaddecor is given no path, so its tests first make that folder the
 * working directory. Bad files show in two ways: one that ends early is filled up with 255, one
 * that cannot be read gives a page of 0.
 */
#include "display/pcx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/palette.h"
#include "display/vga.h"
#include "pcxfiles.h"

namespace zr {
namespace {

using test::Picture;
using test::TempDir;

class Loading : public ::testing::Test {
protected:
    TempDir dir;
    test::fs::path before = test::fs::current_path();
    std::vector<uint8_t> page = std::vector<uint8_t>(PAGESIZE, 0);
    Palettes pal;

    // gtest runs this even after a failed ASSERT, so a test that moved into dir does not leave the
    // next one there.
    void TearDown() override { test::fs::current_path(before); }
    uint8_t pixel(int x, int y) const { return page[size_t(y * SCREENW + x)]; }
    // Decodes pixel data that follows our header; the file ends where the data ends.
    void decodeData(const std::vector<uint8_t>& data) {
        // No palette follows the data, so what the decoder meets after the last byte is the end of
        // the file.
        auto bytes = test::pcxHeader();
        bytes.insert(bytes.end(), data.begin(), data.end());
        test::writeBytes(dir.file("p.pcx"), bytes);
        chargepcx(dir.file("p.pcx").c_str(), page.data());
    }
};

TEST_F(Loading, CountBytesAboveC0RepeatTheNextByteAndC0ItselfIsAPixel) {
    // C0 is a lone 192, C1 05 is one 5 at x 1, FF 20 is 63 pixels of 32 at x 2 to 64, and 07
    // stands for itself at x 65.
    decodeData({0xC0, 0xC1, 0x05, 0xFF, 0x20, 0x07});
    EXPECT_EQ(pixel(0, 0), 192);
    EXPECT_EQ(pixel(1, 0), 5);
    for (int x = 2; x < 65; ++x) ASSERT_EQ(pixel(x, 0), 32) << x;
    EXPECT_EQ(pixel(65, 0), 7);
    EXPECT_EQ(pixel(66, 0), 255) << "the file ended: the rest reads as 255";
    EXPECT_EQ(pixel(319, 199), 255);
}

TEST_F(Loading, ARunGoesOnIntoTheNextRow) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 5; ++i) data.insert(data.end(), {0xFF, 1});  // 315 pixels
    data.insert(data.end(), {0xC2, 1});                              // 317
    data.insert(data.end(), {0xC6, 9, 3});                           // 3 + 3, then one 3
    decodeData(data);
    EXPECT_EQ(pixel(316, 0), 1);
    for (int x = 317; x < 320; ++x) EXPECT_EQ(pixel(x, 0), 9);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(x, 1), 9);
    EXPECT_EQ(pixel(3, 1), 3);
}

TEST_F(Loading, PicturesComeBackAsWrittenWhateverTheValues) {
    Picture pic;
    // Values change every third pixel, which gives short runs, and some lie above 0xC0, such as
    // 222 at pixels 18 to 20, which cannot be stored as plain bytes.
    for (int i = 0; i < PAGESIZE; ++i) pic.pixels[size_t(i)] = uint8_t((i / 3) * 37 + i / 640);
    ASSERT_TRUE(writepcx(dir.file("p.pcx"), pic.pixels.data(), pic.palette.data()));
    chargepcx(dir.file("p.pcx").c_str(), page.data());
    EXPECT_EQ(page, pic.pixels);
}

TEST_F(Loading, APictureThatCannotBeReadShowsAsABlankPage) {
    test::writeBytes(dir.file("text.pcx"), std::vector<uint8_t>(2000, 'x'));
    for (const std::string name : {"missing.pcx", "", "text.pcx"}) {
        SCOPED_TRACE(name);
        // The 9s show whether the loader clears the page itself or leaves old pixels.
        page.assign(PAGESIZE, 9);
        chargepcx(dir.file(name).c_str(), page.data());  // "" names the folder itself
        EXPECT_EQ(page, std::vector<uint8_t>(PAGESIZE, 0));
    }
}

TEST_F(Loading, TheBackdropBringsItsWholePalette) {
    Picture pic;
    for (int i = 0; i < 768; ++i) pic.palette[size_t(i)] = uint8_t(255 - i % 256);
    // The palette keeps the top six bits of a file byte, so 255, 128 and 3 become 63, 32 and 0.
    pic.palette[0] = 255, pic.palette[1] = 128, pic.palette[2] = 3;
    pic.at(7, 9) = 200;
    ASSERT_TRUE(writepcx(dir.file("zrpic.pcx"), pic.pixels.data(), pic.palette.data()));
    test::fs::current_path(dir.path);
    std::memset(pal.colortab, 0x11, sizeof pal.colortab);
    loaddecor(page.data(), pal);
    EXPECT_EQ(pal.colorpic[0].Rouge, 63);
    EXPECT_EQ(pal.colorpic[0].Vert, 32);
    EXPECT_EQ(pal.colorpic[0].Bleu, 0);
    for (int i = 3; i < 768; ++i)
        ASSERT_EQ(pal.colorpic[i / 3].RGB[i % 3], pic.palette[size_t(i)] >> 2);
    EXPECT_EQ(page, pic.pixels);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(pal.colortab[i].Vert, 0x11) << "the play palette";
}

TEST_F(Loading, ABackdropThatCannotBeReadLeavesABlankPageAndBlackColours) {
    test::fs::current_path(dir.path);
    page.assign(PAGESIZE, 9);
    std::memset(pal.colorpic, 9, sizeof pal.colorpic);
    EXPECT_FALSE(loaddecor(page.data(), pal));  // no zrpic.pcx here
    EXPECT_EQ(page, std::vector<uint8_t>(PAGESIZE, 0));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(pal.colorpic[i].Rouge | pal.colorpic[i].Vert | pal.colorpic[i].Bleu, 0);
}

TEST_F(Loading, ABackdropTooShortForItsPaletteReadsTheMissingBytesAs255) {
    auto bytes = test::pcxHeader();
    // Byte 128 is 0xC2 and byte 129 is 4, so read as a palette, entry 43 (129 / 3) begins with the
    // pixel value.
    bytes.insert(bytes.end(), {0xC2, 4});  // 130 bytes in all
    test::writeBytes(dir.file("zrpic.pcx"), bytes);
    test::fs::current_path(dir.path);
    loaddecor(page.data(), pal);
    EXPECT_EQ(pal.colorpic[0].Rouge, 0x0A >> 2) << "the palette starts at the file's first byte";
    EXPECT_EQ(pal.colorpic[43].Rouge, 4 >> 2);  // byte 129
    for (int i = 130; i < 768; ++i) ASSERT_EQ(pal.colorpic[i / 3].RGB[i % 3], 63) << i;
    EXPECT_EQ(pixel(1, 0), 4);
    EXPECT_EQ(pixel(2, 0), 255);
}

}  // namespace
}  // namespace zr
