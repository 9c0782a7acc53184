// zr-soak: long runs that check the game's invariants as they go.
//   zr-soak [--frames N] [--every K] [--seed S] MAP...
//   zr-soak --menu DIR SCRIPT
// The first is a battle with six colours and random steering on the largest of the maps given.
// Every K-th frame (default 1000): the number of men is what the set-up put, HOWMANY holds the
// men of each colour counted on the interior squares when the step began, every man stands on
// free ground, every other square shows its map byte, the walls keep their bytes and their wall
// gradients, and every live cursor is on an interior square that is not a wall.
// The second runs the whole game in DIR on a headless script (see zr-headless) and checks the
// settings file after every exit of the menu and at the end: 276 bytes, cursor numbers 0..26
// each in one place at most, a colour in one team row only, two team rows holding a cursor, scan
// codes 0..127 and a map number that names a map file of DIR.
// Exit status: 0 all checks held, 1 a check failed (one line on stderr), 2 usage, 4 no valid map;
// in menu mode otherwise the game's own status.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "battle/cursors.h"
#include "battle/gradient.h"
#include "battle/movement.h"
#include "battle/setup.h"
#include "battle/square.h"
#include "display/pcx.h"
#include "display/render.h"
#include "display/vga.h"
#include "frame/memory.h"
#include "frame/theprog.h"
#include "keyboard/keys.h"
#include "keyboard/steering.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/platform.h"

namespace zr {
namespace {

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr, "zr-soak: %s\nusage: zr-soak [--frames N] [--every K] [--seed S] MAP...\n",
                 why);
    std::exit(2);
}

long number(const char* text, const char* what) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < 0) usage(what);
    return v;
}

