// Whole squares in wide vectors: the parts of the sweeps and of the movement step that treat every
// square of a row alike. Each routine exists for vectors of 16, 32 and 64 bytes (one, two or four
// squares), each compiled for its own instruction set (wide16.cpp, wide32.cpp, wide64.cpp); call
// one only on a processor that runs it (sim/paths.h). A block is seen as its 16-bit words, eight
// per square: the man word, the snapshot and map bytes, then the gradient of colours 0..5.
#pragma once

#include <cstdint>

namespace zr::wide {

// One across-row sweep of several colours at once. Every colour in the pass reads the square of
// the row before in the pass's order (above going down, below going up), straight above or below
// or one column to either side; lanes[0], lanes[1], lanes[2] have bit 2 + k set when colour k
// reads the column to the left, the same column, the column to the right.
struct Across {
    long w, h;
    bool forward;  // rows top to bottom
    uint16_t lanes[3];
};

void across16(const Across& a, uint16_t* tab);
void across32(const Across& a, uint16_t* tab);
void across64(const Across& a, uint16_t* tab);

// One along-row sweep of colour k (east: each square from its west neighbour, rows run from the
// west border; else the other way), eight rows at a time from row 1 on, with 64-byte vectors.
// Returns the first row it left for the caller: the fewer than eight rows above the south border.
long along64(long w, long h, int k, bool east, uint16_t* tab);
// The same with 32-byte vectors.
long along32(long w, long h, int k, bool east, uint16_t* tab);

// The snapshot of n squares side by side (the content byte copied into the snapshot byte) and the
// list of those holding a man: their numbers, counted from `first`, go to list, which must have
// room for n + 7 (entries are written up to eight at a time). Returns how many. The side of each
// square (its content byte >> 5) goes to sides[0..n-1].
long snapshot16(uint16_t* squares, long n, long first, uint16_t* list, uint8_t* sides);
long snapshot32(uint16_t* squares, long n, long first, uint16_t* list, uint8_t* sides);
long snapshot64(uint16_t* squares, long n, long first, uint16_t* list, uint8_t* sides);

// The gradient half of the masks of the men of a row, with 64-byte vectors: for the man on square
// list[i] of the row whose words start at `row` (w squares a row, rows above and below in place),
// of colour sides[list[i]] - 2, bits 0..7 of out[i] mark the neighbours lower than his square on
// his colour's gradient, bits 8..15 those not higher (neighbour j: 0 north-west, 1 north, 2
// north-east, 3 west, 4 east, 5 south-west, 6 south, 7 south-east).
void ahead64(const uint16_t* row, long w, const uint16_t* list, long n, const uint8_t* sides,
             uint16_t* out);
// The same with 32-byte vectors.
void ahead32(const uint16_t* row, long w, const uint16_t* list, long n, const uint8_t* sides,
             uint16_t* out);

}  // namespace zr::wide
