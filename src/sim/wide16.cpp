// The routines of sim/wide.h with 16-byte vectors.
#include "sim/widekernels.h"

#if ZR_VECTORS
namespace zr::wide {

void across16(const Across& a, uint16_t* tab) { Kernels<16>::across(a, tab); }

long snapshot16(uint16_t* squares, long n, long first, uint16_t* list, uint8_t* sides) {
    return Kernels<16>::snapshot(squares, n, first, list, sides);
}

}  // namespace zr::wide
#endif
