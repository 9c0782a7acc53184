#include "net.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <type_traits>

#include "ai/computer.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/render.h"
#include "display/vga.h"
#include "input/keyinputs.h"
#include "input/keys.h"
#include "menus/settings.h"
#include "net/session.h"
#include "net/takeover.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/tick.h"
#include "session/battlestart.h"
#include "session/recording.h"
#include "sim/hash.h"
#include "sim/setup.h"
#include "sim/step.h"
#include "world.h"

namespace zr::sim {
namespace {

constexpr uint32_t LOBBYMS = 60000;  // how long a host waits for its machines to join
constexpr uint32_t JOINMARGIN = 2;   // frames a joined machine keeps behind the host (Play::margin)

void tell(net::Notices& n) {
    for (const std::string& line : n.lines) std::fprintf(stderr, "zr-sim: %s\n", line.c_str());
    n.lines.clear();
}

// The battle's frames as one machine plays them, whichever end it is.
struct Play {
    const Options& o;
    World& w;
    std::vector<KeyEvent> events;
    size_t nextevent = 0;
    uint32_t frames = 0, delay = 2, sent = 0, stepped = 0;
    // Figures for --bench: time from the first frame, and the longest wait for a late frame.
    std::chrono::steady_clock::time_point begun;
    // A joined machine keeps its frames this many ticks behind the host's, so that a host's frame
    // a little late on the way is still in time (the game's window gets the same room by its
    // refresh tick after its first late frame).
    uint32_t margin = 0;
    double longestwait = 0;
    uint32_t latecount = 0;  // frames that came after they were due
    uint32_t rtt = 0;        // the round trip at the last frame
    ReplayWriter* recording = nullptr;

    // This machine's inputs for `frame`: the key events of that frame through the key tables.
    FrameInputs gather(uint32_t frame) {
        // A release is the scan code with the top bit set, so key 30 going up arrives as 158.
        // Frames are asked for in rising order, and an event waits here until its frame comes.
        for (; nextevent < events.size() && events[nextevent].frame <= int64_t(frame); nextevent++)
            w.keys.DEPOTEINT09H(
                uint8_t(events[nextevent].scan | (events[nextevent].down ? 0 : 0x80)));
        FrameInputs in = keyinputs(w.keys, w.battle.cursor);
        w.keys.resetkeys();
        in.enter = in.escape = false;  // a battle here ends after its frames
        return in;
    }

    // How long until `frame` is due at the game's rate; zero when not paced.
    std::chrono::steady_clock::duration due(uint32_t frame) const {
        if (!o.net.realtime) return {};
        const auto at = begun + std::chrono::nanoseconds(int64_t(frame + margin) * TICKNS);
        return at - std::chrono::steady_clock::now();
    }

    // Plays one frame and moves `stepped` past it. The recording is given the battle before
    // --perturb alters it, while the hash run() takes afterwards includes the flipped bit, so the
    // difference shows from that same frame.
    void step(uint32_t frame, const FrameInputs& in) {
        const int16_t page = w.battle.frame % 2;
        zr::step(w.battle, in);
        if (recording) recording->stepped(w.battle, in);
        drawbattle(w.battle, w.vga.page(page));
        if (int64_t(frame) == o.net.perturb) w.battle.rng.state ^= 1;
        stepped = frame + 1;
    }

    // Runs frames until the last or until `net` is over; the end tells which.
    template <class Net, class Compose>
    void run(Net& net, Compose compose) {
        begun = std::chrono::steady_clock::now();
        if constexpr (std::is_same_v<Net, net::Joiner>) margin = JOINMARGIN;
        while (stepped < frames && !over(net)) {
            for (; sent < frames && sent < stepped + delay; sent++) net.local(sent, gather(sent));
            FrameInputs in;
            const auto waitfrom = std::chrono::steady_clock::now();
            bool late = false;
            for (;;) {
                net.pump(0);
                tell(net.notices);
                if (over(net)) return;
                const bool have = net.ready(stepped, in);
                const auto left = due(stepped);
                if (have && left <= std::chrono::steady_clock::duration::zero()) break;
                if (!have && left <= std::chrono::steady_clock::duration::zero()) late = true;
                if (have)
                    std::this_thread::sleep_for(left);
                else
                    net.pump(1);
            }
            if (late || !o.net.realtime) {
                const std::chrono::duration<double> waited =
                    std::chrono::steady_clock::now() - waitfrom;
                if (late) {
                    longestwait = std::max(longestwait, waited.count());
                    latecount++;
                }
            }
            compose(stepped, in);
            step(stepped, in);
            net.stepped(stepped - 1, statehash(w.battle));
            rtt = net.rttms();
        }
    }

