// Writes the seed corpora of the map, backdrop and settings targets with the game's own PCX
// writer. Built by hand when the seeds need renewing:
//   g++ -std=c++20 -Isrc tests/fuzz/corpus/make-seeds.cpp build/src/libzr_display.a \
//       -o /tmp/make-seeds
//   (cd tests/fuzz/corpus && /tmp/make-seeds)
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "display/pcxwrite.h"
#include "display/vga.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

Bytes palette() {
    Bytes p(768);
    for (int i = 0; i < 768; ++i) p[i] = uint8_t(i * 7);
    return p;
}

// A w x h map at (left, top): wall border, ground shades, and every `inner`-th column a wall.
Bytes map(int w, int h, int left, int top, int inner) {
    Bytes px(zr::PAGESIZE, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool wall = x == 0 || y == 0 || x == w - 1 || y == h - 1 ||
                              (inner && x % inner == 0 && y % 5 != 2);
            px[(top + y) * zr::SCREENW + left + x] = wall ? 32 + (x % 16) : 48 + (y % 16);
        }
    return zr::encodepcx(px.data(), palette().data());
}

Bytes settings(const Bytes& places, const Bytes& keys, int16_t map) {
    Bytes s(276, 0);
    for (size_t k = 0; k + 1 < places.size(); k += 2) s[places[k]] = places[k + 1];
    for (size_t k = 0; k < keys.size(); ++k) s[144 + k] = keys[k];
    s[274] = uint8_t(map), s[275] = uint8_t(map >> 8);
    return s;
}

}  // namespace

int main() {
    put("maps/small.pcx", map(10, 10, 100, 40, 0));
    put("maps/corridors.pcx", map(80, 50, 0, 0, 6));
    put("maps/full.pcx", map(160, 100, 80, 50, 9));
    put("maps/cut.pcx", map(200, 120, 3, 7, 0));
    // A picture that ends right after its header: nothing but the header to read.
    const Bytes small = map(10, 10, 100, 40, 0);
    put("maps/header-only.pcx", Bytes(small.begin(), small.begin() + 128));

    Bytes px(zr::PAGESIZE);
    for (int k = 0; k < zr::PAGESIZE; ++k) px[k] = uint8_t(k / 1280 + (k % 320) / 40);
    const Bytes bands = zr::encodepcx(px.data(), palette().data());
    put("backdrop/bands.pcx", bands);
    put("backdrop/truncated.pcx", Bytes(bands.begin(), bands.begin() + 2000));

    const Bytes arrows = {72, 80, 75, 77, 54, 17, 31, 30, 32, 42};
    put("settings/two.dat", settings({0, 1, 28, 2}, arrows, 0));
    put("settings/six.dat", settings({0, 1, 28, 2, 56, 3, 84, 4, 112, 5, 140, 6},
                                     {72, 80, 75, 77, 54, 17, 31, 30, 32, 42, 23, 37, 36, 38, 57,
                                      71, 79, 75, 77, 28, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11},
                                     3));
    // Two players and key bytes after the 276: presses and releases of their keys.
    Bytes played = settings({0, 1, 28, 2}, arrows, 0);
    for (uint8_t k : {72, 17, 77, 72 | 0x80, 30, 17 | 0x80, 80, 77 | 0x80, 31, 30 | 0x80})
        played.push_back(k);
    put("settings/played.dat", played);
    return 0;
}
