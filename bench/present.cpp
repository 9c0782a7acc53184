// Presenting one frame of the SDL window: the page through the colour table, then the upload and
// drawing of the texture. Must stay far below the 14.3 ms of a refresh tick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "display/vga.h"
#include "platform/sdl/pageconvert.h"
#include "platform/sdl/sdlplatform.h"

namespace {

// A page of every colour and a colour table of varied components, as a battle frame has.
struct Frame {
    std::vector<uint8_t> page = std::vector<uint8_t>(zr::PAGESIZE);
    uint8_t dac[768];
    Frame() {
        for (int i = 0; i < zr::PAGESIZE; ++i) page[i] = static_cast<uint8_t>(i * 7 + i / 320);
        for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>(i % 64);
    }
};

void BM_PageConvert(benchmark::State& state) {
    Frame f;
    std::vector<uint32_t> pixels(zr::PAGESIZE);
    for (auto _ : state) {
        uint32_t table[256];
        zr::dactopixels(f.dac, table);
        zr::convertpage(f.page.data(), table, pixels.data(), zr::SCREENW * 4);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PageConvert);

// The whole present through the SDL backend: needs a display (Xvfb will do); without one SDL's
// off-screen driver is used, which still converts, uploads and draws in software.
void BM_PresentFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    zr::Platform* p = zr::sdlplatform();
    if (!p->available()) {
        state.SkipWithError("no SDL video");
        return;
    }
    p->open();
    Frame f;
    p->show(f.page.data(), f.dac);
    for (auto _ : state) p->present();
    p->close();
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
