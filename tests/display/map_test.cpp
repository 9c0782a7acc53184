/*
 * Builds PCX pictures in a temporary folder, loads them through chargetab and checks what reaches
 * the battle state, the palettes and the scratch page. The fixture fills the squares with a known
 * byte before each test, so a square the loader leaves alone can be told from one it writes.
 * Refused files are compared with snapshots taken after an earlier good load, and isvalidmap must
 * judge files without loading anything.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "pcxfiles.h"
#include "sim/square.h"
#include "sim/state.h"

namespace zr {
namespace {

using test::Picture;
using test::TempDir;

struct Geometry {
    int16_t sizex, sizey;
    uint8_t resolution;
    int16_t Xmin, Ymin;
    bool operator==(const Geometry&) const = default;
};
Geometry geometry(const BattleState& s) { return {s.sizex, s.sizey, s.resolution, s.Xmin, s.Ymin}; }
// GoogleTest prints a failed comparison through this. The resolution is a uint8_t, which a stream
// would write as a character, hence the int.
std::ostream& operator<<(std::ostream& o, const Geometry& g) {
    return o << g.sizex << "x" << g.sizey << " res " << int(g.resolution) << " at " << g.Xmin << ","
             << g.Ymin;
}

class Maps : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    // A reference to the whole array, not a pointer, so sizeof field covers the full table in the
    // memsets. It binds to battle, which has to be declared above it.
    ALLIN16 (&field)[MAXSQUARES] = battle->bigtab;
    Palettes pal;
    std::vector<uint8_t> scratch = std::vector<uint8_t>(PAGESIZE, 0);

    void SetUp() override { std::memset(field, 0x5A, sizeof field); }
    std::string write(const std::string& name, const Picture& pic) {
        EXPECT_TRUE(writepcx(dir.file(name), pic.pixels.data(), pic.palette.data()));
        return dir.file(name);
    }
    bool load(const std::string& name) {
        return chargetab(name.c_str(), scratch.data(), pal, *battle);
    }
    Geometry current() const { return geometry(*battle); }
    // Copies the raw bytes of the whole square table, including squares past the loaded map, so a
    // comparison catches a stray write anywhere in it.
    std::vector<uint8_t> squares() const {
        const auto* b = reinterpret_cast<const uint8_t*>(battle->bigtab);
        return {b, b + sizeof battle->bigtab};
    }
};

struct GeometryCase {
    int left, top, w, h;
    Geometry want;
};

TEST_F(Maps, RectangleGivesTheGeometryAndOneSquarePerPixel) {
    // A map up to 80 by 50 gets resolution 1 and is centred in 80 by 50 squares; a larger one gets
    // 0 and is centred in 160 by 100. So 10 by 10 gives Xmin (80 - 10) / 2 = 35, and 81 by 50
    // gives (160 - 81) / 2 = 39, rounded down. The 200 by 120 rectangle is cut to its first 160
    // columns and 100 rows.
    const GeometryCase cases[] = {
        {0, 0, 80, 50, {80, 50, 1, 0, 0}},     {100, 40, 10, 10, {10, 10, 1, 35, 20}},
        {7, 3, 81, 50, {81, 50, 0, 39, 25}},   {161, 101, 159, 99, {159, 99, 0, 0, 0}},
        {0, 0, 160, 100, {160, 100, 0, 0, 0}}, {120, 80, 200, 120, {160, 100, 0, 0, 0}},
        {317, 197, 3, 3, {3, 3, 1, 38, 23}},   {5, 9, 80, 51, {80, 51, 0, 40, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " at " << c.left << "," << c.top);
        Picture pic = test::mapPicture(c.left, c.top, c.w, c.h, test::groundAndWalls);
        // Refilled for each case, or squares left by a larger earlier map would fail the check
        // past the end of a smaller one.
        std::memset(field, 0x5A, sizeof field);
        ASSERT_TRUE(load(write("m.pcx", pic)));
        EXPECT_EQ(current(), c.want);
        const int sizex = battle->sizex, sizey = battle->sizey;
        int bad = 0;
        for (int y = 0; y < sizey; ++y)
            for (int x = 0; x < sizex; ++x) {
                const ALLIN16& sq = field[y * sizex + x];
                const uint8_t v = test::groundAndWalls(x, y);
                // Colours from 48 up are ground and start with FREEGRADIENT in all six gradients;
                // lower ones are walls with WALLGRADIENT.
                const uint16_t g = v >= 48 ? FREEGRADIENT : WALLGRADIENT;
                // The colour sits in bytes 1 and 3, with zeros in 0 and 2. Mismatches are counted,
                // so a broken load gives one failure here instead of thousands.
                bad += sq.screendata[0] != 0 || sq.screendata[1] != v || sq.screendata[2] != 0 ||
                       sq.screendata[3] != v;
                for (int k = 0; k < 6; ++k) bad += sq.gradient[k] != g;
            }
        EXPECT_EQ(bad, 0);
        // Squares past the map keep what they held.
        EXPECT_EQ(field[sizex * sizey].screendata[1], 0x5A);
        // The picture was decoded through the scratch page.
        EXPECT_EQ(scratch, pic.pixels);
    }
}

TEST_F(Maps, OnlyTheMapEntriesOfThePaletteAreTaken) {
    std::memset(pal.colortab, 7, sizeof pal.colortab);
    std::memset(pal.colorpic, 9, sizeof pal.colorpic);
    Picture pic = test::mapPicture(10, 10, 20, 20, test::groundAndWalls);
    ASSERT_TRUE(load(write("m.pcx", pic)));
    for (int i = 0; i < 768; ++i) {
        // Entries 32 to 63 take three bytes each, hence bytes 96 to 191. The file holds 8-bit
        // components and the table 6-bit ones, so 255 becomes 63.
        const int want = i >= 96 && i < 192 ? pic.palette[size_t(i)] >> 2 : 7;
        ASSERT_EQ(pal.colortab[i / 3].RGB[i % 3], want) << "byte " << i;
        ASSERT_EQ(pal.colorpic[i / 3].RGB[i % 3], 9) << "the backdrop's palette, byte " << i;
    }
}

// The counters and the random source carry over from one battle to the next; the cursors are the
// menus' business.
TEST_F(Maps, AMapChangesOnlyTheSquaresAndTheGeometry) {
    battle->parity = 7, battle->updown = -3, battle->frame = 200;
    for (int k = 0; k < 6; ++k) battle->HOWMANY[k] = int16_t(100 + k);
    // Each cursor gets its own x, and team and colour vary, so a cursor that was reset or moved to
    // another slot would show.
    for (int i = 0; i < 26; ++i)
        battle->cursor[i] = CURSOR{int16_t(i),     2, 3, 4000, 1, 1, 1, 0, uint8_t(i % 6),
                                   uint8_t(i % 6), 1, 2, 3,    4, 5};
    battle->rng.state = 12345;
    const auto before = std::make_unique<BattleState>(*battle);
    ASSERT_TRUE(load(write("m.pcx", test::mapPicture(10, 10, 20, 20, test::groundAndWalls))));
    EXPECT_EQ(battle->parity, 7);
    EXPECT_EQ(battle->updown, -3);
    EXPECT_EQ(battle->frame, 200);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(battle->HOWMANY[k], before->HOWMANY[k]);
    auto fields = [](const CURSOR& c) {
        return std::tuple(c.x, c.y, c.val, c.rot, c.select, c.actif, c.visible, c.shifted, c.team,
                          c.color, c.up, c.right, c.down, c.left, c.shift);
    };
    for (int i = 0; i < 26; ++i) EXPECT_EQ(fields(battle->cursor[i]), fields(before->cursor[i]));
    EXPECT_EQ(battle->rng.state, 12345u);
}

// A pixel outside 32 to 63 becomes colour 32 instead of making the file invalid, even 255 when it
// lies within the rectangle. The map is 12 wide with its corner at (50, 50), so the pixel at (51 +
// i, 51) lands in row 1, column 1 + i, which is square 12 + 1 + i.
TEST_F(Maps, ColoursOutsideTheMapRangeLoadAsPlainWalls) {
    const uint8_t inside[] = {0, 31, 32, 47, 48, 63, 64, 192, 254, 255};
    Picture pic = test::mapPicture(50, 50, 12, 3, [](int, int) { return uint8_t(50); });
    for (int i = 0; i < 10; ++i) pic.at(51 + i, 51) = inside[i];
    ASSERT_TRUE(load(write("m.pcx", pic)));
    const uint8_t want[] = {32, 32, 32, 47, 48, 63, 32, 32, 32, 32};
    for (int i = 0; i < 10; ++i) {
        const ALLIN16& sq = field[12 + 1 + i];
        EXPECT_EQ(sq.screendata[1], want[i]) << "colour " << int(inside[i]);
        EXPECT_EQ(sq.screendata[3], want[i]) << "colour " << int(inside[i]);
    }
}

TEST_F(Maps, AMapThatMayOnlyBeReadStillLoads) {
    const std::string name = write("m.pcx", test::mapPicture(0, 0, 10, 10, test::groundAndWalls));
    // Mode 0444 makes an open for writing fail for an ordinary user, so both functions must ask
    // for reading only.
    ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
    EXPECT_TRUE(isvalidmap(name.c_str()));
    EXPECT_TRUE(load(name));
}

TEST_F(Maps, CheckingAMapLoadsNothing) {
    const std::string good = write("m.pcx", test::mapPicture(30, 30, 10, 10, test::groundAndWalls));
    ASSERT_TRUE(load(write("first.pcx", test::mapPicture(0, 0, 90, 60, test::groundAndWalls))));
    const Geometry before = current();
    const std::vector<uint8_t> page = scratch;
    const std::vector<uint8_t> loaded = squares();
    EXPECT_TRUE(isvalidmap(good.c_str()));
    EXPECT_EQ(current(), before);
    EXPECT_EQ(squares(), loaded);
    EXPECT_EQ(scratch, page);
}

// Every way a file can fail to be a map; each leaves the loaded map exactly as it was.
TEST_F(Maps, InvalidMapsAreRefusedAndChangeNothing) {
    const Picture goodPic = test::mapPicture(40, 20, 30, 20, test::groundAndWalls);
    const std::vector<uint8_t> good = goodPic.encoded();
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    auto picture = [](const std::function<void(Picture&)>& edit) {
        Picture pic = test::mapPicture(40, 20, 30, 20, test::groundAndWalls);
        edit(pic);
        return pic.encoded();
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> wide = good;
    // Bytes 8 and 9 of the header hold the last column, low byte first: 0x027F is 639.
    wide[8] = 0x7F, wide[9] = 0x02;  // 640 pixels wide
    std::vector<uint8_t> noMarker = good;
    // The marker byte stands just before the 768 palette bytes that end the file.
    noMarker[good.size() - 769] = 0;
    // The rectangle's corners are the first and last pixels other than 255 in reading order. The
    // stray pixel at (10, 150) comes after the first one at (40, 20) yet lies left of it, which
    // leaves no width. Two columns or two rows fall short of the 3 by 3 map accepted above.
    const Case cases[] = {
        {"empty", {}},
        {"text", std::vector<uint8_t>(2000, 'x')},
        {"header only", cut(128)},
        {"pixel data cut short", cut(good.size() / 2)},
        {"palette missing", cut(good.size() - 768)},
        {"last byte missing", cut(good.size() - 1)},
        {"no palette marker", noMarker},
        {"not 320 wide", wide},
        {"nothing but the outside", picture([](Picture& p) { p.pixels.assign(PAGESIZE, 255); })},
        {"last corner left of the first", picture([](Picture& p) { p.at(10, 150) = 50; })},
        {"two columns", picture([](Picture& p) {
             p.pixels.assign(PAGESIZE, 255);
             for (int y = 0; y < 10; ++y) p.at(5, y) = p.at(6, y) = 50;
         })},
        {"two rows", picture([](Picture& p) {
             p.pixels.assign(PAGESIZE, 255);
             for (int x = 0; x < 10; ++x) p.at(x, 198) = p.at(x, 199) = 50;
         })},
        {"one pixel at the very end", picture([](Picture& p) {
             p.pixels.assign(PAGESIZE, 255);
             p.at(319, 199) = 50;
         })},
    };

    ASSERT_TRUE(load(write("loaded.pcx", test::mapPicture(1, 2, 50, 40, test::groundAndWalls))));
    const Geometry loadedGeometry = current();
    const std::vector<uint8_t> loadedSquares = squares();
    const Palettes loadedColours = pal;

    auto expectUnchanged = [&] {
        EXPECT_EQ(current(), loadedGeometry);
        EXPECT_EQ(squares(), loadedSquares);
        EXPECT_EQ(std::memcmp(&pal, &loadedColours, sizeof pal), 0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeBytes(dir.file("bad.pcx"), c.bytes);
        EXPECT_FALSE(isvalidmap(dir.file("bad.pcx").c_str()));
        EXPECT_FALSE(load(dir.file("bad.pcx")));
        expectUnchanged();
    }
    for (const std::string name : {"missing.pcx", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isvalidmap(dir.file(name).c_str()));  // "" names the folder itself
        EXPECT_FALSE(load(dir.file(name)));
        expectUnchanged();
    }
    ASSERT_EQ(::mkfifo(dir.file("pipe.pcx").c_str(), 0600), 0);  // must not wait for a writer
    EXPECT_FALSE(isvalidmap(dir.file("pipe.pcx").c_str()));
    EXPECT_FALSE(chargetab(nullptr, scratch.data(), pal, *battle));
    expectUnchanged();
}

}  // namespace
}  // namespace zr
