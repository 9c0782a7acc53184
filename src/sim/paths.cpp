#include "sim/paths.h"

#include <cstdlib>
#include <cstring>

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

}  // namespace

VectorPath choosepath(const char* cap) {
#if ZR_VECTORS
    __builtin_cpu_init();  // this may run before the library's own start-up code has asked
#endif
    VectorPath widest = VectorPath::Portable;
    for (VectorPath p : ALLPATHS) {
        if (processorruns(p)) widest = p;
        if (cap && std::strcmp(cap, pathname(p)) == 0) break;
    }
    return widest;
}

namespace {

// Chosen once as the program starts, before any battle: the frame step only reads it.
const VectorPath WIDEST = choosepath(std::getenv("ZR_VECTOR_PATH"));

}  // namespace

bool pathavailable(VectorPath p) { return processorruns(p); }

VectorPath widestpath() { return WIDEST; }

}  // namespace zr
