// A battle as a value: copies, battles side by side on two threads, and the state's hash.
#include "sim/state.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "../../bench/arena.h"
#include "field.h"
#include "sim/hash.h"
#include "sim/step.h"

namespace zr {
namespace {

constexpr uint32_t SECONDS = testing::STILLSECONDS;

// The state is over 250 KB, so it lives on the heap rather than on a thread's stack. The fixed
// SECONDS makes two calls with equal arguments start equal battles.
std::unique_ptr<BattleState> arenabattle(int16_t w, int16_t h, int ncursors, int ncolours) {
    auto s = std::make_unique<BattleState>();
    arena::startBattle(*s, w, h, ncursors, ncolours, SECONDS);
    return s;
}

bool samesquares(const BattleState& a, const BattleState& b) {
    // The sizes are compared first, and && stops there on a mismatch, so memcmp covers the same
    // number of squares in both. Squares past sizex * sizey are not looked at.
    return a.sizex == b.sizex && a.sizey == b.sizey &&
           std::memcmp(a.bigtab, b.bigtab, sizeof(ALLIN16) * a.sizex * a.sizey) == 0;
}

// A battle steered for a number of frames, with the hash of every frame.
struct SteeredBattle {
    std::unique_ptr<BattleState> s;
    arena::Steering steering;
    std::vector<uint64_t> hashes;

