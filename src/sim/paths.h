// The vector paths of the sweeps, the movement step and the drawing. Every path gives the bytes of
// the portable one; the portable path is compiled on every machine so that tests can hold the
// others against it. The wider paths are compiled for their instruction sets on x86-64 whatever
// the build's flags, and the game runs the widest one this processor offers, chosen once.
#pragma once

#include <cstdint>

// The vector paths are built for x86-64 (where SSE2 is always there) with GCC or Clang.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define ZR_VECTORS 1
#else
#define ZR_VECTORS 0
#endif

namespace zr {

enum class VectorPath : uint8_t { Portable, Sse2, Avx2, Avx512 };

inline constexpr VectorPath ALLPATHS[] = {VectorPath::Portable, VectorPath::Sse2, VectorPath::Avx2,
                                          VectorPath::Avx512};

constexpr const char* pathname(VectorPath p) {
    switch (p) {
        case VectorPath::Sse2:
            return "sse2";
        case VectorPath::Avx2:
            return "avx2";
        case VectorPath::Avx512:
            return "avx512";
        default:
            return "portable";
    }
}

// Bytes of one vector of the path (a square is 16): 0 for the portable path.
constexpr int pathbytes(VectorPath p) {
    return p == VectorPath::Avx512 ? 64
           : p == VectorPath::Avx2 ? 32
           : p == VectorPath::Sse2 ? 16
                                   : 0;
}

// Whether this build and this processor can run the path.
bool pathavailable(VectorPath p);

// The path the game runs: the widest one available, found as the program starts; or, when the
// environment's ZR_VECTOR_PATH names a narrower one ("portable", "sse2", "avx2"), that one: what
// a smaller processor does, measured on this one.
VectorPath widestpath();
// The widest path available, kept to `cap` when that names a narrower path (null: none).
VectorPath choosepath(const char* cap);

}  // namespace zr
