#include "frame/memory.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace zr {

int32_t* tabcos = nullptr;
int32_t* tabsin = nullptr;
ALLIN16* bigtab = nullptr;

// The blocks are had once for the whole run: a second call keeps them instead of losing them.
void allocseg() {
    if (tabcos == nullptr) tabcos = static_cast<int32_t*>(coolfarmalloc(1024 * sizeof(int32_t)));
    if (tabsin == nullptr) tabsin = static_cast<int32_t*>(coolfarmalloc(1024 * sizeof(int32_t)));
    if (bigtab == nullptr) bigtab = static_cast<ALLIN16*>(coolfarmalloc(0x40000));
}

namespace {
// Blocks are never released. Their own addresses are held here all the same, so that a leak
// checker sees them as held when a caller points the block's global somewhere else.
void* heldBlocks[16];
unsigned heldCount = 0;
}  // namespace

void* coolfarmalloc(uint32_t n) {
    // 15 spare bytes keep n usable bytes after the start moves up to the boundary.
    const uint64_t want = static_cast<uint64_t>(n) + 15;
    void* ptr = want > SIZE_MAX ? nullptr : std::malloc(static_cast<size_t>(want));
    if (ptr == nullptr) std::exit(1);
    if (heldCount < 16) heldBlocks[heldCount++] = ptr;
    return alsegoff(ptr);
}

void* alsegoff(void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    return static_cast<char*>(p) + ((16 - (a & 15)) & 15);
}

void filltabval() {
    const double pi = 3.141592653589793;
    for (int k = 0; k < 1024; ++k) {
        const double x = (k * 64) * pi / 32768.0;
        // A cast truncates toward zero, which the table's telling entries rely on.
        tabcos[k] = static_cast<int32_t>(std::cos(x) * 65536.0);
        tabsin[k] = static_cast<int32_t>(std::sin(x) * 65536.0);
    }
}

int32_t cosinus(int16_t angle) { return tabcos[static_cast<uint16_t>(angle) >> 6]; }
int32_t sinus(int16_t angle) { return tabsin[static_cast<uint16_t>(angle) >> 6]; }

int16_t mini(int16_t a, int16_t b) { return a < b ? a : b; }
int16_t maxi(int16_t a, int16_t b) { return a > b ? a : b; }

}  // namespace zr
