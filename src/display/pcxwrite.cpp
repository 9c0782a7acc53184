#include "display/pcxwrite.h"

#include "platform/files.h"
#include "platform/platform.h"

namespace zr {

namespace {

constexpr int HEADERSIZE = 128;
constexpr uint8_t PALETTEMARKER = 0x0C;

void put16(std::vector<uint8_t>& out, int at, int value) {
    out[at] = uint8_t(value & 0xFF);
    out[at + 1] = uint8_t(value >> 8);
}

std::vector<uint8_t> header() {
    std::vector<uint8_t> h(HEADERSIZE, 0);
    h[0] = 0x0A;  // PCX
    h[1] = 5;     // version with a 256-colour palette at the end
    h[2] = 1;     // run-length encoded
    h[3] = 8;     // bits per pixel
    put16(h, 8, SCREENW - 1);
    put16(h, 10, SCREENH - 1);
    put16(h, 12, SCREENW);  // resolution fields: the screen itself
    put16(h, 14, SCREENH);
    h[65] = 1;              // one plane
    put16(h, 66, SCREENW);  // bytes per row
    put16(h, 68, 1);        // colour palette
    return h;
}

// One row in runs of at most 63. A value of 192 or more always goes out as a run, even alone,
// since the decoder would take it for a count byte (192 itself being a pixel is only our
// reader's rule; other readers take it for an empty run).
void encoderow(const uint8_t* row, std::vector<uint8_t>& out) {
    int x = 0;
    while (x < SCREENW) {
        const uint8_t v = row[x];
        int run = 1;
        while (x + run < SCREENW && run < 63 && row[x + run] == v) ++run;
        if (run > 1 || v >= 0xC0) out.push_back(uint8_t(0xC0 + run));
        out.push_back(v);
        x += run;
    }
}

}  // namespace

std::vector<uint8_t> encodepcx(const uint8_t* pixels, const uint8_t* palette) {
    std::vector<uint8_t> out = header();
    for (int y = 0; y < SCREENH; ++y) encoderow(pixels + y * SCREENW, out);
    out.push_back(PALETTEMARKER);
    out.insert(out.end(), palette, palette + 768);
    return out;
}

bool writepcx(const std::string& path, const uint8_t* pixels, const uint8_t* palette) {
    const std::vector<uint8_t> bytes = encodepcx(pixels, palette);
    // A reader never sees a half-written picture, and a failed write leaves the old one in place.
    std::string error;
    return replacefile(path, bytes.data(), bytes.size(), &error);
}

}  // namespace zr
