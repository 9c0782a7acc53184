#include "session/viewer.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "display/palette.h"
#include "display/render.h"
#include "display/vga.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "session/replay.h"

namespace zr {

namespace {

constexpr int DONE = 0, DRIFTED = 3, BADREPLAY = 4, NODISPLAY = 5;

// Set-1 make codes of the viewer's keys; + and - on the main keys or on the keypad.
constexpr uint8_t KSPACE = 57, KRIGHT = 77, KESCAPE = 1;
constexpr uint8_t KPLUS[] = {13, 78}, KMINUS[] = {12, 74};

// Speeds in quarters: 1/4x, 1/2x, 1x, 2x, 4x, 8x, 16x.
constexpr int QUARTERS[] = {1, 2, 4, 8, 16, 32, 64};
constexpr int NORMALSPEED = 2, SPEEDS = 7;

// The viewer's keys: every press counts, even two between frames, so that quick taps on Right
// step as many frames. A key held down repeats nothing.
struct Presses {
    uint8_t down[128] = {};
    uint8_t count[128] = {};
    void take(uint8_t b) {
        if (b >= 0x80) {
            down[b - 0x80] = 0;
        } else if (!down[b]) {
            down[b] = 1;
            if (count[b] < 255) count[b]++;
        }
    }
    // Takes one press of k, if there is one.
    bool pressed(uint8_t k) {
        if (count[k] == 0) return false;
        count[k]--;
        return true;
    }
};

struct Viewer {
    Viewer(const Replay& replay, BattleState& b, Screen& screen)
        : r(replay), battle(b), vga(screen) {}

    const Replay& r;
    BattleState& battle;
    Screen& vga;
    Presses keys;
    ReplaySource source{r};
    DriftCheck drift{r};
    int speed = NORMALSPEED;
    bool paused = false;
    int quarters = 0;  // progress toward the next frame, in quarter frames
    std::string title;

    bool pressedany(const uint8_t (&ks)[2]) { return keys.pressed(ks[0]) || keys.pressed(ks[1]); }

    void playframe() {
        step(battle, source.advance());
        drift.check(source.frame(), battle);
    }

    void show() {
        const int16_t page = battle.frame % 2;
        vga.setpage(page);
        drawbattle(battle, vga.VIO_SEG());
        showpage(vga, page);
        // Into a string that keeps its room: the title changes every frame.
        static constexpr const char* SPEEDNAME[SPEEDS] = {"1/4x", "1/2x", "1x", "2x",
                                                          "4x",   "8x",   "16x"};
        char text[96];
        std::snprintf(text, sizeof text, "replay - frame %u of %u - %s%s", source.frame(), r.frames,
                      SPEEDNAME[speed], paused ? " - paused" : "");
        title.assign(text);
        platform().setTitle(title);
    }

    void run() {
        title.reserve(128);
        platform().enterScanMode(ScanHandler::to<Presses, &Presses::take>(&keys));
        show();
        while (!platform().closing()) {
            platform().waitTick();
            if (platform().closing() || keys.pressed(KESCAPE)) break;
            if (keys.pressed(KSPACE)) paused = !paused;
            if (pressedany(KPLUS) && speed + 1 < SPEEDS) speed++;
            if (pressedany(KMINUS) && speed > 0) speed--;
            if (paused) {
                // Every press since the last frame is a step.
                while (keys.pressed(KRIGHT) && !source.done()) playframe();
            } else {
                for (quarters += QUARTERS[speed]; quarters >= 4 && !source.done(); quarters -= 4)
                    playframe();
                if (source.done()) quarters = 0;
            }
            show();
            if (source.done() && !paused) break;
        }
        platform().leaveScanMode();
    }
};

}  // namespace

int watchreplay(const std::string& path) {
    Replay r;
    std::string error;
    if (!readreplay(path, r, error)) {
        std::fprintf(stderr, "zr: %s\n", error.c_str());
        return BADREPLAY;
    }
    auto battle = std::make_unique<BattleState>();
    Palettes pal;
    initpal(pal);
    if (!buildbattle(r.start, *battle, &pal, error)) {
        std::fprintf(stderr, "zr: %s: %s\n", excerpt(path, 200).c_str(), error.c_str());
        return BADREPLAY;
    }
    if (!IsVga()) {
        std::fputs("zr: no display to show the recording on\n", stderr);
        return NODISPLAY;
    }
    auto vga = std::make_unique<Screen>();
    init320200(*vga);
    setpaltab(*vga, pal);
    std::unique_ptr<Viewer> viewer(new Viewer(r, *battle, *vga));
    viewer->run();
    OutVga();
    if (viewer->drift.drifted()) {
        std::fprintf(stderr, "zr: %s: %s\n", excerpt(path, 200).c_str(),
                     viewer->drift.message().c_str());
        return DRIFTED;
    }
    return DONE;
}

}  // namespace zr
