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
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/theprog.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/render.h"
#include "display/vga.h"
#include "input/keyinputs.h"
#include "input/keys.h"
#include "menus/settings.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/platform.h"
#include "sim/invariants.h"
#include "sim/setup.h"
#include "sim/step.h"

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

// What the battle runs on.
struct World {
    BattleState battle;
    Screen vga;
    Palettes pal;
    KeyTables keys;
};

int scanmodes = 0;  // battles started and key captures, each after a look at the settings

void checksettings(const char* when) {
    // Room for a few times the settings, so that a wrong size is told as such.
    const ReadResult r = readfile("zrset.dat", 4 * SETTINGSSIZE);
    const std::string fault = r.ok ? settingsfault(r.bytes) : r.error;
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
    void waitTick() override {
        inner_.waitTick();
        if (inner_.closing()) closed();
    }
    void enterScanMode(ScanHandler handler) override {
        ++scanmodes;
        checksettings("as scan mode starts");
        inner_.enterScanMode(handler);
    }
    void leaveScanMode() override { inner_.leaveScanMode(); }
    int getch() override {
        const int code = inner_.getch();
        if (inner_.closing()) closed();
        return code;
    }
    void idle() override {
        inner_.idle();
        if (inner_.closing()) closed();
    }
    uint32_t clockSeconds() override { return inner_.clockSeconds(); }
    void delay(int milliseconds) override { inner_.delay(milliseconds); }

private:
    void closed() { setclosing(); }
    HeadlessPlatform& inner_;
};

int menusession(const char* dir, const char* scriptpath) {
    const ReadResult read = readfile(scriptpath, SCRIPTLIMIT);
    if (!read.ok) usage(read.error.c_str());
    ScriptParse script = parsescript(std::string(read.bytes.begin(), read.bytes.end()));
    if (!script.error.empty()) usage(script.error.c_str());
    if (chdir(dir) != 0) usage("cannot enter the folder");
    HeadlessPlatform headless(std::move(script.steps), 0, ".");
    CheckingPlatform checking(headless);
    setPlatform(&checking);
    const int status = zrmain();
    // The script's end closes the game: the settings are looked at then too.
    checksettings("at the end");
    std::printf("zr-soak: settings valid at %d starts of scan mode and at the end\n", scanmodes);
    return status;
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
    auto w = std::make_unique<World>();
    BattleState& battle = w->battle;

    // The largest map that loads.
    const char* chosen = nullptr;
    int most = 0;
    for (const char* m : maps)
        if (chargetab(m, w->vga.page(1), w->pal, battle) && battle.sizex * battle.sizey > most)
            most = battle.sizex * battle.sizey, chosen = m;
    if (!chosen) {
        std::fprintf(stderr, "zr-soak: no valid map among those given\n");
        return 4;
    }
    chargetab(chosen, w->vga.page(1), w->pal, battle);

    // Cursors A..F, one per colour and team row, each on five keys of its own.
    Settings set;
    for (int c = 0; c < 6; ++c) {
        set.tabwherecursor[c][c][0] = static_cast<uint8_t>(c + 1);
        const uint8_t k = static_cast<uint8_t>(2 + 5 * c);
        set.tabkeycursor[c] = {k, uint8_t(k + 1), uint8_t(k + 2), uint8_t(k + 3), uint8_t(k + 4)};
    }
    setallcursor(battle.cursor, set.tabkeycursor, set.tabwherecursor);
    if (!randomcursor(battle, platform().clockSeconds()) ||
        !putmenenhanced(battle, 20, platform().clockSeconds())) {
        std::fprintf(stderr, "zr-soak: the set-up refused %s\n", chosen);
        return 4;
    }

    InvariantCheck check(battle);
    std::mt19937 random(static_cast<uint32_t>(seed));
    w->vga.erasepage(0);
    w->vga.erasepage(1);
    runscanmode(w->keys);
    battle.frame = 4;
    for (long frame = 1; frame <= frames; ++frame) {
        // A player's hand: now and then one of the thirty keys goes down or up.
        if (random() % 3 == 0) {
            const uint8_t key = static_cast<uint8_t>(2 + random() % 30);
            w->keys.DEPOTEINT09H(random() % 2 ? key : uint8_t(key | 0x80));
        }
        const bool checking = frame % every == 0;
        const FrameInputs in = keyinputs(w->keys, battle.cursor);
        w->keys.resetkeys();
        if (checking) check.beforestep(battle);
        const int16_t page = battle.frame % 2;
        step(battle, in);
        drawbattle(battle, w->vga.page(page));
        showpage(w->vga, page);
        if (checking) {
            const std::string fault = check.afterstep(battle);
            if (!fault.empty()) {
                std::fprintf(stderr, "zr-soak: frame %ld: %s\n", frame, fault.c_str());
                return 1;
            }
        }
    }
    leavescanmode(w->keys);
    std::printf("zr-soak: %ld frames on %s (%d x %d), %d men, %ld checks held\n", frames, chosen,
                battle.sizex, battle.sizey, check.men(), frames / every);
    return 0;
}

}  // namespace
}  // namespace zr

int main(int argc, char** argv) { return zr::soak(argc, argv); }
