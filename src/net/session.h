// A network battle in lockstep over ENet. The host (seat 0) is the one voice of the battle: every
// machine sends it the inputs of the cursors it steers, `delay` frames ahead; once the host knows
// every machine's inputs for a frame it adds its own (and the computer's, for machines that left),
// sends the whole frame to everyone, and everyone steps it. Nobody steps a frame whose inputs are
// not all known: a late packet makes a machine wait, never guess. Every HASHBATCH frames each
// joined machine reports the hashes of the states it reached, and the host compares them with its
// own, so a battle that drifts stops at once with the first frame that differed.
//
// Frames are numbered from 0, the battle's first, on the wire as 32-bit counts. Inputs travel on
// INPUTCHANNEL twice: unsequenced, with the last few frames again in every message so that one
// lost datagram costs nothing, and reliable, so that ENet itself guarantees every frame arrives
// after a longer loss.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/message.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace zr::net {

constexpr uint32_t SILENCEMS = 5000;  // a machine not heard from this long is dropped
constexpr uint32_t WINDOW = 64;       // how far ahead of the battle a machine's inputs may be
constexpr uint32_t RING = 256;        // frames of inputs and hashes kept
constexpr int MINDELAY = 2, MAXDELAY = 12;
constexpr int AUTOMINDELAY = 3;         // the least delay chosen by the round trip
constexpr uint32_t KEEPALIVEMS = 1000;  // between battles, how often the host pings

// Milliseconds of a monotonic clock.
uint32_t nowms();

// The input delay for a measured round trip: the frames a round trip lasts, and two more for the
// way through each machine, within AUTOMINDELAY..MAXDELAY.
int delayfor(uint32_t rttms);

// Frames of inputs that arrive in any order, kept by frame number.
class InputRing {
public:
    void clear();
    bool has(uint32_t frame) const;
    const FrameInputs& at(uint32_t frame) const { return slots_[frame % RING].in; }
    void put(uint32_t frame, const FrameInputs& in);

private:
    struct Slot {
        uint32_t frame = UINT32_MAX;
        FrameInputs in;
    };
    Slot slots_[RING];
};

// What happened on the network since the caller last looked, one line each for stderr and the
// title.
struct Notices {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
};

// The notice a title shows: the last one, for NOTICEMS, and not beyond the battle (or the time
// between battles) it was said in, whose news it is.
constexpr uint32_t NOTICEMS = 10000;
class Headline {
public:
    void said(std::string line, uint32_t now) { line_ = std::move(line), at_ = now; }
    // A battle starts or ends.
    void turn() { line_.clear(); }
    std::string shown(uint32_t now) const { return now - at_ < NOTICEMS ? line_ : std::string(); }

private:
    std::string line_;
    uint32_t at_ = 0;
};

// Shared by both ends: the ENet host object and the sending of frame inputs.
class Endpoint {
public:
    Endpoint();
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    Notices notices;
    // The round trip ENet measures to the other end (the host: the slowest joined machine).
    uint32_t rttms() const;
    // Bytes sent and received since the start, ENet's headers included.
    uint64_t sentbytes() const;
    uint64_t receivedbytes() const;

protected:
    bool sendsession(ENetPeer* peer, const Message& m);
    // The inputs of frame `frame` (kept in `ring`, with those before it) to the peer, unsequenced
    // with up to MAXBATCH earlier frames, and reliable alone.
    void sendinputs(ENetPeer* peer, const InputRing& ring, uint32_t frame);
    // Adds up ENet's byte counters, which are 32 bits wide.
    void count();
    // The next event, waiting up to `waitms` for one; `reads` bounds the socket reads it may
    // spend, over the calls of one pump.
    bool service(ENetEvent& ev, uint32_t waitms, int& reads);
    // Lets queued messages go out and the other ends close, for up to `waitms`.
    void linger(uint32_t waitms);

    ENetHost* host_ = nullptr;
    uint64_t sentbefore_ = 0, receivedbefore_ = 0;
};

class Host : public Endpoint {
public:
    // Listens on `port` (0: any free port) for `seats` joined machines that give `code`; `allowed`
    // holds the cursors a joined machine may ask for. False with one line in `error`.
    bool open(uint16_t port, const std::string& code, int seats, uint32_t allowed,
              std::string& error);
    uint16_t port() const;

