// One frame of a battle, less the showing of the page: the game's loop shows it and waits for the
// tick; the tools and benchmarks run frames back to back.
#pragma once

#include <cstdint>

namespace zr {

void battleframe(int16_t i);  // i: the frame counter; the frame is drawn into page i mod 2

}  // namespace zr
