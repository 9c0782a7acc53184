#include "sim/hash.h"

#include <cstring>

namespace zr {

namespace {

// FNV-1a taken eight bytes at a time: a battlefield is hashed in a few microseconds.
class Hasher {
public:
    void words(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (; n >= 8; n -= 8, b += 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            mix(w);
        }
        uint64_t rest = 0;
        std::memcpy(&rest, b, n);
        mix(rest ^ (uint64_t{n} << 56));
    }
    template <typename T>
    void value(const T& v) {
        words(&v, sizeof v);
    }
    uint64_t get() const { return h_; }

private:
    void mix(uint64_t w) {
        h_ ^= w;
        h_ *= 1099511628211ull;
    }
    uint64_t h_ = 14695981039346656037ull;
};

}  // namespace

uint64_t statehash(const BattleState& s) {
    Hasher h;
    const int squares = s.sizex > 0 && s.sizey > 0 ? s.sizex * s.sizey : 0;
    h.words(s.bigtab,
            sizeof(ALLIN16) * static_cast<size_t>(squares < MAXSQUARES ? squares : MAXSQUARES));
    h.value(s.sizex);
    h.value(s.sizey);
    h.value(s.resolution);
    h.value(s.Xmin);
    h.value(s.Ymin);
    h.value(s.HOWMANY);
    h.value(s.parity);
    h.value(s.updown);
    h.value(s.frame);
    // Field by field: the records' padding bytes are not part of the battle.
    for (const CURSOR& c : s.cursor) {
        h.value(c.x);
        h.value(c.y);
        h.value(c.val);
        h.value(c.rot);
        const uint8_t bytes[] = {c.select, c.actif, c.visible, c.shifted, c.team, c.color,
                                 c.up,     c.right, c.down,    c.left,    c.shift};
        h.value(bytes);
    }
    h.value(s.rng.state);
    return h.get();
}

}  // namespace zr
