// zr-showcase: the SDL backend on its own, for trying it by hand and for the window tests.
// Shows four test pages through the play palette (Tab steps to the next) and prints every byte
// the keyboard sends, as two hex digits a line. Escape ends it.
//   --page N        start on page N (0..3)
//   --console       read keys with the console read instead, printing each code in decimal;
//                   Space draws a block into the shown page, r turns its red to blue
//   --key-panel     one console read, then scan mode until Escape, then the console read again
//   --exit-after S  end by itself after S seconds
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "display/palette.h"
#include "display/vga.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/sdl/sdlplatform.h"

namespace zr {
namespace {

// Colours of the pattern page with values of their own, so that a screenshot can be checked
// against fixed numbers: red, a half green, a dark blue and white.
constexpr uint8_t PATTERN[4] = {250, 251, 252, 253};
constexpr DACREG PATTERNDAC[4] = {{{63, 0, 0}}, {{0, 32, 0}}, {{5, 10, 60}}, {{63, 63, 63}}};

void fill(Screen& vga, int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) vga.setpix(int16_t(x), int16_t(y), c);
}

// Page 0: every colour of the palette, a 16 by 16 grid of swatches.
void drawswatches(Screen& vga) {
    for (int c = 0; c < 256; ++c)
        fill(vga, c % 16 * 20, c / 16 * 12, c % 16 * 20 + 19, c / 16 * 12 + 11, uint8_t(c));
    fill(vga, 0, 192, 319, 199, 1);
}

// Page 1: a disc that is round only when the page is shown 4:3, inside a frame on the edge of
// the page that shows nothing is cut off.
void drawshape(Screen& vga) {
    fill(vga, 0, 0, 319, 199, 4);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            double dx = (x - 159.5) / 90.0, dy = (y - 99.5) * 1.2 / 90.0;
            if (dx * dx + dy * dy <= 1.0) vga.setpix(int16_t(x), int16_t(y), 64 + 32 + 31);
        }
    fill(vga, 0, 0, 319, 0, 1);
    fill(vga, 0, 199, 319, 199, 1);
    fill(vga, 0, 0, 0, 199, 1);
    fill(vga, 319, 0, 319, 199, 1);
}

// Page 2: four quadrants, and a 60 by 50 block that is shown square.
void drawpattern(Screen& vga) {
    fill(vga, 0, 0, 159, 99, PATTERN[0]);
    fill(vga, 160, 0, 319, 99, PATTERN[1]);
    fill(vga, 0, 100, 159, 199, PATTERN[2]);
    fill(vga, 160, 100, 319, 199, PATTERN[3]);
    fill(vga, 40, 25, 99, 74, PATTERN[3]);
}

// Page 3: single pixels in alternation, to see how the scaling treats them.
void drawcheckers(Screen& vga) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            vga.setpix(int16_t(x), int16_t(y), (x + y) % 2 ? PATTERN[3] : PATTERN[0]);
}

struct Showcase {
    Screen vga;
    Palettes pal;
    int page = 0;
    bool tab = false;
    bool escape = false;
    bool announced = false;
    uint32_t start = 0;
    uint32_t exitafter = 0;

    void scanbyte(uint8_t b) {
        std::printf("%02x\n", b);
        std::fflush(stdout);
        if (b == 0x0F) tab = true;  // Tab: the next page
        if (b == 0x01) escape = true;
    }

    // Tells the window tests that keys from now on are seen: before scan mode is entered they
    // might still be thrown away with the strokes of before.
    void announceready() {
        if (!announced) std::fprintf(stderr, "ready\n");
        announced = true;
    }

    // Tells the window tests which read the keys go to from now on: "scan" or "console".
    void announce(const char* mode) { std::fprintf(stderr, "%s\n", mode); }

    bool timeup() { return exitafter > 0 && platform().clockSeconds() - start >= exitafter; }
    bool done() { return timeup() || platform().closing(); }

    void flip(int p) {
        showpage(vga, int16_t(p));
        platform().waitTick();
    }

    // Only a key ends the console read; the time limit is checked between keys.
    void consoleloop() {
        flip(page);
        announceready();
        announce("console");
        for (int code = 0; code != KEYESCAPE && !done();) {
            code = platform().getch();
            if (code == KEYCLOSED) break;
            std::printf("%d\n", code);
            std::fflush(stdout);
            if (code == KEYTAB) flip(page = (page + 1) % 4);
            // Drawing into the shown page and loading the colour table, as the menus do, with no
            // flip after: both must appear while the next key is awaited.
            if (code == KEYSPACE) {
                vga.setpage(int16_t(page));
                fill(vga, 20, 150, 39, 169, PATTERN[1]);
            }
            if (code == 'r') {
                pal.colortab[PATTERN[0]] = DACREG{{0, 0, 63}};
                setpaltab(vga, pal);
            }
        }
    }

    void scanloop() {
        platform().enterScanMode(ScanHandler::to<Showcase, &Showcase::scanbyte>(this));
        announceready();
        announce("scan");
        while (!escape && !done()) {
            if (tab) {
                tab = false;
                page = (page + 1) % 4;
            }
            flip(page);
        }
        platform().leaveScanMode();
    }
};

enum class Mode { scan, console, keypanel };

int run(int argc, char** argv) {
    auto s = std::make_unique<Showcase>();
    Mode mode = Mode::scan;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--page") && i + 1 < argc)
            s->page = std::atoi(argv[++i]) & 3;
        else if (!std::strcmp(argv[i], "--console"))
            mode = Mode::console;
        else if (!std::strcmp(argv[i], "--key-panel"))
            mode = Mode::keypanel;
        else if (!std::strcmp(argv[i], "--exit-after") && i + 1 < argc)
            s->exitafter = uint32_t(std::atoi(argv[++i]));
        else {
            std::fprintf(
                stderr,
                "usage: zr-showcase [--page N] [--console | --key-panel] [--exit-after S]\n");
            return 2;
        }
    }
    setPlatform(sdlplatform());
    if (!IsVga()) {
        // The reason for people and the window tests; the plain line for scripts.
        std::fprintf(stderr, "zr-showcase: %s\n", platform().unavailable().c_str());
        std::printf("no display\n");
        return 0;
    }
    init320200(s->vga);
    void (*draw[4])(Screen&) = {drawswatches, drawshape, drawpattern, drawcheckers};
    for (int p = 0; p < 4; ++p) {
        s->vga.setpage(int16_t(p));
        draw[p](s->vga);
    }
    initpal(s->pal);
    for (int i = 0; i < 4; ++i) s->pal.colortab[PATTERN[i]] = PATTERNDAC[i];
    setpaltab(s->vga, s->pal);

    s->start = platform().clockSeconds();
    if (mode == Mode::console) {
        s->consoleloop();
    } else if (mode == Mode::scan) {
        s->scanloop();
    } else {
        // As the key panel does: one key read, scan mode entered while more strokes may still be
        // waiting, which must be thrown away; then back to the console read.
        s->announceready();
        int code = platform().getch();
        if (code != KEYCLOSED) {
            std::printf("%d\n", code);
            std::fflush(stdout);
            platform().delay(500);
            s->scanloop();
            s->escape = false;
            if (!platform().closing()) s->consoleloop();
        }
    }
    platform().leaveScanMode();
    OutVga();
    if (platform().closing()) {
        std::printf("closed\n");
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace
}  // namespace zr

int main(int argc, char** argv) { return zr::run(argc, argv); }
