// The vector paths give the portable path's bytes: the sweeps, the men's step, whole battles and
// the drawing.
#include "sim/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../../bench/arena.h"
#include "display/render.h"
#include "field.h"
#include "platform/platform.h"
#include "sim/gradient.h"
#include "sim/movement.h"
#include "sim/step.h"

namespace zr {
namespace {

// The path held against the portable one is the widest this machine runs.
constexpr const char* NOVECTORPATH =
    "this machine runs only the portable path: nothing to hold it against";

class Draws {
public:
    explicit Draws(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

// Gradient words of every kind: small and large distances, the values a sweep leaves alone
// (0x8000..0xFFFE, walls among them), and the one that wraps.
uint16_t anygradient(Draws& r) {
    static constexpr uint16_t special[] = {0,      1,      0x7FFE, 0x7FFF, 0x8000,
                                           0x8001, 0xBB80, 0xFFFE, 0xFFFF, 16000};
    switch (r.below(3)) {
        case 0:
            return special[r.below(10)];
        case 1:
            return static_cast<uint16_t>(r.below(200));
        default:
            return static_cast<uint16_t>(r.next());
    }
}

// A small battlefield of walls, free ground and men of every colour and health, with stray
// snapshot bytes and gradients of every kind.
std::vector<ALLIN16> anyneighbourhood(Draws& r, int w, int h) {
    std::vector<ALLIN16> tab(static_cast<size_t>(w) * h);
    for (int k = 0; k < w * h; ++k) {
        const int kind = r.below(10);
        pokeall(static_cast<uint16_t>((kind < 2 ? 0x20 : 0x30) + r.below(16)),
                static_cast<uint16_t>(k), tab.data());
        if (kind >= 5)
            putman(static_cast<int16_t>(k % w), static_cast<int16_t>(k / w),
                   static_cast<int16_t>(w), static_cast<int16_t>(r.below(6)),
                   static_cast<int16_t>(r.below(8192)), tab.data());
        tab[k].screendata[2] = static_cast<uint8_t>(r.next());
        for (uint16_t& g : tab[k].gradient) g = anygradient(r);
    }
    return tab;
}

bool same(const std::vector<ALLIN16>& a, const std::vector<ALLIN16>& b) {
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(ALLIN16)) == 0;
}

TEST(Paths, SweepsAndStepsAgreeOnAnyNeighbourhood) {
    if (widestpath() == VectorPath::Portable) GTEST_SKIP() << NOVECTORPATH;
    const VectorPath wide = widestpath();
    Draws r(2024);
    for (int field = 0; field < 150; ++field) {
        // Widths and heights around the vectors' eight lanes and rows, and a few wide ones.
        const int w = 3 + (field % 5 == 0 ? r.below(70) : r.below(20));
        const int h = 3 + (field % 7 == 0 ? r.below(40) : r.below(14));
        const std::vector<ALLIN16> start = anyneighbourhood(r, w, h);
        SCOPED_TRACE(::testing::Message() << "field " << field << ", " << w << "x" << h);
        for (int16_t k = 0; k < 6; ++k)
            for (int16_t dir = 0; dir < 8; ++dir) {
                std::vector<ALLIN16> portable = start, vector = start;
                boostgradient(VectorPath::Portable, w, h, k, dir, portable.data());
                boostgradient(wide, w, h, k, dir, vector.data());
                ASSERT_TRUE(same(portable, vector)) << "colour " << k << ", direction " << dir;
            }
        for (int16_t updown : {0, 1}) {
            std::vector<ALLIN16> portable = start, vector = start;
            int16_t countsPortable[6] = {-1, -1, -1, -1, -1, -1}, countsVector[6] = {};
            boostsquare(VectorPath::Portable, w, h, updown, 50, 25, 400, portable.data(),
                        countsPortable);
            boostsquare(wide, w, h, updown, 50, 25, 400, vector.data(), countsVector);
            ASSERT_TRUE(same(portable, vector)) << "updown " << updown;
            ASSERT_EQ(std::memcmp(countsPortable, countsVector, sizeof countsVector), 0)
                << "updown " << updown;
        }
    }
}

// The frame of `step`, with the men's step and the sweeps on the portable path.
void portableframe(BattleState& s, const FrameInputs& in) {
    movecursor(s, in);
    boostsquare(VectorPath::Portable, s.sizex, s.sizey, static_cast<int16_t>(s.updown & 1), 50, 25,
                400, s.bigtab, s.HOWMANY);
    ++s.updown;
    for (int16_t k = 0; k < 6; ++k)
        if (s.HOWMANY[k] != 0)
            boostgradient(VectorPath::Portable, s.sizex, s.sizey, k,
                          static_cast<int16_t>((k + s.parity) & 7), s.bigtab);
    ++s.parity;
}

TEST(Paths, WholeBattlesAgreeFrameByFrame) {
    if (widestpath() == VectorPath::Portable) GTEST_SKIP() << NOVECTORPATH;
    struct Case {
        int16_t w, h;
        int cursors, colours, frames;
    } cases[] = {{160, 100, 8, 6, 300}, {80, 50, 5, 3, 300}, {45, 23, 4, 4, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        auto game = std::make_unique<BattleState>();
        arena::startBattle(*game, c.w, c.h, c.cursors, c.colours, testing::STILLSECONDS);
        auto portable = std::make_unique<BattleState>(*game);
        arena::Steering steering;
        for (int f = 0; f < c.frames; ++f) {
            const FrameInputs in = steering.next(*game);
            step(*game, in);
            portableframe(*portable, in);
            ASSERT_EQ(std::memcmp(game->bigtab, portable->bigtab, sizeof(ALLIN16) * c.w * c.h), 0)
                << "frame " << f;
            ASSERT_EQ(std::memcmp(game->HOWMANY, portable->HOWMANY, sizeof game->HOWMANY), 0)
                << "frame " << f;
        }
    }
}

TEST(Paths, DrawingAgreesOnEveryByteOfTheSquares) {
    if (widestpath() == VectorPath::Portable) GTEST_SKIP() << NOVECTORPATH;
    Draws r(77);
    std::vector<uint8_t> background(PAGESIZE);
    for (uint8_t& p : background) p = static_cast<uint8_t>(r.next());
    for (int16_t resol : {0, 1}) {
        const int side = resol ? 4 : 2;
        const int maxw = SCREENW / side, maxh = SCREENH / side;
        for (int field = 0; field < 12; ++field) {
            // The whole screen first, then fields of any size anywhere on it.
            const int w = field == 0 ? maxw : 1 + r.below(maxw);
            const int h = field == 0 ? maxh : 1 + r.below(maxh);
            const int16_t x0 = static_cast<int16_t>(r.below(maxw - w + 1));
            const int16_t y0 = static_cast<int16_t>(r.below(maxh - h + 1));
            const std::vector<ALLIN16> tab = anyneighbourhood(r, w, h);
            for (int16_t pagemem = 0; pagemem < 16; ++pagemem) {
                SCOPED_TRACE(::testing::Message()
                             << "resolution " << resol << ", " << w << "x" << h << " at " << x0
                             << "," << y0 << ", byte " << pagemem);
                std::vector<uint8_t> portable = background, vector = background;
                dispevery(VectorPath::Portable, portable.data(), x0, y0, w, h, resol, pagemem,
                          tab.data());
                dispevery(widestpath(), vector.data(), x0, y0, w, h, resol, pagemem, tab.data());
                ASSERT_EQ(portable, vector);
                ASSERT_NE(portable, background) << "nothing was drawn";
            }
        }
    }
}

}  // namespace
}  // namespace zr