    SteeredBattle(int16_t w, int16_t h, int ncursors, int ncolours)
        : s(arenabattle(w, h, ncursors, ncolours)) {}
    void frame() {
        // The inputs are worked out from the state before the step, and the hash is taken after
        // it: hashes[f] belongs to the state that frame f left.
        step(*s, steering.next(*s));
        hashes.push_back(statehash(*s));
    }
};

// Used for the lone runs and the paired ones alike, since the hash lists are compared whole and
// must be equally long.
constexpr int THREADFRAMES = 300;

// Gives the reference that the paired battles must match frame by frame.
SteeredBattle runalone(int16_t w, int16_t h, int ncursors, int ncolours) {
    SteeredBattle r(w, h, ncursors, ncolours);
    for (int f = 0; f < THREADFRAMES; ++f) r.frame();
    return r;
}

// Two battles, each on a thread of its own: either taking turns frame by frame, so that
// anything a step kept outside its state would reach the other battle's next step, or running
// freely side by side.
void runpair(SteeredBattle& a, SteeredBattle& b, bool turns) {
    // The threads reach these three through references, so both joins must come before the return.
    std::mutex m;
    std::condition_variable cv;
    int turn = 0;
    // With turns, thread 0 steps on even values of turn and thread 1 on odd ones. Both run 300
    // frames, so turn goes from 0 to 600 and neither waits for a partner that has finished.
    auto go = [&](SteeredBattle& r, int me) {
        for (int f = 0; f < THREADFRAMES; ++f) {
            if (!turns) {
                r.frame();
                continue;
            }
            // The lock is held through the whole frame, so the steps never overlap; without turns
            // no lock is taken and they may.
            std::unique_lock<std::mutex> lock(m);
            // The predicate is checked before waiting and again on each wake-up, which covers
            // spurious ones and a turn passed on before the wait began.
            cv.wait(lock, [&] { return turn % 2 == me; });
            r.frame();
            ++turn;
            cv.notify_all();
        }
    };
    // std::thread copies its arguments; std::ref makes it work on the caller's battle, whose
    // hashes are read after the joins.
    std::thread ta(go, std::ref(a), 0);
    std::thread tb(go, std::ref(b), 1);
    ta.join();
    tb.join();
}

TEST(State, TwoBattlesOnTwoThreadsRunAsEachAlone) {
    const SteeredBattle big = runalone(160, 100, 8, 6);
    const SteeredBattle small = runalone(80, 50, 5, 3);
    // A battle whose hash stood still would make the comparisons below prove nothing.
    ASSERT_NE(big.hashes.front(), big.hashes.back());
    for (bool turns : {true, false}) {
        SCOPED_TRACE(turns ? "taking turns" : "side by side");
        SteeredBattle a(160, 100, 8, 6), b(80, 50, 5, 3);
        runpair(a, b, turns);
        EXPECT_EQ(a.hashes, big.hashes);
        EXPECT_EQ(b.hashes, small.hashes);
        EXPECT_TRUE(samesquares(*a.s, *big.s));
        EXPECT_TRUE(samesquares(*b.s, *small.s));
    }
}

// A copy is a snapshot: it stays as it was while the original goes on, and given the same inputs
// it goes on exactly as the original did, random source included.
TEST(State, ACopyStepsAsTheOriginal) {
    auto a = arenabattle(80, 50, 6, 4);
    arena::Steering steering;
    for (int f = 0; f < 120; ++f) step(*a, steering.next(*a));
    auto b = std::make_unique<BattleState>(*a);
    const uint64_t atcopy = statehash(*b);
    EXPECT_EQ(statehash(*a), atcopy);

    std::vector<FrameInputs> inputs;
    std::vector<uint64_t> hashes;
    for (int f = 0; f < 250; ++f) {
        // The replay takes frame f's inputs from this list, so it does not depend on asking the
        // steering a second time.
        inputs.push_back(steering.next(*a));
        step(*a, inputs.back());
        hashes.push_back(statehash(*a));
    }
    EXPECT_EQ(statehash(*b), atcopy) << "stepping the original changed the copy";
    ASSERT_NE(hashes.back(), atcopy);

    for (int f = 0; f < 250; ++f) {
        step(*b, inputs[f]);
        ASSERT_EQ(statehash(*b), hashes[f]) << "frame " << f << " after the copy";
    }
    EXPECT_TRUE(samesquares(*a, *b));
    // Drawing from both sources checks directly that they stand at the same point after the
    // replay.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a->rng.random(30000), b->rng.random(30000));
}

TEST(StateHash, EqualStatesHashAlike) {
    auto a = arenabattle(33, 21, 3, 3);
    auto b = arenabattle(33, 21, 3, 3);  // built again, not copied
    EXPECT_EQ(statehash(*a), statehash(*b));
    auto c = std::make_unique<BattleState>(*a);
    EXPECT_EQ(statehash(*a), statehash(*c));
}

// Every part of the battle reaches the hash.
TEST(StateHash, AnyChangeOfTheBattleChangesIt) {
    auto base = arenabattle(33, 21, 3, 3);
    arena::Steering steering;
    for (int f = 0; f < 40; ++f) step(*base, steering.next(*base));
    // 33 * 21 - 1 = 692 is the last square in play, where a loop ending too early would miss a
    // change; last / 2 is 346.
    const int last = base->sizex * base->sizey - 1;
    struct Case {
        const char* what;
        std::function<void(BattleState&)> change;
    } cases[] = {
        {"the man word of the first square",
         [](BattleState& s) { s.bigtab[0].screendata[0] ^= 1; }},
        {"a snapshot byte", [&](BattleState& s) { s.bigtab[last / 2].screendata[2] ^= 0x10; }},
        {"the map byte of the last square",
         [&](BattleState& s) { s.bigtab[last].screendata[3] ^= 1; }},
        {"a gradient of the last square", [&](BattleState& s) { s.bigtab[last].gradient[5] ^= 1; }},
        {"sizex", [](BattleState& s) { --s.sizex; }},
        {"sizey", [](BattleState& s) { --s.sizey; }},
        {"resolution", [](BattleState& s) { s.resolution ^= 1; }},
        {"Xmin", [](BattleState& s) { ++s.Xmin; }},
        {"Ymin", [](BattleState& s) { ++s.Ymin; }},
        {"a men count", [](BattleState& s) { ++s.HOWMANY[5]; }},
        {"parity", [](BattleState& s) { ++s.parity; }},
        {"updown", [](BattleState& s) { ++s.updown; }},
        {"frame", [](BattleState& s) { ++s.frame; }},
        {"a cursor's x", [](BattleState& s) { ++s.cursor[25].x; }},
        {"a cursor's y", [](BattleState& s) { ++s.cursor[0].y; }},
        {"a cursor's val", [](BattleState& s) { ++s.cursor[1].val; }},
        {"a cursor's rot", [](BattleState& s) { ++s.cursor[2].rot; }},
        {"a cursor's select", [](BattleState& s) { s.cursor[3].select ^= 1; }},
        {"a cursor's actif", [](BattleState& s) { s.cursor[0].actif ^= 1; }},
        {"a cursor's visible", [](BattleState& s) { s.cursor[0].visible ^= 1; }},
        {"a cursor's shifted", [](BattleState& s) { s.cursor[0].shifted ^= 1; }},
        {"a cursor's team", [](BattleState& s) { ++s.cursor[0].team; }},
        {"a cursor's color", [](BattleState& s) { ++s.cursor[0].color; }},
        {"a cursor's up key", [](BattleState& s) { ++s.cursor[0].up; }},
        {"a cursor's right key", [](BattleState& s) { ++s.cursor[0].right; }},
        {"a cursor's down key", [](BattleState& s) { ++s.cursor[0].down; }},
        {"a cursor's left key", [](BattleState& s) { ++s.cursor[0].left; }},
        {"a cursor's shift key", [](BattleState& s) { ++s.cursor[25].shift; }},
        {"the random source", [](BattleState& s) { s.rng.random(10); }},
    };
    const uint64_t was = statehash(*base);
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so its change is the only one and cannot be
        // cancelled by an earlier case.
        auto s = std::make_unique<BattleState>(*base);
        c.change(*s);
        EXPECT_NE(statehash(*s), was) << c.what;
    }
}

// The bytes of BattleState that belong to no member: the padding, which a copy or a
// construction may leave as it pleases.
std::vector<size_t> paddingbytes() {
    // Written for this layout: a new member must be hashed, and named here.
    static_assert(sizeof(CURSOR) == 20 && sizeof(BattleState) == 262704,
                  "BattleState changed: hash the new member and list it here");
    // Every byte starts out unclaimed; the marks below claim those of the members, and what stays
    // unclaimed is padding.
    std::vector<bool> member(sizeof(BattleState), false);
    auto mark = [&](size_t at, size_t n) {
        for (size_t i = 0; i < n; ++i) member[at + i] = true;
    };
#define ZR_MEMBER(m) mark(offsetof(BattleState, m), sizeof(BattleState::m))
    ZR_MEMBER(bigtab);
    ZR_MEMBER(sizex);
    ZR_MEMBER(sizey);
    ZR_MEMBER(resolution);
    ZR_MEMBER(Xmin);
    ZR_MEMBER(Ymin);
    ZR_MEMBER(HOWMANY);
    ZR_MEMBER(parity);
    ZR_MEMBER(updown);
    ZR_MEMBER(frame);
    ZR_MEMBER(rng);
#undef ZR_MEMBER
    // The cursors are marked field by field, because marking the array whole would hide gaps
    // inside a CURSOR. Cursor 2, for instance, starts 2 * 20 = 40 bytes into the array.
    for (size_t i = 0; i < 26; ++i) {
        const size_t c = offsetof(BattleState, cursor) + i * sizeof(CURSOR);
#define ZR_FIELD(f) mark(c + offsetof(CURSOR, f), sizeof(CURSOR::f))
        ZR_FIELD(x);
        ZR_FIELD(y);
        ZR_FIELD(val);
        ZR_FIELD(rot);
        ZR_FIELD(select);
        ZR_FIELD(actif);
        ZR_FIELD(visible);
        ZR_FIELD(shifted);
        ZR_FIELD(team);
        ZR_FIELD(color);
        ZR_FIELD(up);
        ZR_FIELD(right);
        ZR_FIELD(down);
        ZR_FIELD(left);
        ZR_FIELD(shift);
#undef ZR_FIELD
    }
    std::vector<size_t> padding;
    for (size_t i = 0; i < member.size(); ++i)
        if (!member[i]) padding.push_back(i);
    return padding;
}

TEST(StateHash, IgnoresPaddingAndTheSquaresBeyondTheBattlefield) {
    auto a = arenabattle(33, 21, 3, 3);
    auto b = std::make_unique<BattleState>(*a);
    // Access through unsigned char is allowed for any object, and it reaches the bytes that no
    // member names.
    auto* bytes = reinterpret_cast<unsigned char*>(b.get());
    const std::vector<size_t> padding = paddingbytes();
    ASSERT_FALSE(padding.empty());
    for (size_t i : padding) bytes[i] = static_cast<unsigned char>(~bytes[i]);
    // At 33 by 21 the battle uses squares 0 to 692, so the ones altered begin at 693.
    for (int k = b->sizex * b->sizey; k < MAXSQUARES; ++k) {
        b->bigtab[k].screendata[1] ^= 0x5A;
        b->bigtab[k].gradient[3] ^= 0x1234;
    }
    // Makes sure that the raw bytes do differ, so equal hashes mean the changes were ignored.
    ASSERT_NE(std::memcmp(a.get(), b.get(), sizeof(BattleState)), 0);
    EXPECT_EQ(statehash(*a), statehash(*b));
}

}  // namespace
}  // namespace zr
