#include "app/theprog.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "app/gamestatus.h"
#include "app/netgame.h"
#include "app/options.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "input/computersource.h"
#include "input/keyinputs.h"
#include "input/keys.h"
#include "menus/mainmenu.h"
#include "menus/mapchoice.h"
#include "menus/settings.h"
#include "platform/platform.h"
#include "session/battleloop.h"
#include "sim/setup.h"

namespace zr {

namespace {

constexpr int STATUSNOMEMORY = 1, STATUSNOSETTINGS = 3, STATUSNOMAP = 4, STATUSNODISPLAY = 5,
              STATUSNOSESSION = 7;

}  // namespace

void reportnobackdrop() {
    std::fputs("zr: zrpic.pcx cannot be read: the set-up screen goes without its backdrop\n",
               stderr);
}

void farewell() {
    // Back in text mode the console would be cleared here; our standard output is a plain stream
    // and gets the farewell line alone, no control codes.
    std::fputs("X-GLOB vous signale que le fond de l'air est frais.\n", stdout);
    std::fflush(stdout);
}

namespace {

// Shows a page and waits for the next refresh, as every page flip outside a battle does.
void flip(Game& g, int16_t page) {
    showpage(g.vga, page);
    platform().waitTick();
}

std::string computeroption(int colour) { return "computer." + std::to_string(colour); }

// The colours the options file gives to the computer; the others stay with people.
ComputerChoice readcomputer(const PortOptions& options) {
    ComputerChoice choice;
    for (int colour = 0; colour < 6; ++colour)
        parselevel(options.get(computeroption(colour), "off"), choice.level[colour]);
    return choice;
}

// The people panel's choice back into the options file, which is written only when it changed
// and then only in the colours that changed: a game where nobody chose the computer leaves no
// file behind, and a file names no colour its player never touched. A file that could not be
// read is left as it is; the choice then holds for this run, and the player hears so once.
void keepcomputer(PortOptions& options, const ComputerChoice& choice, bool& toldunkept) {
    const ComputerChoice kept = readcomputer(options);
    if (kept == choice) return;
    for (int colour = 0; colour < 6; ++colour)
        if (kept.level[colour] != choice.level[colour])
            options.set(computeroption(colour), levelname(choice.level[colour]));
    std::string error;
    if (options.write(OPTIONSNAME, &error)) return;
    if (options.unread().empty()) {
        std::fprintf(stderr, "zr: %s\n", error.c_str());
        return;
    }
    // Refused for being unread, as it will be at every write: said once, with why.
    if (toldunkept) return;
    toldunkept = true;
    std::fprintf(stderr,
                 "zr: the computer's colours hold for this run only: %s is not written over, as "
                 "it could not be read (%s)\n",
                 OPTIONSNAME, options.unread().c_str());
}

}  // namespace

WindowOptions readwindow(const PortOptions& options) {
    WindowOptions w;
    w.scale = options.getint("window.scale", 0);
    w.fullscreen = options.getbool("window.fullscreen", w.fullscreen);
    w.integer = options.getbool("window.integer", w.integer);
    w.statuspanel = options.getbool("window.statuspanel", w.statuspanel);
    return w;
}

namespace {

BattleEnd runbattle(Game& g, InputSource& inputs, BattleObserver* recording) {
    TickPacer pacer;
    return BattleLoop{g.battle, g.vga, inputs, pacer, recording}.run();
}

// A battle on the map and cursors of the menus: set up over the backdrop, then played until
// Enter, Escape or a closed window. Nothing when the set-up refuses the battle.
BattleEnd battle(Game& g) {
    setpalpic(g.vga, g.pal);
    flip(g, 3);
    // The armies' clock reading is taken after the draw's, as ever; the recording keeps it.
    bool ready = randomcursor(g.battle, platform().clockSeconds());
    BattleStart start;
    if (ready) {
        const uint32_t armies = platform().clockSeconds();
        start = capturestart(g.battle, g.menu.set, 20, armies);
        ready = putmenenhanced(g.battle, 20, armies);
    }
    if (!ready) {
        // No battle can be set up on this map with these cursors: the menu again, which is
        // shown with the play palette.
        setpaltab(g.vga, g.pal);
        return BattleEnd::Enter;
    }
    g.vga.erasepage(0);
    g.vga.erasepage(1);
    flip(g, 0);
    setpaltab(g.vga, g.pal);
    std::unique_ptr<ReplayWriter> recording;
    const BattleStart sent = g.net ? start : BattleStart{};
    if (g.record.active())
        recording = beginrecording(g.record, std::move(start), g.menu.maps.shown.name, g.battle);
    runscanmode(g.keys);
    if (g.status) g.status->screen = StatusScreen::Battle;
    KeyboardSource keys(g.keys);
    // The computer's colours over the keyboard; with none, the keyboard alone as ever. Its
    // random source starts from the battle's, so the battle and its computer players are one
    // deterministic whole.
    std::unique_ptr<ComputerPlayers> players;
    if (g.menu.computer.any()) players.reset(new (std::nothrow) ComputerPlayers());
    BattleEnd end;
    if (g.net) {
        if (players) players->start(g.battle, g.menu.computer, g.battle.rng.state);
        end = g.net->play(g, sent, g.menu.maps.shown.name, keys, players.get(), recording.get());
    } else if (players) {
        players->start(g.battle, g.menu.computer, g.battle.rng.state);
        ComputerSource computer(keys, *players);
        end = runbattle(g, computer, recording.get());
    } else {
        end = runbattle(g, keys, recording.get());
    }
    if (recording) {
        recording->finish(end, g.battle);
        g.record.prune();
    }
    leavescanmode(g.keys);
    if (g.status) g.status->screen = StatusScreen::Setup;
    return end;
}

}  // namespace

int theprog(Game& g) {
    initpal(g.pal);
    // Without any map there is no battlefield for the menus or a battle: say so before the
    // screen is touched.
    if (countmaps() == 0) {
        std::fputs("zr: no valid map (zrtab???.pcx) in the game folder\n", stderr);
        return STATUSNOMAP;
    }
    // The port's own options, reported once when something in them is not understood.
    std::vector<std::string> warnings;
    PortOptions options = PortOptions::read(OPTIONSNAME, warnings);
    for (const std::string& w : warnings) std::fprintf(stderr, "zr: %s\n", w.c_str());
    g.menu.computer = readcomputer(options);
    platform().setWindowOptions(readwindow(options));

    init320200(g.vga);
    for (int16_t i = 0; i < 4; ++i) g.vga.erasepage(i);
    // The frame counter takes over from the loop that erased the pages, and is never reset
    // between battles.
    g.battle.frame = 4;

    g.vga.setpage(3);
    if (!loaddecor(g.vga.VIO_SEG(), g.pal)) reportnobackdrop();
    setpalpic(g.vga, g.pal);
    flip(g, 3);
    g.vga.setpage(1);
    if (!loadset(g.menu.set)) {
        OutVga();
        return STATUSNOSETTINGS;
    }
    setallcursor(g.battle.cursor, g.menu.set.tabkeycursor, g.menu.set.tabwherecursor);
    Menus menus = g.menus();
    choseindir(menus);
    g.vga.setpage(2);
    setcadre(menus);
    menus.draw().peoplelevels(g.menu.computer);
    flip(g, 0);
    setpaltab(g.vga, g.pal);

    // What the window shows around the picture follows the game from here to its end.
    GameStatus status(g);
    status.screen = StatusScreen::Setup;
    g.status = &status;
    platform().setStatusSource(g.net ? g.net->status(status, g) : &status);
    bool toldunkept = false;
    for (;;) {
        g.vga.setpage(2);
        flip(g, 2);
        const int16_t leave = choixduroi(menus);
        if (leave != LEAVECLOSED) keepcomputer(options, g.menu.computer, toldunkept);
        if (leave != LEAVEPLAY) break;
        if (battle(g) != BattleEnd::Enter) break;
    }

    // Whether the game was left or the window closed: the keyboard goes back to the system and
    // the screen to text before the farewell.
    platform().setStatusSource(nullptr);
    g.status = nullptr;
    if (g.net) g.net->close();
    leavescanmode(g.keys);
    OutVga();
    farewell();
    return 0;
}

int zrmain(const RunSetup& setup) {
    if (!IsVga()) {
        std::fputs("Les cartes VGA, c'est fait pour les chiens???", stdout);
        std::fflush(stdout);
        // A launcher must tell this from a game that was played and left.
        // Its own line even where both streams share a terminal; the message keeps its bytes.
        std::fprintf(stderr, "%szr: %s\n", isatty(1) && isatty(2) ? "\n" : "",
                     platform().unavailable().c_str());
        return STATUSNODISPLAY;
    }
    // The one large block of the program, had once for the whole run.
    std::unique_ptr<Game> g(new (std::nothrow) Game());
    if (!g) return STATUSNOMEMORY;
    g->record = setup.record;
    if (setup.started) setup.started(*g);
    if (setup.net.role == NetSetup::Role::Join) return joingame(*g, setup.net);
    // Only a hosting game has a network session at all.
    std::unique_ptr<NetHost> host;
    if (setup.net.role == NetSetup::Role::Host) {
        host = std::make_unique<NetHost>();
        std::string error;
        if (!host->open(setup.net, error)) {
            // Said before the window opens.
            std::fprintf(stderr, "zr: %s\n", error.c_str());
            return STATUSNOSESSION;
        }
        g->net = host.get();
    }
    return theprog(*g);
}

}  // namespace zr
