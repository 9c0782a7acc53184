// zr-sim: a battle from a map and a set of cursors, without a screen or a keyboard; the men of
// every colour, the battlefield and the last page drawn come out as plain results.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "ai/match.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/render.h"
#include "display/vga.h"
#include "input/keyinputs.h"
#include "input/keys.h"
#include "net.h"
#include "options.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "replay.h"
#include "sim/setup.h"
#include "sim/step.h"
#include "world.h"

namespace zr::sim {
namespace {

bool readable(const std::string& path) {
    // Without waiting: the open of a FIFO named as the map would block until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The named cursors, in cursor-index order, as the settings rebuild and the random draw would
// leave them; the others stay out of the battle.
std::string placecursors(const Options& o, BattleState& s) {
    std::memset(s.cursor, 0, sizeof s.cursor);
    for (int i = 0; i < 26; i++) {
        const CursorOption& c = o.cursors[i];
        if (!c.named) continue;
        if (c.x < 1 || c.x > s.sizex - 2 || c.y < 1 || c.y > s.sizey - 2 || !cangoto(s, c.x, c.y)) {
            return std::string("cursor ") + char('A' + i) + " at (" + std::to_string(c.x) + "," +
                   std::to_string(c.y) + ") is not on an interior square that is not a wall (map " +
                   std::to_string(s.sizex) + "x" + std::to_string(s.sizey) + ")";
        }
        CURSOR& r = s.cursor[i];
        r.x = c.x;
        r.y = c.y;
        r.select = r.actif = r.visible = 1;
        r.color = uint8_t(c.color);
        r.up = c.up;
        r.down = c.down;
        r.left = c.left;
        r.right = c.right;
    }
    return "";
}

int run(const Options& o) {
    std::vector<KeyEvent> events;
    if (const std::string error = readkeys(o, events); !error.empty())
        return fail(USAGEERROR, error);

    HeadlessPlatform headless;
    headless.setFreeRunning(true);
    setPlatform(&headless);
    auto w = std::make_unique<World>();
    BattleState& battle = w->battle;

    if (!readable(o.map)) return fail(BADMAP, "cannot read the map '" + o.map + "'");
    // Page 1 is scratch for the picture, as at the game's start.
    if (!chargetab(o.map.c_str(), w->vga.page(1), w->pal, battle))
        return fail(BADMAP, "'" + o.map + "' is not a valid map");
    const std::string error = placecursors(o, battle);
    if (!error.empty()) return fail(USAGEERROR, error);
    if (!putmenenhanced(battle, o.percent, platform().clockSeconds()))
        return fail(BADMAP, "the battle cannot be set up on this map");

    w->vga.erasepage(0);
    w->vga.erasepage(1);
    runscanmode(w->keys);
    // The computer's random source starts from the battle's, as in the game.
    w->computer.start(battle, o.computer, battle.rng.state);
    const bool untilwon = o.untilwon >= 0;
    const int64_t frames = untilwon ? o.untilwon : o.frames;
    int64_t ran = 0;
    int winner = -1;
    size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int64_t f = 0; f < frames; f++) {
        // Events of frame f arrive between frames f-1 and f, through the keyboard's byte rule.
        for (; next < events.size() && events[next].frame == f; next++) {
            w->keys.DEPOTEINT09H(uint8_t(events[next].scan | (events[next].down ? 0 : 0x80)));
        }
        // A battle frame as the game's loop runs it; Enter and Escape end nothing here.
        FrameInputs in = keyinputs(w->keys, battle.cursor);
        w->keys.resetkeys();
        w->computer.steer(battle, in);
        const int16_t page = battle.frame % 2;
        step(battle, in);
        if (!o.nodraw) drawbattle(battle, w->vga.page(page));
        ran = f + 1;
        if (untilwon && (winner = soleholder(battle)) >= 0) break;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    leavescanmode(w->keys);

    if (o.bench) {
        const double fps = took.count() > 0 ? double(ran) / took.count() : 0;
        std::fprintf(stderr, "zr-sim: %lld frames in %.3f s: %.1f frames per second\n",
                     static_cast<long long>(ran), took.count(), fps);
    }
    if (const int status = results(o, *w, ran); status != DONE) return status;
    if (untilwon) {
        if (winner >= 0)
            std::printf("won %d at frame %lld\n", winner, static_cast<long long>(ran));
        else
            std::printf("unfinished after %lld frames\n", static_cast<long long>(ran));
    }
    return DONE;
}

}  // namespace
}  // namespace zr::sim

int main(int argc, char** argv) {
    using namespace zr::sim;
    if (isreplay(argc, argv)) return runreplay(argc, argv);
    Options o;
    const std::string error = parseoptions(argc, argv, o);
    if (o.help) {
        std::fputs(USAGE, stdout);
        return DONE;
    }
    if (!error.empty()) return fail(USAGEERROR, error + " (zr-sim --help for usage)");
    if (o.net.any()) return runnet(o);
    return run(o);
}