    // Serves the joining machines for up to `waitms`; true once every seat is taken.
    bool lobby(uint32_t waitms);
    int joined() const;
    // The cursors seat s steers (seat 0: every cursor no joined machine asked for).
    uint32_t owned(int seat) const;

    // Round trips to every joined machine, measured with a few pings; the slowest, in ms.
    uint32_t measure();

    // Sends the battle's start to every joined machine; its frames from s.first follow. The
    // frames of a session's battles never overlap: each starts WINDOW or more beyond the last
    // frame of the one before.
    void start(const StartData& s);
    // The battle is over (everyone saw the frame that ended it); machines may join until the
    // next start, and the seats of machines that left are free again.
    void endbattle();
    bool inbattle() const { return started_; }
    // A ping every KEEPALIVEMS, which keeps the joined machines from falling silent and measures
    // their round trips: called between battles; in a battle every pump() calls it.
    void keepalive();
    // Between battles: the host's set-up screen, to every joined machine when it changed since it
    // was last sent, and whole to a machine that has not had it; `map` (the chosen map's file) goes
    // only to the machines that do not have it yet.
    void setup(const SetupView& v, const std::vector<uint8_t>& map);
    // The frame after the last one sent.
    uint32_t nextframe() const { return next_; }
    // The last round trip measured to seat s (ms), and whether it is in the session.
    uint32_t seatrtt(int seat) const { return seat_[seat].rtt; }
    bool present(int seat) const { return seat_[seat].welcomed && !seat_[seat].left; }

    // The host's own inputs for `frame`, sent ahead of the battle.
    void local(uint32_t frame, const FrameInputs& in);
    // Whether every machine's inputs of `frame` are known; when they are, `out` holds them, with
    // the host's own and no bits for the cursors of machines that left.
    bool ready(uint32_t frame, FrameInputs& out) const;
    // The frame as everyone steps it (the computer's bits included) goes to every machine.
    void send(uint32_t frame, const FrameInputs& in);
    // The state after `frame` was stepped, for the comparison with the joined machines' reports.
    void stepped(uint32_t frame, uint64_t hash);

    // Handles what arrived, waiting up to `waitms` for something; drops silent machines.
    void pump(uint32_t waitms);

    // After the last frame: waits for every machine's last report, then tells everyone how the
    // battle ended. False on a desync.
    bool finish(uint32_t frames);
    // Ends the session now for everyone (the host leaves).
    void quit(EndHow how, uint32_t frame);

    // From `frame` on the computer steers `colours` (bit c: colour c), the colours of machines that
    // left: said here and to every machine.
    void computertakes(uint8_t colours, uint32_t frame);
    // The colours the computer took over in the battle under way (bit c: colour c).
    uint8_t takencolours() const { return takencolours_; }

    // Cursors of machines that left the battle under way; changes when one leaves.
    uint32_t droppedcursors() const { return droppedcursors_; }
    int drops() const { return drops_; }
    // Set once a joined machine's state differed from the host's: the first frame that did.
    bool desynced() const { return desync_; }
    uint32_t desyncframe() const { return desyncframe_; }

private:
    void sendall(const Message& m);  // to every machine still in the session
    struct Seat {
        ENetPeer* peer = nullptr;
        bool welcomed = false, left = false, done = false;
        bool hasview = false, hasmap = false;  // the set-up screen as last sent, and its map
        uint32_t cursors = 0;
        uint32_t heard = 0;      // nowms() of the last packet
        uint32_t waitframe = 0;  // the frame the battle waits for its inputs of, since when
        uint32_t waitsince = 0;
        uint32_t reported = 0;  // frames whose hashes it reported
        uint32_t rtt = 0;       // the last ping's round trip
        InputRing inputs;
    };
    void receive(ENetPeer* peer, const uint8_t* data, size_t size);
    void hello(ENetPeer* peer, const Message& m);
    void report(int seat, const Message& m);
    void drop(int seat, DropWhy why);
    int seatof(const ENetPeer* peer) const;

