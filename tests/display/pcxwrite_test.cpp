/*
 * Pins down the bytes encodepcx produces and how writepcx puts them on disk. The encoding tests
 * look at the returned bytes directly instead of going through the reader, so a mistake shared by
 * reader and writer would still show. The file tests compare what writepcx leaves in a temporary
 * folder with the encoding of the same picture.
 */
#include "display/pcxwrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/vga.h"
#include "pcxfiles.h"

namespace zr {
namespace {

namespace fs = std::filesystem;

// Reads through the stream buffer, which skips no white space; a file that cannot be opened gives
// an empty vector.
std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using test::Picture;

TEST(PcxWrite, HeaderDescribesA320By200PictureOf256Colours) {
    Picture pic;
    const auto out = encodepcx(pic.pixels.data(), pic.palette.data());
    // Header, marker and palette alone take this much; the check also keeps the indexes below
    // within the vector.
    ASSERT_GE(out.size(), 128u + 769u);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 8);
    EXPECT_EQ(out[8] | out[9] << 8, 319);    // last column
    EXPECT_EQ(out[10] | out[11] << 8, 199);  // last row
    EXPECT_EQ(out[65], 1);
    EXPECT_EQ(out[66] | out[67] << 8, 320);
}

TEST(PcxWrite, RunsStopAtRowEndsAndAt63AndHighValuesAlwaysCarryACount) {
    Picture pic;
    pic.pixels.assign(PAGESIZE, 0);
    uint8_t* row0 = pic.pixels.data();
    row0[0] = 5;     // alone, low: one raw byte
    row0[1] = 0xC0;  // alone, would read as a count: escaped
    row0[2] = 0xFF;
    for (int x = 3; x < 320; ++x) row0[x] = 7;              // 317 = 63 * 5 + 2
    for (int x = 0; x < 320; ++x) pic.pixels[320 + x] = 7;  // same value: a new run for row 1
    for (int i = 0; i < 768; ++i) pic.palette[i] = uint8_t(i);
    const auto out = encodepcx(pic.pixels.data(), pic.palette.data());

    std::vector<uint8_t> want = {5, 0xC1, 0xC0, 0xC1, 0xFF};
    const auto run = [&want](uint8_t count, uint8_t value) {
        want.push_back(count);
        want.push_back(value);
    };
    for (int i = 0; i < 5; ++i) run(0xFF, 7);
    run(0xC2, 7);
    // Row 1 is a full 320 pixels, 63 * 5 + 5, hence the count 0xC5 in its last run.
    for (int i = 0; i < 5; ++i) run(0xFF, 7);
    run(0xC5, 7);
    ASSERT_GE(out.size(), 128 + want.size());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 128, out.begin() + 128 + long(want.size())), want);

    // The rest: 198 zero rows of 5 full runs and one of 5, then the marker and the palette.
    const size_t body = want.size() + 198 * 12;
    // Six pairs of count and value make the 12 bytes of a zero row. The exact total also shows
    // that nothing pads the rows or follows the palette.
    ASSERT_EQ(out.size(), 128 + body + 1 + 768);
    EXPECT_EQ(out[128 + body], 0x0C);
    EXPECT_EQ(std::vector<uint8_t>(out.end() - 768, out.end()), pic.palette);
}

class PcxWriteFile : public ::testing::Test {
protected:
    test::TempDir temp;
    // Initialised from temp, which must therefore be declared first.
    fs::path dir = temp.path;
};

TEST_F(PcxWriteFile, WritesTheEncodedBytesAndReplacesAnOldFileWithoutLeftovers) {
    Picture pic;
    for (int i = 0; i < PAGESIZE; ++i) pic.pixels[i] = uint8_t(i * 7);
    const fs::path target = dir / "pic.pcx";
    // The unnamed stream closes at the end of this statement, so the old text is on disk before
    // writepcx runs.
    std::ofstream(target) << "an older file";
    ASSERT_TRUE(writepcx(target.string(), pic.pixels.data(), pic.palette.data()));
    EXPECT_EQ(readBytes(target), encodepcx(pic.pixels.data(), pic.palette.data()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(PcxWriteFile, FailsWhenTheFolderDoesNotExist) {
    Picture pic;
    EXPECT_FALSE(
        writepcx((dir / "missing" / "pic.pcx").string(), pic.pixels.data(), pic.palette.data()));
}

}  // namespace
}  // namespace zr
