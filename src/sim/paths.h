// The vector paths of the sweeps, the movement step and the drawing. Every path gives the bytes of
// the portable one; the portable path is compiled on every machine so that tests can hold the
// others against it.
#pragma once

#include <cstdint>

namespace zr {

enum class VectorPath : uint8_t { Portable, Sse2 };

constexpr const char* pathname(VectorPath p) { return p == VectorPath::Sse2 ? "sse2" : "portable"; }

// Whether this build and this processor can run the path.
constexpr bool pathavailable(VectorPath p) {
#if defined(__SSE2__)
    return p == VectorPath::Portable || p == VectorPath::Sse2;
#else
    return p == VectorPath::Portable;
#endif
}

// The path the game runs: the widest one available.
constexpr VectorPath widestpath() {
    return pathavailable(VectorPath::Sse2) ? VectorPath::Sse2 : VectorPath::Portable;
}

}  // namespace zr
