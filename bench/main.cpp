// Battle benchmarks. The last lines printed are the whole battle frame over the bound, the least
// memory work a frame can do done one word at a time, and over the floor, the same work with the
// widest vectors (bound.h), so that one run gives figures independent of the machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arena.h"
#include "bound.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/render.h"
#include "display/vga.h"
#include "sim/gradient.h"
#include "sim/movement.h"
#include "sim/state.h"
#include "sim/step.h"

namespace zr {
namespace {

constexpr int WARMUP = 300;
constexpr int NCURSORS = 8;
constexpr uint32_t CLOCKSECONDS = 1;  // what a clock standing still reads: seeds the set-up

// The game's battle frame, as the battle loop runs it: the frame's inputs, the step, and the
// drawing into page (frame counter mod 2). The players' hands are the arena's: every live cursor
// holds the keys of a heading that changes every 32 frames.
struct Game {
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    std::unique_ptr<Screen> vga = std::make_unique<Screen>();
    arena::Steering hands;

    void frame() {
        const FrameInputs in = hands.next(*battle);
        const int16_t page = battle->frame % 2;
        step(*battle, in);
        drawbattle(*battle, vga->page(page));
    }
};

// A battle of six colours at 20 % on a w x h map, warmed up until the armies fight. Every
// benchmark starts from the same warmed-up state and goes back to it every RESTART frames, so
// that the armies stay mixed and all six colours stay in play however long a run lasts.
constexpr int RESTART = 500;

struct Warm {
    int16_t w = 0, h = 0;
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    arena::Steering hands;
};

Warm warm;
Game game;

// Back to the warmed-up battle: a copy of its state, and the hands as they were.
void restore(Game& g) {
    *g.battle = *warm.battle;
    g.hands = warm.hands;
}

Game& battle(int16_t w, int16_t h) {
    if (w != warm.w || h != warm.h) {
        BattleState& s = *game.battle;
        Palettes pal;
        // The shipped map of that size when it has been made, else one built here.
        const std::string map =
            std::string(ZR_DATA_DIR) + (w == 160 ? "/zrtab01.pcx" : "/zrtab02.pcx");
        // Page 1 is scratch for the picture, as at the game's start.
        if (chargetab(map.c_str(), game.vga->page(1), pal, s) && s.sizex == w && s.sizey == h) {
            arena::armies(s, NCURSORS, 6, CLOCKSECONDS);
        } else {
            std::fprintf(stderr, "%s not found: a %dx%d map built in code\n", map.c_str(), w, h);
            s.resolution = w <= 80 ? 1 : 0;
            s.Xmin = s.Ymin = 0;
            arena::startBattle(s, w, h, NCURSORS, 6, CLOCKSECONDS);
        }
        game.hands = arena::Steering{};
        for (int i = 0; i < WARMUP; ++i) game.frame();
        warm.w = w;
        warm.h = h;
        *warm.battle = s;
        warm.hands = game.hands;
    }
    restore(game);
    return game;
}

// Back to the warmed-up state now and then, outside the timing.
void keepFresh(benchmark::State& state, Game& g, int& frames) {
    if (++frames % RESTART != 0) return;
    state.PauseTiming();
    restore(g);
    state.ResumeTiming();
}

// The time this thread has run: the processor time of the work timed, which time slices given to
// other work on the machine leave out.
struct Clock {
    static double now() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};
double seconds(double a, double b) { return b - a; }

// One part of the frame timed on its own while the whole battle goes on around it.
enum class Part { Movement, Sweeps, Drawing };

void BM_part(benchmark::State& state, Part part) {
    Game& g = battle(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
    BattleState& s = *g.battle;
    int frames = 0;
    for (auto _ : state) {
        if (++frames % RESTART == 0) restore(g);
        // The step's parts in its order. Its last part, the cursors' upkeep (their dots turned, a
        // beaten colour's cursors put out), touches no square and costs next to nothing: left
        // out here.
        const FrameInputs in = g.hands.next(s);
        const int16_t page = s.frame % 2;
        movecursor(s, in);
        auto t0 = Clock::now();
        movesquare(s);
        auto t1 = Clock::now();
        refreshallgradient(s);
        auto t2 = Clock::now();
        s.frame = static_cast<int16_t>((s.frame + 1) % 256);
        drawbattle(s, g.vga->page(page));
        auto t3 = Clock::now();
        state.SetIterationTime(part == Part::Movement ? seconds(t0, t1)
                               : part == Part::Sweeps ? seconds(t1, t2)
                                                      : seconds(t2, t3));
    }
}

void BM_movesquare(benchmark::State& s) { BM_part(s, Part::Movement); }
void BM_refreshallgradient(benchmark::State& s) { BM_part(s, Part::Sweeps); }
void BM_dispall(benchmark::State& s) { BM_part(s, Part::Drawing); }

void BM_frame(benchmark::State& state) {
    Game& g = battle(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
    int frames = 0;
    for (auto _ : state) {
        g.frame();
        keepFresh(state, g, frames);
    }
}

void BM_bound(benchmark::State& state) {
    auto block = std::make_unique<bench::BoundBlock>();
    for (auto _ : state) bench::boundframe(*block);
    benchmark::DoNotOptimize(block->words);
}

void BM_floor(benchmark::State& state) {
    auto block = std::make_unique<bench::BoundBlock>();
    for (auto _ : state) bench::floorframe(*block);
    benchmark::DoNotOptimize(block->words);
    state.SetLabel(bench::floorname());
}

// The sweeps of a frame on each vector path, on the warmed-up battle.
void BM_sweeps(benchmark::State& state) {
    const VectorPath path = ALLPATHS[state.range(0)];
    if (!pathavailable(path)) {
        state.SkipWithError((std::string("this machine does not run ") + pathname(path)).c_str());
        return;
    }
    Game& g = battle(160, 100);
    BattleState& s = *g.battle;
    int16_t parity = 0;
    for (auto _ : state) {
        int8_t dirs[6];
        for (int k = 0; k < 6; ++k) dirs[k] = static_cast<int8_t>((k + parity) & 7);
        ++parity;
        boostgradients(path, s.sizex, s.sizey, dirs, s.bigtab);
    }
    state.SetLabel(pathname(path));
}

// The ratios themselves: frames, bounds and floors measured in turns, in many short rounds (about a
// millisecond, shorter than the scheduler's time slice), keeping each one's fastest round, so that
// other work on the machine weighs on all alike and a round it did not disturb is likely.
// The frames are those BM_frame runs: the whole cycle of RESTART frames from the warmed-up battle,
// cut into segments of ROUND frames, each replayed from a copy of the battle taken where it starts.
// A segment's fastest round stands for it, and the cycle's frame is the sum of the segments over
// its length: every frame of the cycle counts once, the calm first ones and the crowded later ones
// alike, as in BM_frame. The bound and the floor are kept the same way, each round beside its
// segment, so that all three are the fastest of as many rounds run at the same moments.
struct Ratios {
    double frame, bound, floor;  // seconds per frame
};

Ratios frameRatios() {
    constexpr int ROUND = 10;
    constexpr int SEGMENTS = RESTART / ROUND;
    constexpr int TURNS = 12;  // rounds of each segment
    static_assert(RESTART % ROUND == 0);
    auto block = std::make_unique<bench::BoundBlock>();
    Game& g = battle(160, 100);
    struct Start {
        std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
        arena::Steering hands;
    };
    std::vector<Start> starts(SEGMENTS);
    for (Start& s : starts) {
        *s.battle = *g.battle;
        s.hands = g.hands;
        for (int i = 0; i < ROUND; ++i) g.frame();
    }
    std::vector<double> bestFrame(SEGMENTS, 1e9), bestBound(SEGMENTS, 1e9),
        bestFloor(SEGMENTS, 1e9);
    for (int turn = 0; turn < TURNS; ++turn)
        for (int seg = 0; seg < SEGMENTS; ++seg) {
            *g.battle = *starts[seg].battle;
            g.hands = starts[seg].hands;
            auto t0 = Clock::now();
            for (int i = 0; i < ROUND; ++i) g.frame();
            auto t1 = Clock::now();
            for (int i = 0; i < ROUND; ++i) bench::boundframe(*block);
            auto t2 = Clock::now();
            for (int i = 0; i < ROUND; ++i) bench::floorframe(*block);
            auto t3 = Clock::now();
            bestFrame[seg] = std::min(bestFrame[seg], seconds(t0, t1));
            bestBound[seg] = std::min(bestBound[seg], seconds(t1, t2));
            bestFloor[seg] = std::min(bestFloor[seg], seconds(t2, t3));
        }
    double frame = 0, bound = 0, floor = 0;
    for (int seg = 0; seg < SEGMENTS; ++seg) {
        frame += bestFrame[seg];
        bound += bestBound[seg];
        floor += bestFloor[seg];
    }
    return {frame / RESTART, bound / RESTART, floor / RESTART};
}

// Step and sweeps on blocks of any size, allocated here: the cost per square as the field grows.
void BM_growth(benchmark::State& state) {
    const int16_t w = static_cast<int16_t>(state.range(0)),
                  h = static_cast<int16_t>(state.range(1));
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<ALLIN16> block(n);
    ALLIN16* tab = block.data();
    arena::buildMap(w, h, tab);
    // Men on every fifth free square, a band of the field per colour.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            if ((x * 7 + y * 3) % 5 == 0 && tab[y * w + x].screendata[1] < 0x40 &&
                tab[y * w + x].screendata[1] >= 0x30)
                putman(static_cast<int16_t>(x), static_cast<int16_t>(y), w,
                       static_cast<int16_t>(x * 6 / w), 8191, tab);
    int16_t dir = 0, ud = 0;
    int16_t howmany[6];
    auto frame = [&] {
        // Each colour's zero point sits in the band of the next colour, so the armies meet.
        for (int k = 0; k < 6; ++k)
            tab[(h / 2) * w + ((k + 1) % 6) * w / 6 + w / 12].gradient[k] = 0;
        boostsquare(w, h, static_cast<int16_t>(ud++ & 1), 50, 25, 400, tab, howmany);
        for (int16_t k = 0; k < 6; ++k) boostgradient(w, h, k, static_cast<int16_t>(k + dir), tab);
        ++dir;
    };
    for (int i = 0; i < 40; ++i) frame();
    for (auto _ : state) frame();
    state.counters["squares"] = static_cast<double>(n);
}

BENCHMARK(BM_movesquare)
    ->Args({160, 100})
    ->Args({80, 50})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_refreshallgradient)
    ->Args({160, 100})
    ->Args({80, 50})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_dispall)
    ->Args({160, 100})
    ->Args({80, 50})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_frame)
    ->Args({160, 100})
    ->Args({80, 50})
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bound)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_floor)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sweeps)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_growth)
    ->Args({160, 100})
    ->Args({320, 200})
    ->Args({640, 400})
    ->Args({1280, 800})
    ->Unit(benchmark::kMicrosecond);

