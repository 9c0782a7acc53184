// Turning a page of colour indices into screen pixels through the colour table.
#pragma once

#include <cstdint>

namespace zr {

// A 6-bit colour register component as an 8-bit screen component: 0 stays 0, 63 becomes 255,
// the steps in between stay even. Bits above the sixth are not part of the register.
constexpr uint8_t dacto8(uint8_t v) {
    v &= 0x3F;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// The 256 colours of `dac` (red, green, blue, 6 bits each) as ARGB8888 pixels, opaque.
void dactopixels(const uint8_t* dac, uint32_t table[256]);

// 320x200 colour indices into ARGB8888 rows `pitch` bytes apart.
void convertpage(const uint8_t* page, const uint32_t table[256], void* pixels, int pitch);

}  // namespace zr
