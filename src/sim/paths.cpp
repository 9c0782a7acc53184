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
    VectorPath widest = VectorPath::Portable;
    for (VectorPath p : ALLPATHS)
        if (processorruns(p)) widest = p;
    return widest;
}

}  // namespace

bool pathavailable(VectorPath p) { return processorruns(p); }

VectorPath widestpath() {
    // Chosen on first use; later calls only read it.
    static const VectorPath widest = findwidest();
    return widest;
}

}  // namespace zr
