// How a colour register's 6-bit component shows on a screen of 8-bit components.
#pragma once

#include <cstdint>

namespace zr {

// 0 stays 0, 63 becomes 255, the steps in between stay even. Bits above the sixth are not part
// of the register.
constexpr uint8_t dacto8(uint8_t v) {
    v &= 0x3F;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

}  // namespace zr