    // A host plays on when a machine leaves and stops early for a desync; a joiner stops as soon
    // as its session is over.
    static bool over(net::Host& h) { return h.desynced(); }
    static bool over(net::Joiner& j) { return j.over(); }
};

// True when the whole content was written. fclose runs even after a short write, so the handle is
// released, and its result counts because buffered data may fail as late as that.
bool writebytes(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

template <class Net>
void figures(const Play& p, const Net& net) {
    if (!p.o.bench) return;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - p.begun;
    const double s = took.count() > 0 ? took.count() : 1e-9;
    std::fprintf(stderr,
                 "zr-sim: %u frames in %.3f s: %.2f frames per second; delay %u, round trip %u "
                 "ms, %u frames late, the longest by %.1f ms; sent %.0f B/s, received %.0f B/s\n",
                 p.stepped, took.count(), p.stepped / s, p.delay, p.rtt, p.latecount,
                 p.longestwait * 1000, double(net.sentbytes()) / s,
                 double(net.receivedbytes()) / s);
}

// The network battle's recording, when --record asks for one.
std::unique_ptr<ReplayWriter> record(const Options& o, const BattleStart& start) {
    if (o.net.record.empty()) return nullptr;
    ReplayTarget target = ReplayTarget::files(o.net.record);
    return recordstart(target, start);
}

// The settings image of the named cursors: each in the first team row with a free place of its
// colour, with its keys; the battle start carries it as a game's set-up would.
Settings cursorsettings(const Options& o) {
    Settings set;
    for (int i = 0; i < 26; i++) {
        const CursorOption& c = o.cursors[i];
        if (!c.named) continue;
        set.tabkeycursor[i] = KEYSET{c.up, c.down, c.left, c.right, 0};
        bool placed = false;
        for (int team = 0; team < 6 && !placed; team++)
            for (int slot = 0; slot < 4 && !placed; slot++) {
                // A place holds the cursor's index plus one, since 0 marks it free. If A to E are
                // all of colour 2, A to D put 1 to 4 in team 0, and E puts 5 in slot 0 of team 1.
                uint8_t& place = set.tabwherecursor[team][c.color][slot];
                if (place == 0) {
                    place = uint8_t(i + 1);
                    placed = true;
                }
            }
    }
    return set;
}

int host(const Options& o, World& w, std::vector<KeyEvent> events) {
    const ReadResult map = readfile(o.map, net::MAPLIMIT);
    if (!map.ok) return fail(BADMAP, "cannot read the map '" + o.map + "': " + map.error);
    net::StartData s;
    uint32_t named = 0;
    for (int i = 0; i < 26; i++)
        if (o.cursors[i].named) named |= 1u << i;
    // The battle as a game would set it up: the map, the cursors from the settings on their
    // squares, then the start taken before the armies are placed.
    if (!chargetab(map.bytes.data(), map.bytes.size(), w.vga.page(1), w.pal, w.battle))
        return fail(BADMAP, "the map '" + o.map + "' is not a valid map");
    const Settings set = cursorsettings(o);
    setallcursor(w.battle.cursor, set.tabkeycursor, set.tabwherecursor);
    for (int i = 0; i < 26; i++) {
        const CursorOption& c = o.cursors[i];
        if (!c.named) continue;
        const BattleState& b = w.battle;
        if (c.x < 1 || c.x > b.sizex - 2 || c.y < 1 || c.y > b.sizey - 2 || !cangoto(b, c.x, c.y))
            return fail(BADMAP, std::string("cursor ") + char('A' + i) + " at (" +
                                    std::to_string(c.x) + "," + std::to_string(c.y) +
                                    ") is not on an interior square that is not a wall");
        w.battle.cursor[i].x = int16_t(c.x);
        w.battle.cursor[i].y = int16_t(c.y);
    }
    s.battle = capturestart(w.battle, set, o.percent, platform().clockSeconds());
    s.battle.map = map.bytes;
    s.battle.mapname = startmapname(o.map);
    if (!putmenenhanced(w.battle, o.percent, s.battle.seed))
        return fail(BADMAP, "the battle cannot be set up");
    s.battle.hash = statehash(w.battle);
    s.frames = uint32_t(o.frames);
    // The host builds its battle from its own start, as every machine does.
    std::string error;
    if (!buildbattle(s.battle, w.battle, &w.pal, error)) return fail(BADMAP, error);

    net::Host h;
    std::string why;
    if (!h.open(uint16_t(o.net.host), o.net.code, o.net.peers, named, why))
        return fail(FAILED, why);
    std::fprintf(stderr, "zr-sim: hosting on UDP port %u with code %s for %d machines\n", h.port(),
                 o.net.code.c_str(), o.net.peers);
    if (!o.net.ready.empty()) {
        const std::string port = std::to_string(h.port()) + "\n";
        if (!writebytes(o.net.ready, port.data(), port.size()))
            return fail(FAILED, "cannot write '" + o.net.ready + "'");
    }
    const uint32_t until = net::nowms() + LOBBYMS;
    while (!h.lobby(20)) {
        tell(h.notices);
        if (int32_t(until - net::nowms()) <= 0)
            return fail(LOST, "only " + std::to_string(h.joined()) + " of " +
                                  std::to_string(o.net.peers) + " machines joined");
    }
    tell(h.notices);
    const uint32_t rtt = h.measure();
    s.delay = uint8_t(o.net.delay ? o.net.delay : net::delayfor(rtt));
    for (int i = 0; i < 26; i++)
        for (int m = 0; m < net::MAXMACHINES; m++)
            if (h.owned(m) >> i & 1) s.owner[i] = uint8_t(m);
    std::fprintf(stderr, "zr-sim: round trip %u ms, input delay %u frames\n", rtt, s.delay);
    h.start(s);

    w.computer.start(w.battle, o.computer, w.battle.rng.state);
    Play p{o, w, std::move(events), 0, 0, 2, 0, 0, {}, 0, 0, 0};
    std::unique_ptr<ReplayWriter> recording = record(o, s.battle);
    p.recording = recording.get();
    p.frames = s.frames;
    p.delay = s.delay;
    uint32_t orphaned = 0;
    p.run(h, [&](uint32_t frame, FrameInputs& in) {
        if (o.net.dropcomputer && h.droppedcursors() != orphaned) {
            // Once a machine leaves, the computer takes over the colours it alone steered.
            orphaned = h.droppedcursors();
            const ComputerChoice c = net::orphanedcolours(w.battle, orphaned, o.computer);
            w.dropped.start(w.battle, c, w.battle.rng.state);
            if (c.any()) h.computertakes(net::colourbits(c), frame);
        }
        w.computer.steer(w.battle, in);
        if (orphaned) w.dropped.steer(w.battle, in);
        h.send(frame, in);
    });
    // A battle of a fixed length is recorded as cut off after its last frame.
    if (recording) recording->finish(BattleEnd::Closed, w.battle);
    const bool whole = !h.desynced() && h.finish(p.stepped);
    tell(h.notices);
    figures(p, h);
    const int status = results(o, w, p.stepped);
    if (!whole)
        return fail(DESYNC, "desync: the battles differ first after frame " +
                                std::to_string(h.desyncframe()));
    return status;
}

int join(const Options& o, World& w, std::vector<KeyEvent> events) {
    const size_t colon = o.net.join.rfind(':');
    const std::string address = o.net.join.substr(0, colon);
    int64_t port = net::DEFAULTPORT;
    if (colon != std::string::npos) {
        const std::string p = o.net.join.substr(colon + 1);
        char* end = nullptr;
        port = std::strtol(p.c_str(), &end, 10);
        // Empty text needs its own test, because strtol stops at its end at once and it would pass
        // as fully read.
        if (p.empty() || *end != '\0' || port < 1 || port > 65535)
            return fail(USAGEERROR, "--join wants ADDRESS[:PORT] with a port 1..65535");
    }
    net::Joiner j;
    std::string why;
    const auto r = j.join(address, uint16_t(port), o.net.code, o.net.cursors, why);
    if (r == net::Joiner::Refused) return fail(REFUSED, why);
    if (r != net::Joiner::Joined) return fail(LOST, why);
    net::StartData s;
    if (!j.awaitstart(s, LOBBYMS)) {
        tell(j.notices);
        return fail(LOST, "no battle started");
    }
    // The rebuilt battle must give the host's hash of it.
    std::string error;
    if (!buildbattle(s.battle, w.battle, &w.pal, error)) return fail(DESYNC, error);

    Play p{o, w, std::move(events), 0, 0, 2, 0, 0, {}, 0, 0, 0};
    std::unique_ptr<ReplayWriter> recording = record(o, s.battle);
    p.recording = recording.get();
    p.frames = s.frames;
    p.delay = s.delay;
    p.run(j, [](uint32_t, FrameInputs&) {});
    if (recording) recording->finish(BattleEnd::Closed, w.battle);
    const bool finished = !j.over() && j.finish(p.stepped);
    tell(j.notices);
    figures(p, j);
    // The results of the frames played are still written, but the session's failure decides the
    // exit status.
    if (!finished) {
        if (j.how() == net::EndHow::Desync) {
            results(o, w, p.stepped);
            return fail(DESYNC, "desync: the battles differ first after frame " +
                                    std::to_string(j.endframe()));
        }
        results(o, w, p.stepped);
        return fail(LOST, "the battle ended before its last frame");
    }
    return results(o, w, p.stepped);
}

}  // namespace

int runnet(const Options& o) {
    std::vector<KeyEvent> events;
    if (const std::string error = readkeys(o, events); !error.empty())
        return fail(USAGEERROR, error);
    HeadlessPlatform headless;
    headless.setFreeRunning(true);
    setPlatform(&headless);
    auto w = std::make_unique<World>();
    w->vga.erasepage(0);
    w->vga.erasepage(1);
    runscanmode(w->keys);
    // Both ends hand back their failures as a status, so the scan mode is left after those too.
    const int status =
        o.net.host >= 0 ? host(o, *w, std::move(events)) : join(o, *w, std::move(events));
    leavescanmode(w->keys);
    return status;
}

}  // namespace zr::sim
