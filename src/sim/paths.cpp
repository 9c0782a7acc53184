#include "sim/paths.h"

namespace zr {

namespace {

bool processorruns(VectorPath p) {
#if ZR_VECTORS
    switch (p) {
        case VectorPath::Portable:
        case VectorPath::Sse2:
            return true;
        case VectorPath::Avx2:
            return __builtin_cpu_supports("avx2");
        case VectorPath::Avx512:
            // Sixteen-bit lanes need the byte and word instructions, not only the foundation.
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
    return false;
#else
    return p == VectorPath::Portable;
#endif
}

VectorPath findwidest() {
#if ZR_VECTORS
    __builtin_cpu_init();  // this may run before the library's own start-up code has asked
#endif
    VectorPath widest = VectorPath::Portable;
    for (VectorPath p : ALLPATHS)
        if (processorruns(p)) widest = p;
    return widest;
}

// Chosen once as the program starts, before any battle: the frame step only reads it.
const VectorPath WIDEST = findwidest();

}  // namespace

bool pathavailable(VectorPath p) { return processorruns(p); }

VectorPath widestpath() { return WIDEST; }

}  // namespace zr
