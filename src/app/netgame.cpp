#include "app/netgame.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <random>

#include "ai/computer.h"
#include "app/gamestatus.h"
#include "app/options.h"
#include "app/theprog.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "input/keyinputs.h"
#include "input/keys.h"
#include "menus/mainmenu.h"
#include "menus/settings.h"
#include "net/session.h"
#include "net/takeover.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "session/recording.h"
#include "sim/hash.h"

namespace zr {

namespace {

// What the session has to say goes to standard error; the last line stays in the title a while.
void tell(net::Notices& n, net::Headline& last) {
    for (const std::string& line : n.lines) {
        std::fprintf(stderr, "zr: %s\n", line.c_str());
        last.said(line, net::nowms());
    }
    n.lines.clear();
}

void setnote(Status& s, const std::string& note) {
    std::snprintf(s.net, sizeof s.net, "%s", note.c_str());
}

std::string letters(uint32_t cursors) {
    std::string s;
    for (int i = 0; i < 26; i++)
        if (cursors >> i & 1) s += (s.empty() ? "" : ",") + std::string(1, char('A' + i));
    return s.empty() ? "none" : s;
}

// A code nobody guesses by chance: six of A-Z and 0-9 from the system's random source.
std::string makecode() {
    static constexpr char SYMBOLS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::string code;
    for (int i = 0; i < 6; i++) code += SYMBOLS[device() % 36];
    return code;
}

// While a frame waits for another machine, the window's events wait for the frame's tick as in
// any battle (the keys pressed and released meanwhile are seen a tick apart, as the keyboard's
// Enter and Escape need). Only a wait longer than a few frames keeps the window answering by
// itself, so that it can be closed while the network stalls.
constexpr uint32_t LONGWAITMS = 100;
void awaitwindow(uint32_t since) {
    if (net::nowms() - since >= LONGWAITMS) platform().idle();
}

FrameInputs ending(bool escape) {
    FrameInputs in;
    in.escape = escape;
    in.enter = !escape;
    return in;
}

}  // namespace

// The host's side of the session and what its window says of it.
class NetHostSession {
public:
    net::Host h;
    NetSetup setup;
    net::Headline last;          // the last thing the session told
    uint32_t nextfirst = 0;      // the first frame of the next battle
    int delay = 0;               // of the battle under way or the last one
    const Game* game = nullptr;  // whose set-up screen the joined machines see
    MapFile mapfile;             // the map file read last, and its bytes
    std::vector<uint8_t> map;

    // Between battles the joining machines are let in, kept alive and shown the set-up screen;
    // in a battle the frames' waits serve the session.
    void serve() {
        if (!h.inbattle()) {
            h.pump(0);
            h.keepalive();
            if (game != nullptr && joined() > 0) showsetup(game->menu);
        }
        tell(h.notices, last);
    }

    // The set-up screen as it stands; the session sends it only when it changed. The map's file
    // is read again only when another map is shown (or it changed on disk).
    void showsetup(const MenuState& st) {
        if (!st.maps.shown.same(mapfile)) {
            mapfile = st.maps.shown;
            ReadResult r = readfile(mapfile.name, net::MAPLIMIT);
            map = r.ok ? std::move(r.bytes) : std::vector<uint8_t>{};
        }
        net::SetupView v;
        encodesettings(st.set, v.settings);
        v.panel = st.caseencours;
        v.curx = uint8_t(st.curx);
        v.cury = uint8_t(st.cury);
        v.peoplex = uint8_t(st.peoplex);
        v.keyx = uint8_t(st.keyx);
        for (int c = 0; c < 6; c++) v.levels[c] = uint8_t(st.computer.level[c]);
        v.noise = st.noise;
        v.band = st.band;
        h.setup(v, map);
    }

