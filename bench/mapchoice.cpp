// The map panel's step in a crowded game folder: 3,000 valid maps among 5,000 names (1,000 broken
// files named as maps, 1,000 other files). A step sets the map number and loads that map, as a
// press of Right does; measured at the first map, the middle, the last and one past the last.
#include "menus/mapchoice.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "display/pcxwrite.h"
#include "menus/menus.h"

namespace zr {
namespace {

namespace fs = std::filesystem;

constexpr int VALIDMAPS = 3000, BROKENMAPS = 1000, OTHERFILES = 1000;

std::string base36(int n) {
    static constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s(3, '0');
    for (int i = 2; i >= 0; --i, n /= 36) s[size_t(i)] = DIGITS[n % 36];
    return s;
}

void put(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The folder, made once for the whole run and removed at its end.
class CrowdedFolder {
public:
    CrowdedFolder() {
        std::string name = (fs::temp_directory_path() / "zr-mapsXXXXXX").string();
        if (!::mkdtemp(name.data())) return;
        path = name;
        std::vector<uint8_t> pixels(PAGESIZE, 255), palette(768, 0);
        std::vector<uint8_t> broken(2000, 0x55);
        int valid = 0;
        // Every fourth name that looks like a map is a broken file, so that they lie among the
        // maps all along the order.
        for (int i = 0; i < VALIDMAPS + BROKENMAPS; ++i) {
            const fs::path file = path / ("zrtab" + base36(i) + ".pcx");
            if (i % 4 == 3) {
                put(file, broken);
                continue;
            }
            // Maps that differ in size, so that each load does its own work.
            const int w = 20 + valid % 140, h = 10 + valid % 90;
            std::fill(pixels.begin(), pixels.end(), 255);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) pixels[size_t(y * SCREENW + x)] = uint8_t(33 + (x & 7));
            put(file, encodepcx(pixels.data(), palette.data()));
            ++valid;
        }
        for (int i = 0; i < OTHERFILES; ++i)
            put(path / ("other" + std::to_string(i) + ".txt"), broken);
        // A folder that has not changed for a while, as a player's is; files written a moment
        // ago are looked at again until their times have settled.
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& e : fs::directory_iterator(path)) fs::last_write_time(e.path(), past);
        fs::last_write_time(path, past);
    }
    ~CrowdedFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

const fs::path& crowded() {
    static CrowdedFolder folder;
    return folder.path;
}

void BM_mapstep(benchmark::State& state) {
    const fs::path& folder = crowded();
    if (folder.empty()) {
        state.SkipWithError("cannot make the folder of maps");
        return;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    auto game = std::make_unique<MenuState>();
    auto vga = std::make_unique<Screen>();
    auto pal = std::make_unique<Palettes>();
    auto battle = std::make_unique<BattleState>();
    auto keys = std::make_unique<KeyTables>();
    Menus m{*game, *vga, *pal, *battle, *keys};
    const int16_t target = int16_t(state.range(0));
    // The panel has been open a while: the maps before were stepped through already.
    game->set.chosentab = 0;
    choseindir(m);
    for (auto _ : state) {
        // The step before the measured one, then the measured one, as two presses of Right.
        game->set.chosentab = int16_t(target > 0 ? target - 1 : 0);
        state.PauseTiming();
        choseindir(m);
        state.ResumeTiming();
        game->set.chosentab = target;
        benchmark::DoNotOptimize(choseindir(m));
    }
    state.counters["chosen"] = game->set.chosentab;
    fs::current_path(previous);
}
BENCHMARK(BM_mapstep)->Arg(1)->Arg(1500)->Arg(2999)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zr
