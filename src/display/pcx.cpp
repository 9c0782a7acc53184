#include "display/pcx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include "display/vga.h"

namespace zr {

namespace {

constexpr long HEADERSIZE = 128;
constexpr long PALETTESIZE = 768;
constexpr long MAXPIXELDATA = 2 * PAGESIZE;  // a count byte and a value for every pixel
constexpr uint8_t PALETTEMARKER = 0x0C;
constexpr uint8_t OUTSIDE = 255;  // the colour around the map rectangle
constexpr int MAXSIZEX = 160, MAXSIZEY = 100, MINSIZE = 3;

// A picture file as the loaders need it: the pixel data and the palette, which is found only by
// its distance from the end of the file.
struct PcxFile {
    long size = 0;
    std::vector<uint8_t> data;  // bytes from the end of the header on, as many as a picture can use
    uint8_t palette[PALETTESIZE];
    uint8_t marker;  // the byte before the palette
};

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A 320x200 picture of 8-bit pixels in one plane, run-length encoded: anything else is not a
// picture these loaders can show, whatever its bytes would decode to.
bool isourpicture(const uint8_t* h) {
    return h[0] == 0x0A && h[2] == 1 && h[3] == 8 && h[65] == 1 &&
           word(h + 8) - word(h + 4) + 1 == SCREENW && word(h + 10) - word(h + 6) + 1 == SCREENH;
}

// Bytes that the file does not hold read as 255, like bytes past its end.
bool readat(int fd, long from, uint8_t* out, long n, long size) {
    if (n <= 0) return true;
    std::memset(out, OUTSIDE, size_t(n));
    const long have = from < 0 || from >= size ? 0 : (size - from < n ? size - from : n);
    long done = 0;
    while (done < have) {
        const ssize_t got = ::pread(fd, out + done, size_t(have - done), off_t(from + done));
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

// Opened read-only: a map that may only be read is still a map. Only a regular file is read, and
// opening never waits (a pipe named like a picture would otherwise block the menus).
bool readpcx(const char* fichier, PcxFile& pcx) {
    if (fichier == nullptr) return false;
    const int fd = ::open(fichier, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= HEADERSIZE;
    uint8_t header[HEADERSIZE];
    ok = ok && readat(fd, 0, header, HEADERSIZE, HEADERSIZE) && isourpicture(header);
    if (ok) {
        pcx.size = long(st.st_size);
        const long held =
            pcx.size - HEADERSIZE < MAXPIXELDATA ? pcx.size - HEADERSIZE : MAXPIXELDATA;
        pcx.data.resize(size_t(held));
        // A file too short for its palette starts reading it at its first byte.
        const long from = pcx.size >= PALETTESIZE ? pcx.size - PALETTESIZE : 0;
        ok = readat(fd, HEADERSIZE, pcx.data.data(), held, pcx.size) &&
             readat(fd, from, pcx.palette, PALETTESIZE, pcx.size) &&
             readat(fd, pcx.size - PALETTESIZE - 1, &pcx.marker, 1, pcx.size);
    }
    ::close(fd);
    return ok;
}

// The same reads from bytes in memory: a byte past either end reads as 255, exactly as readat
// leaves it.
void readmem(const uint8_t* bytes, long size, long from, uint8_t* out, long n) {
    if (n <= 0) return;
    std::memset(out, OUTSIDE, size_t(n));
    const long have = from < 0 || from >= size ? 0 : (size - from < n ? size - from : n);
    if (have > 0) std::memcpy(out, bytes + from, size_t(have));
}

bool readpcx(const uint8_t* bytes, size_t n, PcxFile& pcx) {
    if (bytes == nullptr || n < size_t(HEADERSIZE) || n > size_t(LONG_MAX / 2)) return false;
    uint8_t header[HEADERSIZE];
    readmem(bytes, long(n), 0, header, HEADERSIZE);
    if (!isourpicture(header)) return false;
    pcx.size = long(n);
    const long held = pcx.size - HEADERSIZE < MAXPIXELDATA ? pcx.size - HEADERSIZE : MAXPIXELDATA;
    pcx.data.resize(size_t(held));
    const long from = pcx.size >= PALETTESIZE ? pcx.size - PALETTESIZE : 0;
    readmem(bytes, pcx.size, HEADERSIZE, pcx.data.data(), held);
    readmem(bytes, pcx.size, from, pcx.palette, PALETTESIZE);
    readmem(bytes, pcx.size, pcx.size - PALETTESIZE - 1, &pcx.marker, 1);
    return true;
}

// Decodes the 64,000 pixels into page; returns how many bytes of pixel data the decoding took,
// counting those read past the end of the file (as 255).
long decode(const PcxFile& pcx, uint8_t* page) {
    const long held = long(pcx.data.size());
    long next = 0;
    auto byte = [&]() -> uint8_t {
        const uint8_t b = next < held ? pcx.data[size_t(next)] : OUTSIDE;
        ++next;
        return b;
    };
    uint8_t l = 1, c = 0;
    for (int i = 0; i < PAGESIZE; ++i) {
        if (--l == 0) {
            c = byte();
            if (c > 192) {
                l = uint8_t(c - 192);
                c = byte();
            } else {
                l = 1;
            }
        }
        page[i] = c;  // runs go on across the end of a row
    }
    return next;
}

// The map rectangle, from the first to the last pixel that is not 255, before the cut to the
// largest battlefield.
struct MapRect {
    int left, top, width, height;
};

bool findmaprect(const uint8_t* page, MapRect& r) {
    int l = 0;
    while (l < PAGESIZE && page[l] == OUTSIDE) ++l;
    if (l == PAGESIZE) return false;  // nothing but the outside
    int m = PAGESIZE - 1;
    while (page[m] == OUTSIDE) --m;
    r.left = l % SCREENW;
    r.top = l / SCREENW;
    // The corners must span a rectangle: a last corner left of the first would make rows that
    // run on into the next row and past the picture's end.
    if (m % SCREENW < r.left) return false;
    r.width = m % SCREENW - r.left + 1;
    r.height = m / SCREENW - r.top + 1;
    return r.width >= MINSIZE && r.height >= MINSIZE;
}

// Decodes a map into page and checks it: a complete picture, its pixel data ending before the
// palette, with a map rectangle of at least 3x3.
bool decodemap(const PcxFile& pcx, uint8_t* page, MapRect& r) {
    const long used = decode(pcx, page);
    // A complete picture has its pixel data, then the marker byte, then the palette; a file cut
    // short would take pixels or the marker for the map's colours.
    const long marker = pcx.size - PALETTESIZE - 1;
    if (HEADERSIZE + used > marker || pcx.marker != PALETTEMARKER) return false;
    return findmaprect(page, r);
}

// A colour outside the map's 32..63 would load as a man nobody can clear, or as a square that
// the walls and the ground both disown: it becomes a plain wall.
uint8_t mapbyte(uint8_t colour) { return colour >= 32 && colour <= 63 ? colour : 32; }

}  // namespace

void chargepcx(const char* fichier, uint8_t* page) {
    PcxFile pcx;
    if (readpcx(fichier, pcx))
        decode(pcx, page);
    else
        std::memset(page, 0, PAGESIZE);  // a picture that cannot be read shows as blank
}

bool loaddecor(uint8_t* page, Palettes& pal) {
    const char* name = "zrpic.pcx";
    PcxFile pcx;
    if (!readpcx(name, pcx)) {
        std::memset(pal.colorpic, 0, sizeof pal.colorpic);
        std::memset(page, 0, PAGESIZE);
        return false;
    }
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) pal.colorpic[i].RGB[c] = uint8_t(pcx.palette[3 * i + c] >> 2);
    decode(pcx, page);
    return true;
}

// Loads a map read whole into pcx (see chargetab).
bool loadmap(const PcxFile& pcx, uint8_t* scratch, Palettes& pal, BattleState& s) {
    MapRect r;
    // Nothing else changes until the map is known to be good.
    if (!decodemap(pcx, scratch, r)) return false;

    for (int i = 32; i < 64; ++i)
        for (int c = 0; c < 3; ++c) pal.colortab[i].RGB[c] = uint8_t(pcx.palette[3 * i + c] >> 2);

    s.sizex = int16_t(r.width < MAXSIZEX ? r.width : MAXSIZEX);
    s.sizey = int16_t(r.height < MAXSIZEY ? r.height : MAXSIZEY);
    s.resolution = s.sizex <= 80 && s.sizey <= 50 ? 1 : 0;
    s.Xmin = int16_t((160 - 80 * s.resolution - s.sizex) / 2);
    s.Ymin = int16_t((100 - 50 * s.resolution - s.sizey) / 2);

    uint16_t k = 0;
    for (int y = r.top; y < r.top + s.sizey; ++y)
        for (int x = r.left; x < r.left + s.sizex; ++x)
            pokeall(mapbyte(scratch[y * SCREENW + x]), k++, s.bigtab);
    return true;
}

bool chargetab(const char* fichier, uint8_t* scratch, Palettes& pal, BattleState& s) {
    PcxFile pcx;
    return readpcx(fichier, pcx) && loadmap(pcx, scratch, pal, s);
}

bool chargetab(const uint8_t* bytes, size_t n, uint8_t* scratch, Palettes& pal, BattleState& s) {
    PcxFile pcx;
    return readpcx(bytes, n, pcx) && loadmap(pcx, scratch, pal, s);
}

bool isvalidmap(const char* fichier) {
    std::vector<uint8_t> scratch(PAGESIZE);
    PcxFile pcx;
    MapRect r;
    return readpcx(fichier, pcx) && decodemap(pcx, scratch.data(), r);
}

}  // namespace zr
