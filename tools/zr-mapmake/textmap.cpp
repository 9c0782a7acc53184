/*
 * Reads a text map line by line and builds a full-screen picture with its palette. An optional
 * origin comes first, then a legend that ties characters to wall or ground colours, then the grid,
 * which runs to the end of the input. Grid rows are only collected while reading; their widths,
 * characters, size and position are checked afterwards, before any pixel is set. Errors found in
 * the text leave by a thrown TextMapError with a line number, so no partial picture is returned.
 */
#include "textmap.h"

#include <charconv>
#include <sstream>

#include "display/vga.h"
#include "platform/files.h"

namespace zr::mapmake {

namespace {

// The messages about the grid's size spell these limits out as text and must change with them.
constexpr int MINSIZE = 3, MAXWIDTH = 160, MAXHEIGHT = 100;
// Lies outside the 32 to 63 that legend lines can name, so no square can be mistaken for the
// outside.
constexpr uint8_t OUTSIDE = 255;
// First palette index of each kind; the shade 0 to 15 is added, so walls take 32 to 47 and ground
// 48 to 63.
constexpr uint8_t WALLS = 32, GROUND = 48;

[[noreturn]] void fail(int line, const std::string& what) { throw TextMapError{line, what}; }

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be a number in range. fail never returns, so v is valid at the return.
int number(const std::string& word, int lo, int hi, int line, const char* what) {
    int v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || v < lo || v > hi)
        fail(line, std::string(what) + " must be a number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ", not \"" + excerpt(word) + "\"");
    return v;
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// Editors may leave a carriage return or trailing blanks; neither can be a square.
std::string trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

bool printable(unsigned char c) { return c > ' ' && c < 0x7F; }

// Two different indexes are in use: colour goes by character, while named and rgb go by the
// palette index that colour yields.
struct Legend {
    int colour[256];  // by character; -1 when not named
    bool named[256] = {};
    uint8_t rgb[256][3] = {};
    Legend() {
        for (int& c : colour) c = -1;
    }
};

void legendline(const std::vector<std::string>& w, int line, Legend& legend) {
    if (w.size() != 6) fail(line, "a legend line is: CHARACTER wall|ground SHADE RED GREEN BLUE");
    if (w[0].size() != 1 || !printable(static_cast<unsigned char>(w[0][0])))
        fail(line, "\"" + excerpt(w[0]) + "\" is not one printable character");
    const unsigned char ch = static_cast<unsigned char>(w[0][0]);
    // A character may be named once only, while several characters may share a colour.
    if (legend.colour[ch] >= 0) fail(line, "\"" + w[0] + "\" is already in the legend");
    if (w[1] != "wall" && w[1] != "ground")
        fail(line, "\"" + excerpt(w[1]) + "\" is neither wall nor ground");
    const int shade = number(w[2], 0, 15, line, "the shade");
    // "ground 5" gives 48 + 5 = 53.
    const int colour = (w[1] == "wall" ? WALLS : GROUND) + shade;
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i) rgb[i] = uint8_t(number(w[3 + i], 0, 255, line, "a component"));
    // Naming a colour again is fine as long as its components agree, since the palette has just
    // one entry for it.
    if (legend.named[colour] &&
        (legend.rgb[colour][0] != rgb[0] || legend.rgb[colour][1] != rgb[1] ||
         legend.rgb[colour][2] != rgb[2]))
        fail(line, w[1] + " " + w[2] + " is already named with other colours");
    legend.named[colour] = true;
    for (int i = 0; i < 3; ++i) legend.rgb[colour][i] = rgb[i];
    legend.colour[ch] = colour;
}

struct Row {
    int line;
    std::string squares;
};

}  // namespace

MapPicture readtextmap(std::istream& in) {
    enum { START, LEGEND, GRID } section = START;
    bool hasorigin = false;
    int originline = 0, originx = 0, originy = 0, gridline = 0;
    Legend legend;
    std::vector<Row> rows;

    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        text = trimmed(text);
        // Tested before blank lines and comments are skipped: within the grid a leading ';' is a
        // square, and an empty line is kept as a row.
        if (section == GRID) {
            rows.push_back({line, text});
            continue;
        }
        if (blank(text) || text[0] == ';') continue;
        const std::vector<std::string> w = words(text);
        if (section == LEGEND) {
            if (w.size() == 1 && w[0] == "grid") {
                section = GRID;
                gridline = line;
            } else {
                legendline(w, line, legend);
            }
        } else if (w[0] == "origin" && !hasorigin) {
            if (w.size() != 3) fail(line, "origin takes two numbers: X Y");
            // An origin is taken once and only before the legend; a second one falls through to
            // the error below. Whether the grid fits there is checked once its size is known.
            originx = number(w[1], 0, SCREENW - 1, line, "X");
            originy = number(w[2], 0, SCREENH - 1, line, "Y");
            hasorigin = true;
            originline = line;
        } else if (w.size() == 1 && w[0] == "legend") {
            section = LEGEND;
        } else {
            fail(line, hasorigin ? "expected \"legend\"" : "expected \"origin X Y\" or \"legend\"");
        }
    }
    if (section != GRID)
        fail(line + 1, section == START ? "no legend" : "no grid after the legend");

    // Blank lines after the last row are the end of the file, not rows.
    while (!rows.empty() && rows.back().squares.empty()) rows.pop_back();
    if (rows.empty()) fail(gridline, "the grid has no rows");
    const int width = int(rows[0].squares.size());
    const int height = int(rows.size());
    // An empty line between rows has width 0 and fails here, reported with its own line number.
    for (const Row& r : rows) {
        if (int(r.squares.size()) != width)
            fail(r.line, "this row is " + std::to_string(r.squares.size()) +
                             " squares wide, the first is " + std::to_string(width));
        for (const char c : r.squares)
            if (legend.colour[static_cast<unsigned char>(c)] < 0)
                fail(r.line, "\"" + excerpt(std::string_view(&c, 1)) + "\" is not in the legend");
    }
    if (width < MINSIZE || width > MAXWIDTH)
        fail(gridline, "the grid is " + std::to_string(width) + " wide; it must be 3 to 160");
    if (height < MINSIZE || height > MAXHEIGHT)
        fail(gridline, "the grid is " + std::to_string(height) + " high; it must be 3 to 100");
    if (!hasorigin) {
        // Without an origin the grid is centred: 100 by 60 squares start at X 110, Y 70.
        originx = (SCREENW - width) / 2;
        originy = (SCREENH - height) / 2;
    } else if (originx + width > SCREENW || originy + height > SCREENH) {
        fail(originline, "a grid of " + std::to_string(width) + "x" + std::to_string(height) +
                             " at this origin does not fit in 320x200");
    }

    // Every pixel starts as outside and every palette entry as black; the grid and the named
    // colours are then laid over that.
    MapPicture pic{std::vector<uint8_t>(PAGESIZE, OUTSIDE), std::vector<uint8_t>(768, 0)};
    // One square is one pixel. The checks above keep origin plus size within the screen, so the
    // index stays inside the page.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pic.pixels[size_t((originy + y) * SCREENW + originx + x)] = uint8_t(
                legend.colour[static_cast<unsigned char>(rows[size_t(y)].squares[size_t(x)])]);
    for (int c = 0; c < 256; ++c)
        if (legend.named[c])
            for (int i = 0; i < 3; ++i) pic.palette[size_t(3 * c + i)] = legend.rgb[c][i];
    // The outside shows white in a picture viewer.
    for (int i = 0; i < 3; ++i) pic.palette[size_t(3 * OUTSIDE + i)] = 255;
    return pic;
}

}  // namespace zr::mapmake
