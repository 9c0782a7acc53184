// zr-headless scripts: any script the parser takes runs the whole game to its end (status 0) in a
// folder of two small maps, the backdrop and two-player settings, and leaves settings that the
// game can read back: 276 bytes, cursor numbers 0..26 each in one place at most, scan codes
// 0..127, and two team rows holding a cursor.
#include "platform/headless/headless.h"

#include <set>
#include <vector>

#include "app/theprog.h"
#include "display/pcxwrite.h"
#include "fuzzing.h"
#include "platform/headless/script.h"

using namespace zr;

namespace {

// A game is cheap to start; a long battle is not. Longer scripts teach the fuzzer nothing more.
constexpr int MAXTICKS = 3000;

std::vector<uint8_t> startsettings;

std::vector<uint8_t> readall(const char* name) {
    std::vector<uint8_t> b;
    if (FILE* f = std::fopen(name, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) b.push_back(uint8_t(c));
        std::fclose(f);
    }
    return b;
}

void writemap(const char* name, int w, int h, int wallcolumn) {
    std::vector<uint8_t> pixels(PAGESIZE, 255), palette(768);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool wall = x == 0 || y == 0 || x == w - 1 || y == h - 1 ||
                              (x == wallcolumn && y > 2 && y < h - 3);
            pixels[(60 + y) * SCREENW + 90 + x] = wall ? 40 : 50;
        }
    for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i);
    fuzz::require(writepcx(name, pixels.data(), palette.data()), "map written");
}

void checksettings(const std::vector<uint8_t>& s) {
    fuzz::require(s.size() == 276, "settings file of 276 bytes");
    std::set<int> seen;
    int rows = 0;
    for (int team = 0; team < 6; ++team) {
        bool held = false;
        for (int k = 0; k < 24; ++k) {
            const uint8_t n = s[team * 24 + k];
            fuzz::require(n <= 26, "a place holds a cursor number 0..26");
            fuzz::require(n == 0 || seen.insert(n).second, "a cursor stands in one place");
            held |= n != 0;
        }
        rows += held;
    }
    fuzz::require(rows >= 2, "settings written with two team rows");
    for (int k = 144; k < 274; ++k) fuzz::require(s[k] < 128, "keys are scan codes 0..127");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterscratchfolder();
    writemap("zrtab1.pcx", 30, 20, 15);
    writemap("zrtab2.pcx", 12, 9, 0);
    std::vector<uint8_t> pixels(PAGESIZE), palette(768);
    for (int k = 0; k < PAGESIZE; ++k) pixels[k] = uint8_t(k / 250);
    fuzz::require(writepcx("zrpic.pcx", pixels.data(), palette.data()), "backdrop written");
    startsettings.assign(276, 0);
    startsettings[0] = 1;       // A: team row 0, colour 0
    startsettings[24 + 4] = 2;  // B: team row 1, colour 1
    const uint8_t keys[10] = {72, 80, 75, 77, 54, 17, 31, 30, 32, 42};
    for (int k = 0; k < 10; ++k) startsettings[144 + k] = keys[k];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptParse script = parsescript(std::string(reinterpret_cast<const char*>(data), size));
    if (!script.error.empty()) return 0;
    int ticks = 0;
    for (const ScriptStep& step : script.steps) ticks += step.kind == ScriptStep::Tick;
    if (ticks > MAXTICKS) return 0;

    FILE* f = std::fopen("zrset.dat", "wb");
    fuzz::require(f && std::fwrite(startsettings.data(), 1, 276, f) == 276, "settings written");
    std::fclose(f);

    // The script's end closes the platform, and the game unwinds to its end from wherever it was.
    HeadlessPlatform headless(std::move(script.steps), 0, ".");
    setPlatform(&headless);
    const int status = zrmain();
    setPlatform(nullptr);
    fuzz::require(status == 0, "the game ends with status 0");
    fuzz::require(!headless.inScanMode() && !headless.isOpen(), "scan mode left, display closed");
    checksettings(readall("zrset.dat"));
    return 0;
}
