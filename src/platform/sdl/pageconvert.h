// Turning a page of colour indices into screen pixels through the colour table.
#pragma once

#include <cstdint>

#include "platform/colour.h"

namespace zr {

// The 256 colours of `dac` (red, green, blue, 6 bits each) as ARGB8888 pixels, opaque.
void dactopixels(const uint8_t* dac, uint32_t table[256]);

// 320x200 colour indices into ARGB8888 rows `pitch` bytes apart.
void convertpage(const uint8_t* page, const uint32_t table[256], void* pixels, int pitch);

}  // namespace zr
