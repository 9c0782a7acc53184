// The routines of sim/wide.h with 64-byte vectors.
#include "sim/widekernels.h"

#if ZR_VECTORS
namespace zr::wide {

void across64(const Across& a, uint16_t* tab) { Kernels<64>::across(a, tab); }

long snapshot64(uint16_t* squares, long n, long first, uint16_t* list) {
    return Kernels<64>::snapshot(squares, n, first, list);
}

}  // namespace zr::wide
#endif
