/*
 * Builds a complete PNG in memory from RGB rows and hands it to replacefile to be written whole.
 * The pixels get a filter byte per row, are wrapped in a zlib stream, and go out as one IDAT chunk
 * between the header and end chunks. A separate step turns a palette-indexed page into the RGB
 * bytes the encoder takes.
 */
#include "platform/headless/png.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/colour.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace zr {

namespace {

// Each entry is the CRC of one byte value, worked out bit by bit with the reflected CRC-32
// polynomial, so that crc32 can go a byte at a time.
std::array<uint32_t, 256> crctable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

uint32_t crc32(const uint8_t* p, size_t n) {
    static const std::array<uint32_t, 256> table = crctable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Both sums are reduced at every byte, so they stay below 65521 and fit their 16-bit halves. The
// single byte 0x61 makes both 98 and gives 0x00620062.
uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// PNG lengths and checksums are big-endian, as is the Adler-32 at the end of a zlib stream.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The length counts the body alone, while the CRC covers the type and the body, hence the start
// mark set after the length. type must have at least four characters.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks (at most 65,535 bytes each).
std::vector<uint8_t> zlibstored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once, so even empty input gets the final block a deflate stream must
    // end with. A 320 by 200 picture has 961 * 200 = 192,200 raw bytes and makes blocks of 65,535,
    // 65,535 and 61,130.
    do {
        const size_t len = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, then its complement: 61,130 is 0xEECA and gives CA EE 35
        // 11.
        z.push_back(static_cast<uint8_t>(len));
        z.push_back(static_cast<uint8_t>(len >> 8));
        z.push_back(static_cast<uint8_t>(~len));
        z.push_back(static_cast<uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
        pos += len;
    } while (pos < raw.size());
    put32(z, adler32(raw));
    return z;
}

}  // namespace

std::vector<uint8_t> encodepng(const uint8_t* rgb, int width, int height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    chunk(out, "IHDR", header);

    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), rgb + y * row, rgb + (y + 1) * row);
    }
    chunk(out, "IDAT", zlibstored(raw));
    chunk(out, "IEND", {});
    return out;
}

// The null error pointer drops replacefile's message, so a caller learns only that the write
// failed.
bool writepng(const std::string& path, const uint8_t* rgb, int width, int height) {
    const std::vector<uint8_t> png = encodepng(rgb, width, height);
    return replacefile(path, png, nullptr);
}

// page must hold PAGESIZE bytes. Each one picks a three-byte entry of dac, so dac needs 768 bytes
// to cover index 255.
std::vector<uint8_t> pagergb(const uint8_t* page, const uint8_t* dac) {
    std::vector<uint8_t> rgb(PAGESIZE * 3);
    for (int i = 0; i < PAGESIZE; ++i) {
        for (int c = 0; c < 3; ++c) {
            const uint8_t v = dac[page[i] * 3 + c] & 63;
            rgb[i * 3 + c] = dacto8(v);
        }
    }
    return rgb;
}

}  // namespace zr
