// What recording costs a battle: the recorder's share of a frame (the input changes, and a state
// hash every 64th frame), and a checkpoint (the whole file encoded, then replaced by a thread of
// its own) for a battle of ten minutes on the shipped 160x100 map.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "display/palette.h"
#include "display/pcx.h"
#include "platform/files.h"
#include "session/replay.h"
#include "sim/hash.h"
#include "sim/setup.h"

namespace zr {
namespace {

constexpr uint32_t TENMINUTES = 42000;

std::unique_ptr<BattleState> battle(BattleStart& start) {
    auto s = std::make_unique<BattleState>();
    ReadResult map = readfile(std::string(ZR_DATA_DIR) + "/zrtab01.pcx", MAXMAPBYTES);
    auto page = std::make_unique<uint8_t[]>(PAGESIZE);
    Palettes pal;
    if (!map.ok || !chargetab(map.bytes.data(), map.bytes.size(), page.get(), pal, *s)) return {};
    Settings set;
    set.tabwherecursor[0][0][0] = 1;
    set.tabwherecursor[1][1][0] = 2;
    setallcursor(s->cursor, set.tabkeycursor, set.tabwherecursor);
    randomcursor(*s, 1);
    start = capturestart(*s, set, 20, 1);
    putmenenhanced(*s, 20, 1);
    start.mapname = "zrtab01.pcx";
    start.map = std::move(map.bytes);
    start.hash = statehash(*s);
    return s;
}

// Two players who change their keys every 20 to 60 frames.
FrameInputs inputs(uint32_t f) {
    FrameInputs in;
    in.dirs[0] = uint8_t((f / 37) % 16);
    in.dirs[1] = uint8_t((f / 23 + 5) % 16);
    return in;
}

void BM_record_frame(benchmark::State& state) {
    BattleStart start;
    auto s = battle(start);
    if (!s) return state.SkipWithError("the shipped map zrtab01.pcx is not built");
    auto rec = std::make_unique<ReplayRecorder>(start);
    uint32_t f = 0;
    for (auto _ : state) {
        if (f == TENMINUTES) {
            state.PauseTiming();
            rec = std::make_unique<ReplayRecorder>(start);
            f = 0;
            state.ResumeTiming();
        }
        rec->stepped(*s, inputs(f++));
    }
}

void BM_record_checkpoint(benchmark::State& state) {
    BattleStart start;
    auto s = battle(start);
    if (!s) return state.SkipWithError("the shipped map zrtab01.pcx is not built");
    ReplayRecorder rec(start);
    for (uint32_t f = 0; f < TENMINUTES; ++f) rec.stepped(*s, inputs(f));
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zr-bench-" + std::to_string(::getpid()) + ".zrr"))
                                 .string();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> file = encodereplay(rec.finish(BattleEnd::Closed, *s));
        bytes = file.size();
        if (!replacefile(path, file, nullptr)) return state.SkipWithError("cannot write");
    }
    std::filesystem::remove(path);
    state.counters["bytes"] = double(bytes);
}

// The part of a checkpoint that the frame itself pays: the file encoded (its write is a thread's).
void BM_record_encode(benchmark::State& state) {
    BattleStart start;
    auto s = battle(start);
    if (!s) return state.SkipWithError("the shipped map zrtab01.pcx is not built");
    ReplayRecorder rec(start);
    for (uint32_t f = 0; f < TENMINUTES; ++f) rec.stepped(*s, inputs(f));
    for (auto _ : state) benchmark::DoNotOptimize(encodereplay(rec.finish(BattleEnd::Closed, *s)));
}

BENCHMARK(BM_record_encode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_record_frame)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_record_checkpoint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zr