    std::string code_;
    int seats_ = 0;
    uint32_t allowed_ = 0;
    Seat seat_[MAXMACHINES];
    InputRing own_;
    InputRing sent_;  // the frames as everyone steps them
    uint64_t hashes_[RING] = {};
    uint32_t steppedframes_ = 0;  // frames the host has stepped
    uint32_t next_ = 0;           // the frame the host waits for
    uint32_t first_ = 0;          // the first frame of the battle under way
    uint32_t end_ = 0;            // the frame after its last (NOBATTLE: until the host ends it)
    uint32_t lastping_ = 0;
    uint32_t droppedcursors_ = 0;
    uint8_t takencolours_ = 0;
    int drops_ = 0;
    bool desync_ = false;
    uint32_t desyncframe_ = 0;
    std::vector<uint32_t> rtt_[MAXMACHINES];
    // Connected machines that have not said who they are yet, and since when.
    struct Stranger {
        ENetPeer* peer;
        uint32_t since;
    };
    std::vector<Stranger> strangers_;
    bool started_ = false;
    std::vector<uint8_t> view_, map_;  // the set-up screen last sent (without its map), its map
};

class Joiner : public Endpoint {
public:
    enum Result { Joined, Refused, Failed };
    // Connects to the host, gives the code and the cursors it wants; Refused or Failed with one
    // line in `error`.
    Result join(const std::string& address, uint16_t port, const std::string& code,
                uint32_t cursors, std::string& error);
    int seat() const { return seat_; }

    // Waits up to `waitms` for the battle's start; answers pings meanwhile. False on a timeout or
    // when the host went away.
    bool awaitstart(StartData& out, uint32_t waitms);
    // The next battle's start if it has come (pump() receives it), else false.
    bool takestart(StartData& out);

    // The host's set-up screen if a new one came since the last look (pump() receives it);
    // `out.map` always holds the map it shows.
    bool takesetup(SetupView& out);

    // This machine's inputs for `frame`: only its own cursors' bits go out.
    void local(uint32_t frame, const FrameInputs& in);
    bool ready(uint32_t frame, FrameInputs& out) const;
    void stepped(uint32_t frame, uint64_t hash);
    void pump(uint32_t waitms);
    // Sends the last report and waits for the host's end of the battle. False unless it ended as
    // finished.
    bool finish(uint32_t frames);
    // The battle this machine played is over (the host's Enter): what it is told now is of the
    // time between battles.
    void endbattle() { playing_ = false; }
    // Leaves the session (Escape, window closed).
    void leave();

    // The host is gone or ended the battle: no frame will come any more.
    bool over() const { return over_; }
    // Over without the host's word: it fell silent, closed the connection or sent what it
    // should not.
    bool lostsession() const { return lost_; }
    EndHow how() const { return how_; }
    uint32_t endframe() const { return endframe_; }
    // The colours the host said the computer took over in the battle under way (bit c: colour c).
    uint8_t takencolours() const { return takencolours_; }

private:
    void receive(const uint8_t* data, size_t size);
    void lost(const std::string& why);
    // A frame of the session counted from the battle's first, as players and recordings count.
    uint32_t battleframe(uint32_t f) const { return f >= first_ ? f - first_ : f; }

    ENetPeer* peer_ = nullptr;
    int seat_ = 0;
    uint32_t cursors_ = 0;
    uint32_t heard_ = 0;
    bool started_ = false;
    bool playing_ = false;    // a battle runs here (started_ stays: its late inputs are no fault)
    bool havestart_ = false;  // a start came that awaitstart or takestart has not taken yet
    StartData pending_;
    uint32_t first_ = 0;     // the first frame of the battle under way, or of the last one
    bool newsetup_ = false;  // a set-up screen came that takesetup has not taken yet
    SetupView setup_;
    InputRing own_, frames_;
    uint32_t stepped_ = 0;
    uint64_t hashes_[HASHBATCH] = {};
    uint32_t reportfrom_ = 0;
    bool over_ = false;
    bool lost_ = false;
    uint8_t takencolours_ = 0;
    EndHow how_ = EndHow::Finished;
    uint32_t endframe_ = 0;
};

}  // namespace zr::net
