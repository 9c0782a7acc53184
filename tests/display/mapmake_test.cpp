// The map maker end to end: text in, a picture that the map loader takes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "pcxfiles.h"
#include "sim/square.h"
#include "sim/state.h"

namespace zr {
namespace {

// A path as one word of a shell command line.
std::string shellword(const std::string& path) {
    // Single quotes keep spaces and shell characters in the path literal; the path itself must not
    // contain one.
    return std::string(1, '\'').append(path).append(1, '\'');
}

// Each legend line gives a grid character, wall or ground, a shade, and its red, green and blue.
// Wall shades count from colour 32 and ground shades from 48, so ':' as ground 1 becomes colour
// 49.
const char* arena =
    "; a small arena\n"
    "legend\n"
    "# wall  0  90  90 100\n"
    ". ground 0  40  96  40\n"
    ": ground 1  48 110  48\n"
    "grid\n"
    "##########\n"
    "#........#\n"
    "#..:##:..#\n"
    "#........#\n"
    "##########\n";

struct Result {
    int status;
    std::string message;
};

// Tests write a text, run zr-mapmake as a separate process and judge its status, its error text or
// the loaded map. load reads out, whatever output make was given.
class MapMaker : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string out = dir.file("map.pcx");
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    const ALLIN16 (&field)[MAXSQUARES] = battle->bigtab;
    Palettes pal;
    std::vector<uint8_t> scratch = std::vector<uint8_t>(PAGESIZE, 0);

    bool load() { return chargetab(out.c_str(), scratch.data(), pal, *battle); }
    // The picture as the loader decoded it.
    uint8_t pixel(int x, int y) const { return scratch[size_t(y * SCREENW + x)]; }
    // The temporary stream is destroyed at the end of its statement, which closes the file before
    // the tool reads it.
    Result make(const std::string& text, const std::string& output) {
        std::ofstream(dir.file("map.txt"), std::ios::binary) << text;
        return run(shellword(dir.file("map.txt")) + " " + shellword(output));
    }
    Result make(const std::string& text) { return make(text, out); }
    // Arguments come already quoted, because the shell splits the command. Stderr goes to a file
    // that is read back once the command has ended. A command that does not exit normally counts
    // as -1.
    Result run(const std::string& args) {
        const std::string err = dir.file("stderr");
        const std::string cmd =
            std::string(ZR_BIN_DIR) + "/zr-mapmake " + args + " 2>'" + err + "'";
        const int raw = std::system(cmd.c_str());
        std::ifstream in(err);
        std::stringstream s;
        s << in.rdbuf();
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.str()};
    }
};

TEST_F(MapMaker, TheArenaLoadsAsTheGridSaysInTheMiddleOfThePicture) {
    ASSERT_EQ(make(arena).status, 0);
    // Fills the table with a value other than black, so the zero expected in entry 33 below can
    // only have come from the load.
    std::memset(pal.colortab, 0x3F, sizeof pal.colortab);
    ASSERT_TRUE(load());
    EXPECT_EQ(battle->sizex, 10);
    EXPECT_EQ(battle->sizey, 5);
    EXPECT_EQ(battle->resolution, 1);
    EXPECT_EQ(battle->Xmin, 35);
    EXPECT_EQ(battle->Ymin, 22);
    const char* grid[5] = {"##########", "#........#", "#..:##:..#", "#........#", "##########"};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint8_t want = grid[y][x] == '#' ? 32 : grid[y][x] == '.' ? 48 : 49;
            ASSERT_EQ(field[y * 10 + x].screendata[1], want) << x << "," << y;
        }
    EXPECT_EQ(pal.colortab[32].Rouge, 90 >> 2);
    EXPECT_EQ(pal.colortab[32].Bleu, 100 >> 2);
    EXPECT_EQ(pal.colortab[49].Vert, 110 >> 2);
    EXPECT_EQ(pal.colortab[33].Vert, 0) << "unnamed entries are black";
    // The picture itself: 255 around the rectangle at ((320 - 10) / 2, (200 - 5) / 2).
    EXPECT_EQ(pixel(154, 97), 255);
    // The rectangle's first and last pixels: 155 + 9 = 164 and 97 + 4 = 101, with 255 just beyond
    // each.
    EXPECT_EQ(pixel(155, 97), 32);
    EXPECT_EQ(pixel(164, 101), 32);
    EXPECT_EQ(pixel(165, 101), 255);
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(bytes.size(), 768u);
    const uint8_t* palette = bytes.data() + bytes.size() - 768;
    // The AND is 255 only when all three components are, so entry 255 is full white.
    EXPECT_EQ(palette[3 * 255] & palette[3 * 255 + 1] & palette[3 * 255 + 2], 255);
    EXPECT_EQ(palette[3 * 49 + 0], 48);
}

