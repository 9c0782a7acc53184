// The computer players' thinking in a battle of five computer colours and one that stands still
// on the shipped 160x100 map: the time of their frame inputs alone, per frame on average and in
// the worst frame, against the quarter of the 14.3 ms frame they may take.
#include "ai/computer.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "ai/match.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "sim/step.h"

namespace zr {
namespace {

constexpr double FRAMEMICROS = 1e6 / 70.086;
constexpr int BATTLEFRAMES = 3000;  // a new battle after so many frames, outside the timing

// The time this thread has run, in microseconds.
double threadmicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

struct ComputerBattle {
    std::unique_ptr<BattleState> map = std::make_unique<BattleState>();
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    std::unique_ptr<ComputerPlayers> computer = std::make_unique<ComputerPlayers>();
    Match match;
    int frames = 0;
    bool loaded = false;

    bool load(Player level) {
        const std::string path = std::string(ZR_DATA_DIR) + "/zrtab01.pcx";
        auto page = std::make_unique<uint8_t[]>(PAGESIZE);
        Palettes pal;
        loaded = chargetab(path.c_str(), page.get(), pal, *map) && map->sizex == 160 &&
                 map->sizey == 100;
        match = arrange({level, level, level, level, level, Player::Standing}, 0, 1, 1);
        restart();
        return loaded;
    }
    void restart() {
        *battle = *map;
        play(*battle, *computer, match, 20, 0);
        frames = 0;
    }
};

void BM_computer(benchmark::State& state, Player level) {
    ComputerBattle b;
    if (!b.load(level)) {
        state.SkipWithError("the shipped 160x100 map zrtab01.pcx is not built");
        return;
    }
    double worst = 0, worstcpu = 0, total = 0;
    int32_t worstwork = 0, worstlook = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (++b.frames % BATTLEFRAMES == 0) b.restart();
        FrameInputs in;
        const double c0 = threadmicros();
        const auto t0 = std::chrono::steady_clock::now();
        b.computer->steer(*b.battle, in);
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = threadmicros();
        step(*b.battle, in);
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        worst = std::max(worst, s * 1e6);
        worstcpu = std::max(worstcpu, c1 - c0);
        worstwork = std::max(worstwork, b.computer->work());
        worstlook = std::max(worstlook, b.computer->lookwork());
        total += s * 1e6;
        ++frames;
    }
    // The worst frame by the wall clock counts the times the thread was not running at all (a
    // busy machine takes the core away for milliseconds); the worst by the thread's own clock
    // is the work of the computer alone.
    state.counters["worst_us"] = worst;
    state.counters["worst_cpu_us"] = worstcpu;
    state.counters["worst_work_squares"] = worstwork;
    state.counters["worst_look_squares"] = worstlook;
    state.counters["share_of_frame_pct"] = frames ? 100.0 * total / frames / FRAMEMICROS : 0;
    state.counters["worst_share_pct"] = 100.0 * worst / FRAMEMICROS;
}

void BM_computer_easy(benchmark::State& s) { BM_computer(s, Player::Easy); }
void BM_computer_normal(benchmark::State& s) { BM_computer(s, Player::Normal); }
void BM_computer_hard(benchmark::State& s) { BM_computer(s, Player::Hard); }

}  // namespace

BENCHMARK(BM_computer_easy)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_computer_normal)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_computer_hard)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace zr
