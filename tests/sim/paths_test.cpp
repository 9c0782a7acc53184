// The vector paths give the portable path's bytes: the sweeps, the men's step, whole battles and
// the drawing.
#include "sim/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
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

// Every vector path is held against the portable one; a path this machine cannot run is skipped
// with its name.
class Paths : public ::testing::TestWithParam<VectorPath> {
protected:
    void SetUp() override {
        if (!pathavailable(GetParam()))
            GTEST_SKIP() << "this machine does not run the " << pathname(GetParam()) << " path";
    }
};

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

TEST_P(Paths, SweepsAndStepsAgreeOnAnyNeighbourhood) {
    const VectorPath wide = GetParam();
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
        // Several colours in one call, each in its own direction or none, as a frame sweeps them.
        for (int draw = 0; draw < 8; ++draw) {
            int8_t dirs[6];
            for (int8_t& d : dirs) d = static_cast<int8_t>(r.below(10) - 2);
            std::vector<ALLIN16> portable = start, vector = start;
            boostgradients(VectorPath::Portable, w, h, dirs, portable.data());
            boostgradients(wide, w, h, dirs, vector.data());
            ASSERT_TRUE(same(portable, vector))
                << "directions " << int(dirs[0]) << " " << int(dirs[1]) << " " << int(dirs[2])
                << " " << int(dirs[3]) << " " << int(dirs[4]) << " " << int(dirs[5]);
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

// Where a row starts on a 64-byte line decides which squares the vector code takes one at a time:
// the same battlefield placed at each 16-byte step of a line gives the same bytes.
TEST_P(Paths, StepsAgreeWhereverTheBlockLies) {
    const VectorPath wide = GetParam();
    Draws r(64);
    for (int field = 0; field < 24; ++field) {
        const int w = 3 + r.below(60), h = 3 + r.below(12);
        const std::vector<ALLIN16> start = anyneighbourhood(r, w, h);
        std::vector<ALLIN16> portable = start;
        int16_t countsPortable[6] = {};
        boostsquare(VectorPath::Portable, w, h, 0, 50, 25, 400, portable.data(), countsPortable);
        // Room for the field at any 16-byte step after a 64-byte line.
        std::vector<ALLIN16> room(start.size() + 4);
        const auto line = (64 - reinterpret_cast<uintptr_t>(room.data()) % 64) % 64 / 16;
        for (size_t shift = 0; shift < 4; ++shift) {
            SCOPED_TRACE(::testing::Message() << w << "x" << h << ", 16-byte step " << shift);
            ALLIN16* at = room.data() + (line + shift) % 4;
            std::copy(start.begin(), start.end(), at);
            int16_t counts[6] = {};
            boostsquare(wide, w, h, 0, 50, 25, 400, at, counts);
            ASSERT_EQ(std::memcmp(portable.data(), at, start.size() * sizeof(ALLIN16)), 0);
            ASSERT_EQ(std::memcmp(countsPortable, counts, sizeof counts), 0);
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

// The frame of `step` on the path named.
void frameon(VectorPath path, BattleState& s, const FrameInputs& in) {
    movecursor(s, in);
    boostsquare(path, s.sizex, s.sizey, static_cast<int16_t>(s.updown & 1), 50, 25, 400, s.bigtab,
                s.HOWMANY);
    ++s.updown;
    int8_t dirs[6];
    for (int16_t k = 0; k < 6; ++k)
        dirs[k] = static_cast<int8_t>(s.HOWMANY[k] != 0 ? (k + s.parity) & 7 : -1);
    boostgradients(path, s.sizex, s.sizey, dirs, s.bigtab);
    ++s.parity;
}

TEST_P(Paths, WholeBattlesAgreeFrameByFrame) {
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
            frameon(GetParam(), *game, in);
            portableframe(*portable, in);
            ASSERT_EQ(std::memcmp(game->bigtab, portable->bigtab, sizeof(ALLIN16) * c.w * c.h), 0)
                << "frame " << f;
            ASSERT_EQ(std::memcmp(game->HOWMANY, portable->HOWMANY, sizeof game->HOWMANY), 0)
                << "frame " << f;
        }
    }
}

TEST_P(Paths, DrawingAgreesOnEveryByteOfTheSquares) {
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
                dispevery(GetParam(), vector.data(), x0, y0, w, h, resol, pagemem, tab.data());
                ASSERT_EQ(portable, vector);
                ASSERT_NE(portable, background) << "nothing was drawn";
            }
        }
    }
}

// The game runs the widest path this machine offers, and it is one of the paths above.
TEST(WidestPath, IsAvailableAndNoNarrowerOneIsMissing) {
    const VectorPath widest = choosepath(nullptr);
    EXPECT_TRUE(pathavailable(widest)) << pathname(widest);
    EXPECT_TRUE(pathavailable(VectorPath::Portable));
    for (VectorPath p : ALLPATHS)
        if (p > widest) {
            EXPECT_FALSE(pathavailable(p)) << pathname(p);
        }
    EXPECT_EQ(widestpath(), choosepath(std::getenv("ZR_VECTOR_PATH")));
}

// A cap keeps to a narrower path, never to one the processor lacks, and a name that is no path
// changes nothing.
TEST(WidestPath, ACapNamesANarrowerPath) {
    const VectorPath widest = choosepath(nullptr);
    for (VectorPath p : ALLPATHS)
        EXPECT_EQ(choosepath(pathname(p)), std::min(p, widest)) << pathname(p);
    for (const char* other : {"", "AVX2", "avx", "sse2 "}) EXPECT_EQ(choosepath(other), widest);
}

INSTANTIATE_TEST_SUITE_P(Vector, Paths,
                         ::testing::Values(VectorPath::Sse2, VectorPath::Avx2, VectorPath::Avx512),
                         [](const ::testing::TestParamInfo<VectorPath>& p) {
                             return std::string(pathname(p.param));
                         });

}  // namespace
}  // namespace zr