TEST_F(MapMaker, SizesGiveTheLoadersGeometry) {
    struct Case {
        int w, h;
        int16_t sizex, sizey, resolution, xmin, ymin;
    } cases[] = {
        {80, 50, 80, 50, 1, 0, 0},     {81, 50, 81, 50, 0, 39, 25}, {159, 99, 159, 99, 0, 0, 0},
        {160, 100, 160, 100, 0, 0, 0}, {3, 3, 3, 3, 1, 38, 23},     {10, 10, 10, 10, 1, 35, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        std::string text = "legend\n# wall 0 1 2 3\n. ground 5 4 5 6\ngrid\n";
        for (int y = 0; y < c.h; ++y) {
            // Top and left edges are walls; elsewhere a wall stands where x * y leaves 1 on
            // division by 5, as at (2, 3). Some ground reaches the right and bottom edges, and the
            // maker accepts that.
            for (int x = 0; x < c.w; ++x)
                text += (x == 0 || y == 0 || (x * y) % 5 == 1) ? '#' : '.';
            text += "\r\n";  // as an editor on another system saves it
        }
        // Blank lines after the last grid row are accepted, unlike one between rows.
        ASSERT_EQ(make(text + "\n\n").status, 0);
        ASSERT_TRUE(load());
        EXPECT_EQ(battle->sizex, c.sizex);
        EXPECT_EQ(battle->sizey, c.sizey);
        EXPECT_EQ(battle->resolution, c.resolution);
        EXPECT_EQ(battle->Xmin, c.xmin);
        EXPECT_EQ(battle->Ymin, c.ymin);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                wrong += field[y * c.w + x].screendata[1] !=
                         (x == 0 || y == 0 || (x * y) % 5 == 1 ? 32 : 53);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(MapMaker, AnOriginPlacesTheRectangle) {
    // Five rows from 195 end at 199, the last row of the picture, so this is the lowest place the
    // arena fits.
    ASSERT_EQ(make(std::string("origin 0 195\n") + arena).status, 0);
    ASSERT_TRUE(load());
    EXPECT_EQ(pixel(0, 195), 32);
    EXPECT_EQ(pixel(9, 199), 32);
    EXPECT_EQ(pixel(10, 199), 255);
}

// Each fault is reported with status 2 on one line naming the file and the line.
TEST_F(MapMaker, FaultsNameTheirLine) {
    // Three legend lines put the grid line at 4 and its rows from 5 on, so a bad second row is
    // reported at 6. Faults of the grid as a whole, such as its size, name the grid line.
    const std::string legend = "legend\n# wall 0 1 2 3\n. ground 0 4 5 6\n";
    const std::string grid = "grid\n###\n#.#\n###\n";
    std::string tooWide = legend + "grid\n", tooHigh = legend + "grid\n";
    for (int y = 0; y < 3; ++y) tooWide += std::string(161, '#') + "\n";
    for (int y = 0; y < 101; ++y) tooHigh += "###\n";
    // A missing part is reported one past the last line: a legend of three lines with no grid
    // gives 4. Origin 318 fails since 318 + 3 columns exceed 320.
    struct Case {
        std::string text;
        int line;
    } cases[] = {
        {legend + "grid\n###\n#x#\n###\n", 6},
        {legend + "grid\n###\n#.##\n###\n", 6},
        {legend + "grid\n###\n\n###\n###\n", 6},
        {legend + "grid\n##\n#.\n##\n", 4},
        {legend + "grid\n###\n#.#\n", 4},
        {tooWide, 4},
        {tooHigh, 4},
        {legend + "grid\n\n\n", 4},
        {"legend\n# wall 16 1 2 3\n" + grid, 2},
        {"legend\n# wall 0 1 2 256\n" + grid, 2},
        {"legend\n# wall 0 1 2 -1\n" + grid, 2},
        {"legend\n# wal 0 1 2 3\n" + grid, 2},
        {"legend\n# wall 0 1 2\n" + grid, 2},
        {"legend\n## wall 0 1 2 3\n" + grid, 2},
        {legend + "# ground 1 1 1 1\n" + grid, 4},
        {legend + "o wall 0 9 9 9\n" + grid, 4},
        {"origin 318 10\n" + legend + grid, 1},
        {"origin 10\n" + legend + grid, 1},
        {legend + "origin 10 10\n" + grid, 4},
        {grid + legend, 1},
        {"; only a comment\n", 2},
        {legend, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = make(c.text);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.message.rfind(dir.file("map.txt") + ":" + std::to_string(c.line) + ": ", 0), 0u)
            << r.message;
        EXPECT_EQ(std::count(r.message.begin(), r.message.end(), '\n'), 1) << r.message;
    }
}

// The counterpart of the refused 'o wall 0 9 9 9' above: a shade may be named again if its
// components agree, since both names share one palette entry.
TEST_F(MapMaker, TwoCharactersMayShareAColourWithTheSameComponents) {
    EXPECT_EQ(
        make("legend\n# wall 0 1 2 3\nX wall 0 1 2 3\n. ground 0 4 5 6\ngrid\n#X#\n#.#\n###\n")
            .status,
        0);
}

// Status 2 covers a wrong command line and a source that cannot be read, 1 an output that cannot
// be written.
TEST_F(MapMaker, UsageAndOutputFaultsHaveTheirOwnStatus) {
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run(shellword(dir.file("none.txt")) + " " + shellword(out)).status, 2);
    const Result r = make(arena, dir.file("missing/map.pcx"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("missing/map.pcx"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace zr
