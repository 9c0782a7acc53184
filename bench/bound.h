// The least memory work a battle frame can do on a 160x100 field, the yardstick of the benchmark:
// eight read-modify-write passes over the squares (the count, the six sweeps, the decisions),
// each adding one to one word of every square, and the 320x200 page written once.
#pragma once

#include <cstdint>

namespace zr::bench {

constexpr int BOUNDW = 160, BOUNDH = 100;
constexpr int BOUNDSQUARES = BOUNDW * BOUNDH;
constexpr int BOUNDPAGE = 320 * 200;

// What the yardstick works on: the squares as their 16-bit words (eight a square), and a page.
struct BoundBlock {
    alignas(64) uint16_t words[BOUNDSQUARES * 8];
    alignas(64) uint8_t page[BOUNDPAGE];
};

// The bound: the work done one word and one 64-bit store at a time, in code fixed by hand so that
// no compiler flag can widen or unroll it.
void boundframe(BoundBlock& b);

// The floor: the same work with the widest vectors this processor runs.
void floorframe(BoundBlock& b);
// The vector width the floor uses, for the report ("avx512", "avx2", "sse2", "scalar").
const char* floorname();

}  // namespace zr::bench