    std::string note() const {
        std::string n = "host " + std::to_string(h.port()) + " code " + setup.code + ", " +
                        std::to_string(joined()) + " joined";
        // The round trip as it is now (the slowest machine's), as a joined machine shows its own;
        // with every machine gone there is none to tell.
        if (h.inbattle()) {
            if (joined() > 0) n += ", round trip " + std::to_string(h.rttms()) + " ms";
            n += ", delay " + std::to_string(delay);
        }
        if (const std::string news = last.shown(net::nowms()); !news.empty()) n += "; " + news;
        return n;
    }

    int joined() const {
        int n = 0;
        for (int s = 1; s < net::MAXMACHINES; s++) n += h.present(s) ? 1 : 0;
        return n;
    }
};

namespace {

class ServeStatus final : public StatusSource {
public:
    ServeStatus(const StatusSource& inner, NetHostSession& s) : inner_(inner), s_(s) {}
    void fill(Status& status) const override {
        inner_.fill(status);
        showtakeover(s_.h.takencolours(), status);
        s_.serve();
        setnote(status, s_.note());
    }

private:
    const StatusSource& inner_;
    NetHostSession& s_;
};

// The host's frames: its keys for the frame `delay` ahead go into the session, and a frame is
// handed to the battle once every machine's inputs for it are known, with the computer's bits
// added and sent to everyone.
class HostFrames final : public InputSource {
public:
    HostFrames(NetHostSession& s, InputSource& keys, ComputerPlayers* players, uint32_t first,
               uint32_t delay)
        : s_(s),
          keys_(keys),
          players_(players),
          dropped_(new (std::nothrow) ComputerPlayers()),
          first_(first),
          delay_(delay) {}
    bool desync = false;

    FrameInputs next(const BattleState& b) override {
        net::Host& h = s_.h;
        if (k_ > 0) h.stepped(first_ + k_ - 1, statehash(b));
        // Nobody has pressed anything before the battle.
        if (k_ == 0)
            for (uint32_t f = 0; f < delay_; f++) h.local(first_ + f, FrameInputs{});
        const FrameInputs mine = keys_.next(b);
        if (platform().closing()) return mine;
        h.local(first_ + k_ + delay_, mine);
        FrameInputs in;
        const uint32_t since = net::nowms();
        for (;;) {
            h.pump(0);
            tell(h.notices, s_.last);
            if (h.desynced()) {
                desync = true;
                return ending(false);
            }
            if (h.ready(first_ + k_, in)) break;
            if (platform().closing()) return FrameInputs{};
            h.pump(1);
            awaitwindow(since);
        }
        if (h.droppedcursors() != orphaned_) takeover(b, first_ + k_);
        // A frame that ends the battle is never stepped: the computer has nothing to answer.
        if (!in.enter && !in.escape) {
            if (players_) players_->steer(b, in);
            if (h.takencolours()) dropped_->steer(b, in);
        }
        h.send(first_ + k_, in);
        k_++;
        return in;
    }

private:
    // Machines left: from this frame on the computer steers every colour that only they steered.
    void takeover(const BattleState& b, uint32_t frame) {
        orphaned_ = s_.h.droppedcursors();
        const ComputerChoice c =
            net::orphanedcolours(b, orphaned_, players_ ? players_->choice() : ComputerChoice{});
        const uint8_t bits = net::colourbits(c);
        if (bits == s_.h.takencolours() || !dropped_) return;
        dropped_->start(b, c, b.rng.state);
        s_.h.computertakes(bits, frame);
        tell(s_.h.notices, s_.last);
    }

