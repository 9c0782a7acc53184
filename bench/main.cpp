// Battle benchmarks. The last line printed is the whole battle frame over the bound, the least
// memory work a frame can do, so that one run gives a figure independent of the machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "arena.h"
#include "display/pcx.h"
#include "display/render.h"
#include "display/vga.h"
#include "frame/battleframe.h"
#include "keyboard/keys.h"
#include "keyboard/steering.h"
#include "platform/quiet.h"

namespace zr {
namespace {

class StillClock : public QuietPlatform {
public:
    StillClock() { seconds = 1; }
};

constexpr int WARMUP = 300;
constexpr int NCURSORS = 8;

// Players' hands: every live cursor holds the keys of a heading that changes every 32 frames.
class Hands {
public:
    Hands() {
        for (int i = 0; i < NCURSORS; ++i) {
            const uint8_t k = static_cast<uint8_t>(30 + 4 * i);
            tabkeycursor[i] = {k, static_cast<uint8_t>(k + 1), static_cast<uint8_t>(k + 2),
                               static_cast<uint8_t>(k + 3), 0};
            cursor[i].up = k;
            cursor[i].down = static_cast<uint8_t>(k + 1);
            cursor[i].left = static_cast<uint8_t>(k + 2);
            cursor[i].right = static_cast<uint8_t>(k + 3);
        }
    }
    void press() {
        ++frame_;
        for (int i = 0; i < NCURSORS; ++i) {
            if ((frame_ + i) % 32 != 0) continue;
            state_ = state_ * 1103515245u + 12345u;
            const unsigned h = (state_ >> 16) % 9;
            const CURSOR& c = cursor[i];
            for (uint8_t k : {c.up, c.down, c.left, c.right}) TABIS[k] = TABHASBEEN[k] = 0;
            const int dx = static_cast<int>(h % 3) - 1, dy = static_cast<int>(h / 3) - 1;
            if (dy < 0) TABIS[c.up] = 1;
            if (dy > 0) TABIS[c.down] = 1;
            if (dx < 0) TABIS[c.left] = 1;
            if (dx > 0) TABIS[c.right] = 1;
            for (uint8_t k : {c.up, c.down, c.left, c.right}) TABHASBEEN[k] |= TABIS[k];
        }
    }

private:
    uint32_t state_ = 7;
    uint32_t frame_ = 0;
};

// The game's battle frame, as the main loop runs it.
struct Game {
    Hands hands;
    int16_t frame = 0;
    void step() {
        hands.press();
        battleframe(frame);
        frame = static_cast<int16_t>((frame + 1) % 256);
    }
};

StillClock stillClock;

// A battle of six colours at 20 % on a w x h map, warmed up until the armies fight. Every
// benchmark starts from the same warmed-up state and goes back to it every RESTART frames, so
// that the armies stay mixed and all six colours stay in play however long a run lasts.
constexpr int RESTART = 500;

struct Saved {
    int16_t w = 0, h = 0;
    std::vector<ALLIN16> squares;
    CURSOR cursors[26];
    int16_t howmany[6], parity, updown;
    Game game;
    uint8_t tabis[128], tabhasbeen[128];
};

Saved saved;

void restore() {
    sizex = saved.w;
    sizey = saved.h;
    std::memcpy(bigtab, saved.squares.data(), saved.squares.size() * sizeof(ALLIN16));
    std::memcpy(cursor, saved.cursors, sizeof cursor);
    std::memcpy(HOWMANY, saved.howmany, sizeof HOWMANY);
    std::memcpy(TABIS, saved.tabis, sizeof TABIS);
    std::memcpy(TABHASBEEN, saved.tabhasbeen, sizeof TABHASBEEN);
    parity = saved.parity;
    updown = saved.updown;
}

Game& battle(int16_t w, int16_t h) {
    static Game game;
    if (w != saved.w || h != saved.h) {
        setPlatform(&stillClock);
        allocseg();
        filltabval();
        // The shipped map of that size when it has been made, else one built here.
        const std::string map =
            std::string(ZR_DATA_DIR) + (w == 160 ? "/zrtab01.pcx" : "/zrtab02.pcx");
        setpage(1);
        if (chargetab(map.c_str()) && sizex == w && sizey == h) {
            arena::armies(NCURSORS, 6);
        } else {
            std::fprintf(stderr, "%s not found: a %dx%d map built in code\n", map.c_str(), w, h);
            resolution = w <= 80 ? 1 : 0;
            Xmin = Ymin = 0;
            arena::startBattle(w, h, NCURSORS, 6);
        }
        saved.game = Game{};
        for (int i = 0; i < WARMUP; ++i) saved.game.step();
        saved.w = w;
        saved.h = h;
        saved.squares.assign(bigtab, bigtab + static_cast<size_t>(w) * h);
        std::memcpy(saved.cursors, cursor, sizeof cursor);
        std::memcpy(saved.howmany, HOWMANY, sizeof HOWMANY);
        std::memcpy(saved.tabis, TABIS, sizeof TABIS);
        std::memcpy(saved.tabhasbeen, TABHASBEEN, sizeof TABHASBEEN);
        saved.parity = parity;
        saved.updown = updown;
    }
    restore();
    game = saved.game;
    return game;
}

// Back to the warmed-up state now and then, outside the timing.
void keepFresh(benchmark::State& state, Game& g, int& frames) {
    if (++frames % RESTART != 0) return;
    state.PauseTiming();
    restore();
    g = saved.game;
    state.ResumeTiming();
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One part of the frame timed on its own while the whole battle goes on around it.
enum class Part { Movement, Sweeps, Drawing };

void BM_part(benchmark::State& state, Part part) {
    Game& g = battle(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
    int frames = 0;
    for (auto _ : state) {
        if (++frames % RESTART == 0) {
            restore();
            g = saved.game;
        }
        g.hands.press();
        setpage(static_cast<int16_t>(g.frame & 1));
        movecursor();
        resetkeys();
        auto t0 = Clock::now();
        movesquare();
        auto t1 = Clock::now();
        refreshallgradient();
        auto t2 = Clock::now();
        dispallsquare();
        dispallcursor(g.frame);
        auto t3 = Clock::now();
        ++g.frame;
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
        g.step();
        keepFresh(state, g, frames);
    }
}

// Eight passes over a 160x100 block of squares, each reading one gradient word of every
// square, adding one and writing it back: one counting pass, six sweeps, one decision pass.
void boundFrame(std::vector<ALLIN16>& block) {
    for (int pass = 0; pass < 8; ++pass) {
        const int k = pass % 6;
        for (ALLIN16& s : block) s.gradient[k] = static_cast<uint16_t>(s.gradient[k] + 1);
        benchmark::ClobberMemory();
    }
}

void BM_bound(benchmark::State& state) {
    std::vector<ALLIN16> block(160 * 100);
    for (auto _ : state) boundFrame(block);
    benchmark::DoNotOptimize(block.data());
}

// The ratio itself: frames and bounds measured in turns, in short rounds, keeping each one's
// fastest round, so that other work on the machine weighs on both alike.
double frameOverBound() {
    std::vector<ALLIN16> block(160 * 100);
    Game& g = battle(160, 100);
    double bestFrame = 1e9, bestBound = 1e9;
    for (int round = 0; round < 40; ++round) {
        restore();
        g = saved.game;
        auto t0 = Clock::now();
        for (int i = 0; i < 100; ++i) g.step();
        auto t1 = Clock::now();
        for (int i = 0; i < 100; ++i) boundFrame(block);
        auto t2 = Clock::now();
        bestFrame = std::min(bestFrame, seconds(t0, t1));
        bestBound = std::min(bestBound, seconds(t1, t2));
    }
    return bestFrame / bestBound;
}

// Step and sweeps on blocks of any size, allocated here: the cost per square as the field grows.
void BM_growth(benchmark::State& state) {
    const int16_t w = static_cast<int16_t>(state.range(0)),
                  h = static_cast<int16_t>(state.range(1));
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<ALLIN16> block(n + 1);
    ALLIN16* tab = static_cast<ALLIN16*>(alsegoff(block.data()));
    arena::buildMap(w, h, tab);
    // Men on every fifth free square, a band of the field per colour.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            if ((x * 7 + y * 3) % 5 == 0 && tab[y * w + x].screendata[1] < 0x40 &&
                tab[y * w + x].screendata[1] >= 0x30)
                putman(static_cast<int16_t>(x), static_cast<int16_t>(y), w,
                       static_cast<int16_t>(x * 6 / w), 8191, tab);
    fillgoto();
    int16_t dir = 0, ud = 0;
    auto frame = [&] {
        // Each colour's zero point sits in the band of the next colour, so the armies meet.
        for (int k = 0; k < 6; ++k)
            tab[(h / 2) * w + ((k + 1) % 6) * w / 6 + w / 12].gradient[k] = 0;
        boostsquare(w, h, static_cast<int16_t>(ud++ & 1), 50, 25, 400, tab);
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
            if (it != r.counters.end()) perSquare[name] = r.GetAdjustedRealTime() / it->second;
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
        std::printf("step and sweeps per square: %.1f ns at 160x100, %.1f ns at 1280x800 (%.2fx)\n",
                    g["BM_growth/160/100"] * 1e3, g["BM_growth/1280/800"] * 1e3,
                    g["BM_growth/1280/800"] / g["BM_growth/160/100"]);
    if (t.count("BM_frame/160/100") && t.count("BM_bound"))
        std::printf("frame %.1f us, bound %.1f us (fastest repetitions)\n", t["BM_frame/160/100"],
                    t["BM_bound"]);
    std::printf("frame/bound: %.2f\n", zr::frameOverBound());
    return 0;
}