bool iswall(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool isman(uint8_t b) { return b >= 0x40; }

struct Soak {
    std::vector<uint8_t> mapbytes;  // as loaded
    int men = 0;
    long frame = 0;

    [[noreturn]] void fail(const std::string& what) const {
        std::fprintf(stderr, "zr-soak: frame %ld: %s\n", frame, what.c_str());
        std::exit(1);
    }

    int countmen() const {
        int n = 0;
        for (int k = 0; k < sizex * sizey; ++k) n += isman(bigtab[k].screendata[1]);
        return n;
    }

    void interiormen(int16_t out[6]) const {
        std::memset(out, 0, 6 * sizeof(int16_t));
        for (int y = 1; y < sizey - 1; ++y)
            for (int x = 1; x < sizex - 1; ++x) {
                const uint8_t b = bigtab[y * sizex + x].screendata[1];
                if (isman(b)) ++out[(b >> 5) - 2];
            }
    }

    void check(const int16_t counted[6]) const {
        if (countmen() != men)
            fail(std::to_string(countmen()) + " men, the set-up put " + std::to_string(men));
        for (int c = 0; c < 6; ++c)
            if (HOWMANY[c] != counted[c])
                fail("HOWMANY[" + std::to_string(c) + "] is " + std::to_string(HOWMANY[c]) +
                     ", the step began with " + std::to_string(counted[c]));
        for (int k = 0; k < sizex * sizey; ++k) {
            const ALLIN16& s = bigtab[k];
            const std::string at = " at square " + std::to_string(k);
            if (s.screendata[3] != mapbytes[k]) fail("map byte changed" + at);
            if (iswall(mapbytes[k])) {
                if (s.screendata[1] != mapbytes[k]) fail("wall overwritten" + at);
                for (uint16_t g : s.gradient)
                    if (g != WALLGRADIENT) fail("wall gradient changed" + at);
            } else if (isman(s.screendata[1])) {
                if (mapbytes[k] < 0x30 || mapbytes[k] > 0x3F) fail("a man off free ground" + at);
            } else if (s.screendata[1] != mapbytes[k]) {
                fail("an empty square that is not its map" + at);
            }
        }
        for (int i = 0; i < 26; ++i) {
            const CURSOR& c = cursor[i];
            if (!c.actif) continue;
            if (c.x < 1 || c.x > sizex - 2 || c.y < 1 || c.y > sizey - 2 ||
                iswall(bigtab[c.y * sizex + c.x].screendata[3]))
                fail(std::string("cursor ") + char('A' + i) + " off the interior ground");
        }
    }
};

// ---- menu mode ----

std::string settingsfault(const std::vector<uint8_t>& s) {
    if (s.size() != 276) return std::to_string(s.size()) + " bytes";
    bool seen[27] = {};
    int rows = 0;
    int rowofcolour[6] = {-1, -1, -1, -1, -1, -1};
    for (int team = 0; team < 6; ++team) {
        bool held = false;
        for (int colour = 0; colour < 6; ++colour)
            for (int slot = 0; slot < 4; ++slot) {
                const uint8_t n = s[team * 24 + colour * 4 + slot];
                if (n > 26) return "cursor number " + std::to_string(n);
                if (n == 0) continue;
                if (seen[n]) return std::string("cursor ") + char('A' + n - 1) + " in two places";
                seen[n] = held = true;
                if (rowofcolour[colour] >= 0 && rowofcolour[colour] != team)
                    return "colour " + std::to_string(colour) + " in two team rows";
                rowofcolour[colour] = team;
            }
        rows += held;
    }
    if (rows < 2) return "fewer than two team rows";
    for (int k = 144; k < 274; ++k)
        if (s[k] > 127) return "scan code " + std::to_string(s[k]);
    const int16_t map = static_cast<int16_t>(s[274] | s[275] << 8);
    ffblk search;
    int maps = 0;
    for (int r = findfirst("zrtab???.pcx", &search); r == 0; r = findnext(&search)) ++maps;
    if (map < 0 || map >= maps) return "map number " + std::to_string(map);
    return "";
}

int scanmodes = 0;  // battles started and key captures, each after a look at the settings

void checksettings(const char* when) {
    std::vector<uint8_t> s;
    if (FILE* f = std::fopen("zrset.dat", "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    const std::string fault = settingsfault(s);
    if (!fault.empty()) {
        std::fprintf(stderr, "zr-soak: settings %s: %s\n", when, fault.c_str());
        std::_Exit(1);
    }
}

// The headless platform, with a look at the settings whenever scan mode starts: a battle starts
// only after the menu was left, and the key captures find the settings of the last exit.
class CheckingPlatform : public Platform {
public:
    explicit CheckingPlatform(HeadlessPlatform& inner) : inner_(inner) {}
    bool available() override { return inner_.available(); }
    void open() override { inner_.open(); }
    void close() override { inner_.close(); }
    void show(const uint8_t* page, const uint8_t* dac) override { inner_.show(page, dac); }
    void present() override { inner_.present(); }
    void waitTick() override { inner_.waitTick(); }
    void enterScanMode(ScanByteHandler handler) override {
        ++scanmodes;
        checksettings("as scan mode starts");
        inner_.enterScanMode(handler);
    }
    void leaveScanMode() override { inner_.leaveScanMode(); }
    int getch() override { return inner_.getch(); }
    void idle() override { inner_.idle(); }
    uint32_t clockSeconds() override { return inner_.clockSeconds(); }
    void delay(int milliseconds) override { inner_.delay(milliseconds); }

private:
    HeadlessPlatform& inner_;
};

int menusession(const char* dir, const char* scriptpath) {
    std::string text;
    if (FILE* f = std::fopen(scriptpath, "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
        std::fclose(f);
    } else {
        usage("cannot read the script");
    }
    ScriptParse script = parsescript(text);
    if (!script.error.empty()) usage(script.error.c_str());
    if (chdir(dir) != 0) usage("cannot enter the folder");
    static HeadlessPlatform headless(std::move(script.steps), 0, ".");
    static CheckingPlatform checking(headless);
    setPlatform(&checking);
    // The script's end closes the game through exit(): the settings are looked at then too.
    std::atexit([] {
        checksettings("at the end");
        std::printf("zr-soak: settings valid at %d starts of scan mode and at the end\n",
                    scanmodes);
    });
    return zrmain();
}

int soak(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--menu") return menusession(argv[2], argv[3]);
    long frames = 200000, every = 1000, seed = 1;
    std::vector<const char*> maps;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--frames" && a + 1 < argc)
            frames = number(argv[++a], "bad --frames");
        else if (arg == "--every" && a + 1 < argc)
            every = number(argv[++a], "bad --every");
        else if (arg == "--seed" && a + 1 < argc)
            seed = number(argv[++a], "bad --seed");
        else if (arg.rfind("--", 0) == 0)
            usage(("unknown option " + arg).c_str());
        else
            maps.push_back(argv[a]);
    }
    if (maps.empty() || every == 0) usage("no map given");

    // Nothing is shown and no script is read: the battle runs as fast as it computes.
    HeadlessPlatform quiet({}, static_cast<uint32_t>(seed));
    quiet.setFreeRunning(true);
    setPlatform(&quiet);
    allocseg();
    filltabval();
    fillgoto();

    // The largest map that loads.
    const char* chosen = nullptr;
    int most = 0;
    setpage(1);
    for (const char* m : maps)
        if (chargetab(m) && sizex * sizey > most) most = sizex * sizey, chosen = m;
    if (!chosen) {
        std::fprintf(stderr, "zr-soak: no valid map among those given\n");
        return 4;
    }
    chargetab(chosen);

    // Cursors A..F, one per colour and team row, each on five keys of its own.
    std::memset(tabwherecursor, 0, sizeof tabwherecursor);
    for (int c = 0; c < 6; ++c) {
        tabwherecursor[c][c][0] = static_cast<uint8_t>(c + 1);
        const uint8_t k = static_cast<uint8_t>(2 + 5 * c);
        tabkeycursor[c] = {k, uint8_t(k + 1), uint8_t(k + 2), uint8_t(k + 3), uint8_t(k + 4)};
    }
    setallcursor();
    if (!randomcursor() || !putmenenhanced(20)) {
        std::fprintf(stderr, "zr-soak: the set-up refused %s\n", chosen);
        return 4;
    }

    Soak s;
    for (int k = 0; k < sizex * sizey; ++k) s.mapbytes.push_back(bigtab[k].screendata[3]);
    s.men = s.countmen();
    std::mt19937 random(static_cast<uint32_t>(seed));
    erasepage(0);
    erasepage(1);
    runscanmode();
    int16_t counted[6];
    int16_t i = 4;
    for (s.frame = 1; s.frame <= frames; ++s.frame) {
        // A player's hand: now and then one of the thirty keys goes down or up.
        if (random() % 3 == 0) {
            const uint8_t key = static_cast<uint8_t>(2 + random() % 30);
            DEPOTEINT09H(random() % 2 ? key : uint8_t(key | 0x80));
        }
        const bool checking = s.frame % every == 0;
        setpage(i % 2);
        movecursor();
        resetkeys();
        if (checking) s.interiormen(counted);
        movesquare();
        refreshallgradient();
        dispallsquare();
        dispallcursor(i);
        showpage(i % 2);
        i = static_cast<int16_t>((i + 1) % 256);
        if (checking) s.check(counted);
    }
    leavescanmode();
    std::printf("zr-soak: %ld frames on %s (%d x %d), %d men, %ld checks held\n", frames, chosen,
                sizex, sizey, s.men, frames / every);
    return 0;
}

}  // namespace
}  // namespace zr

int main(int argc, char** argv) { return zr::soak(argc, argv); }