    NetHostSession& s_;
    InputSource& keys_;
    ComputerPlayers* players_;
    std::unique_ptr<ComputerPlayers> dropped_;  // the colours of machines that left
    uint32_t orphaned_ = 0;                     // the cursors of machines that left
    uint32_t first_, delay_, k_ = 0;
};

}  // namespace

NetHost::NetHost() : s_(std::make_unique<NetHostSession>()) {}
NetHost::~NetHost() = default;

bool NetHost::open(const NetSetup& setup, std::string& error) {
    s_->setup = setup;
    if (s_->setup.code.empty()) s_->setup.code = makecode();
    constexpr uint32_t ALL = (1u << 26) - 1;
    if (!s_->h.open(setup.port, s_->setup.code, net::MAXMACHINES - 1, ALL, error)) return false;
    // Standard output is the farewell's alone.
    std::fprintf(stderr,
                 "zr: hosting a network game on UDP port %u, join code %s\n"
                 "zr: on the other machine: zr --join THIS-ADDRESS:%u %s --cursors LETTERS\n",
                 s_->h.port(), s_->setup.code.c_str(), s_->h.port(), s_->setup.code.c_str());
    return true;
}

const StatusSource* NetHost::status(const StatusSource& inner, const Game& g) {
    s_->game = &g;
    wrapped_ = std::make_unique<ServeStatus>(inner, *s_);
    return wrapped_.get();
}

BattleEnd NetHost::play(Game& g, BattleStart start, const std::string& mapfile, InputSource& keys,
                        ComputerPlayers* players, BattleObserver* recording) {
    NetHostSession& s = *s_;
    net::StartData sd;
    std::string error;
    if (!completestart(start, mapfile, g.battle, error) || start.map.size() > net::MAPLIMIT) {
        std::fprintf(stderr, "zr: the battle cannot be sent to the joined machines: %s\n",
                     error.empty() ? "the map is too large" : error.c_str());
        return BattleEnd::Enter;
    }
    sd.battle = std::move(start);
    sd.first = s.nextfirst;
    const uint32_t rtt = s.joined() > 0 ? s.h.measure() : 0;
    s.delay = s.setup.delay ? s.setup.delay : net::delayfor(rtt);
    sd.delay = uint8_t(s.delay);
    for (int i = 0; i < 26; i++)
        for (int m = 1; m < net::MAXMACHINES; m++)
            if (s.h.present(m) && (s.h.owned(m) >> i & 1)) sd.owner[i] = uint8_t(m);
    tell(s.h.notices, s.last);
    s.last.turn();
    std::fprintf(stderr, "zr: battle with %d joined machine%s, round trip %u ms, delay %d frames\n",
                 s.joined(), s.joined() == 1 ? "" : "s", rtt, s.delay);
    s.h.start(sd);
    HostFrames frames(s, keys, players, sd.first, uint32_t(s.delay));
    TickPacer pacer;
    const BattleEnd end = BattleLoop{g.battle, g.vga, frames, pacer, recording}.run();
    // The next battle's frames begin beyond anything still on its way from this one.
    s.nextfirst = s.h.nextframe() + net::WINDOW;
    s.last.turn();
    if (frames.desync) {
        desynced_ = true;
        std::fprintf(stderr, "zr: desync: the battles differ first after frame %u\n",
                     s.h.desyncframe() - sd.first);
        s.last.said("desync: the session is over", net::nowms());
    }
    if (end == BattleEnd::Enter)
        s.h.endbattle();
    else
        close();
    return end;
}

void NetHost::close() {
    if (closed_) return;
    closed_ = true;
    // The joined machines tell a battle's frame only when one was under way.
    net::Host& h = s_->h;
    h.quit(net::EndHow::HostLeft, h.inbattle() ? h.nextframe() : net::NOBATTLE);
    h.endbattle();
}

// ---------------------------------------------------------------------------------------------

namespace {

// A joined machine's window: the battle's men and cursors as on the host, and the session.
class JoinStatus final : public StatusSource {
public:
    JoinStatus(const Game& g, const net::Joiner& j, const net::Headline& last, std::string where)
        : g_(g), j_(j), last_(last), where_(std::move(where)) {}
    StatusScreen screen = StatusScreen::None;
    bool joined = false;
    int delay = 0;
    void fill(Status& s) const override {
        fillstatus(g_.menu, g_.battle, screen, s);
        showtakeover(j_.takencolours(), s);
        s.joined = true;
        std::string note;
        if (!joined)
            note = "joining " + where_;
        else if (screen == StatusScreen::Battle)
            note = "machine " + std::to_string(j_.seat()) + ", round trip " +
                   std::to_string(j_.rttms()) + " ms, delay " + std::to_string(delay);
        else
            note = "machine " + std::to_string(j_.seat()) + " of " + where_ +
                   ": waiting for the host's battle, Escape leaves";
        if (const std::string news = last_.shown(net::nowms()); !news.empty()) note += "; " + news;
        setnote(s, note);
    }

private:
    const Game& g_;
    const net::Joiner& j_;
    const net::Headline& last_;
    std::string where_;
};

// A joined machine's frames: its keys for its own cursors go to the host `delay` frames ahead;
// the battle gets each frame as the host sends it. Its Escape leaves the session.
class JoinFrames final : public InputSource {
public:
    JoinFrames(net::Joiner& j, InputSource& keys, net::Headline& last, uint32_t first,
               uint32_t delay)
        : j_(j), keys_(keys), last_(last), first_(first), delay_(delay) {}