// Keeps the times the ratios are made of while the console shows every run.
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> realNs;
    std::map<std::string, double> perSquare;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            // The fastest repetition: other work on the machine only ever slows a run down.
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            auto [t, fresh] = realNs.emplace(name, r.GetAdjustedRealTime());
            if (!fresh && r.GetAdjustedRealTime() < t->second) t->second = r.GetAdjustedRealTime();
            auto it = r.counters.find("squares");
            // In processor time, as the ratios: the growth is the work's, not the machine's load.
            if (it != r.counters.end()) perSquare[name] = r.GetAdjustedCPUTime() / it->second;
        }
    }
};

}  // namespace
}  // namespace zr

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zr::Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    auto& t = recorder.realNs;
    auto& g = recorder.perSquare;
    if (g.count("BM_growth/160/100") && g.count("BM_growth/1280/800"))
        std::printf(
            "step and sweeps per square (processor time): %.1f ns at 160x100, %.1f ns at 1280x800 "
            "(%.2fx)\n",
            g["BM_growth/160/100"] * 1e3, g["BM_growth/1280/800"] * 1e3,
            g["BM_growth/1280/800"] / g["BM_growth/160/100"]);
    if (t.count("BM_frame/160/100") && t.count("BM_bound") && t.count("BM_floor"))
        std::printf("frame %.1f us, bound %.1f us, floor %.1f us (fastest repetitions)\n",
                    t["BM_frame/160/100"], t["BM_bound"], t["BM_floor"]);
    std::printf("vector path %s, floor with %s\n", zr::pathname(zr::widestpath()),
                zr::bench::floorname());
    const zr::Ratios r = zr::frameRatios();
    std::printf("in turns: frame %.1f us, bound %.1f us, floor %.1f us (processor time)\n",
                r.frame * 1e6, r.bound * 1e6, r.floor * 1e6);
    std::printf("frame/bound: %.2f\n", r.frame / r.bound);
    std::printf("frame/floor: %.2f\n", r.frame / r.floor);
    return 0;
}