    FrameInputs next(const BattleState& b) override {
        if (k_ > 0) j_.stepped(first_ + k_ - 1, statehash(b));
        if (k_ == 0)
            for (uint32_t f = 0; f < delay_; f++) j_.local(first_ + f, FrameInputs{});
        FrameInputs mine = keys_.next(b);
        if (platform().closing() || mine.escape) return ending(true);
        mine.enter = false;  // the host alone brings everyone back to the set-up
        j_.local(first_ + k_ + delay_, mine);
        FrameInputs in;
        const uint32_t since = net::nowms();
        for (;;) {
            j_.pump(0);
            tell(j_.notices, last_);
            if (j_.ready(first_ + k_, in)) break;
            if (j_.over()) return ending(true);
            if (platform().closing()) return FrameInputs{};
            j_.pump(1);
            awaitwindow(since);
        }
        k_++;
        return in;
    }

private:
    net::Joiner& j_;
    InputSource& keys_;
    net::Headline& last_;
    uint32_t first_, delay_, k_ = 0;
};

constexpr int STATUSNOSESSION = 7;
constexpr uint32_t WAITINGMS = 10;  // between looks at the keys while waiting

void showdecor(Game& g) {
    setpalpic(g.vga, g.pal);
    showpage(g.vga, 3);
    platform().waitTick();
}

// The host's set-up screen, drawn by the menus' own code from what the host sent: its map
// decoded into `preview` (the battle keeps its own state), the menu state taken over, the screen
// drawn whole on page 2. False for a map this game does not take; the screen stays as it was.
bool showsetup(Game& g, BattleState& preview, const net::SetupView& v) {
    if (!chargetab(v.map.data(), v.map.size(), g.vga.page(0), g.pal, preview)) return false;
    MenuState& st = g.menu;
    decodesettings(v.settings, SETTINGSSIZE, st.set);
    st.caseencours = v.panel;
    st.curx = v.curx;
    st.cury = v.cury;
    st.peoplex = v.peoplex;
    st.keyx = v.keyx;
    for (int c = 0; c < 6; c++) st.computer.level[c] = ComputerLevel(v.levels[c]);
    st.noise = v.noise;
    st.band = v.band;
    Menus m{st, g.vga, g.pal, preview, g.keys};
    g.vga.setpage(2);
    g.vga.erasepage(2);
    redrawsetup(m);
    setpaltab(g.vga, g.pal);
    showpage(g.vga, 2);
    platform().waitTick();
    return true;
}

}  // namespace

int joingame(Game& g, const NetSetup& setup) {
    // The window as the options file wants it; the rest of the file is the host's business.
    std::vector<std::string> warnings;
    platform().setWindowOptions(readwindow(PortOptions::read(OPTIONSNAME, warnings)));
    initpal(g.pal);
    init320200(g.vga);
    for (int16_t i = 0; i < 4; ++i) g.vga.erasepage(i);
    g.vga.setpage(3);
    if (!loaddecor(g.vga.VIO_SEG(), g.pal)) reportnobackdrop();
    const std::string where = setup.address + ":" + std::to_string(setup.port);
    net::Joiner j;
    std::string why;
    net::Headline last;
    JoinStatus status(g, j, last, where);
    platform().setStatusSource(&status);
    showdecor(g);
    const net::Joiner::Result r = j.join(setup.address, setup.port, setup.code, setup.cursors, why);
    status.joined = r == net::Joiner::Joined;
    int result = 0;
    if (r != net::Joiner::Joined) {
        std::fprintf(stderr, "zr: %s\n", why.c_str());
        result = STATUSNOSESSION;
    } else {
        std::fprintf(stderr, "zr: joined %s as machine %d, steering cursors %s\n", where.c_str(),
                     j.seat(), letters(setup.cursors).c_str());
    }
    // The host's set-up screen as it was last sent and as it was last shown, and the battlefield
    // of its map's preview. A set-up screen this game cannot show is refused with one line.
    std::unique_ptr<BattleState> preview(new (std::nothrow) BattleState());
    net::SetupView view, shown;
    bool showing = false, refused = false;
    auto follow = [&] {
        if (preview && showsetup(g, *preview, view)) {
            shown = view;
            showing = true;
            refused = false;
        } else if (!refused) {
            refused = true;
            std::fprintf(stderr, "zr: the host's set-up screen cannot be shown here: %s\n",
                         preview ? "its map does not load" : "no memory for its map");
        }
    };
    runscanmode(g.keys);
    while (result == 0) {
        // Waiting for the host's battle, with its set-up screen; Escape or a closed window leaves.
        // The title says so and no more: the set-up screen's keys are the host's.
        status.screen = StatusScreen::None;
        net::StartData sd;
        bool have = false;
        while (!(have = j.takestart(sd))) {
            j.pump(0);
            tell(j.notices, last);
            if (j.takesetup(view)) follow();
            if (j.over() || platform().closing() || g.keys.iskey(SCANESCAPE)) break;
            j.pump(WAITINGMS);
            platform().idle();
        }
        if (!have) break;
        last.turn();
        std::string error;
        if (!buildbattle(sd.battle, g.battle, &g.pal, error)) {
            std::fprintf(stderr, "zr: the host's battle cannot be played here: %s\n",
                         error.c_str());
            result = STATUSNOSESSION;
            break;
        }
        decodesettings(sd.battle.settings, SETTINGSSIZE, g.menu.set);
        g.vga.erasepage(0);
        g.vga.erasepage(1);
        showpage(g.vga, 0);
        platform().waitTick();
        setpaltab(g.vga, g.pal);
        std::unique_ptr<ReplayWriter> recording;
        if (g.record.active()) recording = recordstart(g.record, sd.battle);
        status.screen = StatusScreen::Battle;
        status.delay = sd.delay;
        KeyboardSource keys(g.keys);
        JoinFrames frames(j, keys, last, sd.first, sd.delay);
        TickPacer pacer;
        const BattleEnd end = BattleLoop{g.battle, g.vga, frames, pacer, recording.get()}.run();
        if (recording) {
            recording->finish(end, g.battle);
            g.record.prune();
        }
        j.endbattle();
        last.turn();
        if (end != BattleEnd::Enter) break;
        if (!(showing && showsetup(g, *preview, shown))) showdecor(g);
    }
    // A session that the host did not end, and the player did not leave, failed.
    if (result == 0 && (j.lostsession() || j.how() == net::EndHow::Desync)) {
        result = STATUSNOSESSION;
    }
    if (!j.over()) j.leave();
    platform().setStatusSource(nullptr);
    leavescanmode(g.keys);
    OutVga();
    farewell();
    return result;
}

}  // namespace zr
