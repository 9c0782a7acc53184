#include "net/session.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>

#include "net/takeover.h"
#include "platform/status.h"

namespace zr::net {

namespace {

constexpr int REDUNDANCY = 8;  // frames repeated in each unsequenced inputs message
constexpr uint32_t PINGSMS = 300, PINGEVERYMS = 25;
constexpr size_t WAITINGLIMIT = 2 * MESSAGELIMIT;
// Socket reads one pump may spend: more than the socket's queue holds of empty datagrams (about
// 300), so that one pump empties a queue that junk filled, and few enough that a flood does not
// hold the battle up for long.
constexpr int READSPERPUMP = 1024;
constexpr uint32_t PUMPOVERMS = 4;  // how long a pump may read on past its wait

// Bits 0 and 2 give "A,C"; no bits at all give "none".
std::string cursorletters(uint32_t cursors) {
    std::string s;
    for (int i = 0; i < 26; i++)
        if (cursors & (1u << i)) s += (s.empty() ? "" : ",") + std::string(1, char('A' + i));
    return s.empty() ? "none" : s;
}

const char* dropreason(DropWhy why) {
    switch (why) {
        case DropWhy::Silent:
            return "no packet for 5 s";
        case DropWhy::BadMessage:
            return "a message this version does not accept";
        case DropWhy::Left:
            return "it left";
        case DropWhy::NoInputs:
            return "no inputs for 5 s";
    }
    return "";
}

// The same words on the host and on every joined machine; `frame` counts from the battle's first.
std::string droppedline(int seat, uint32_t cursors, uint32_t frame, DropWhy why) {
    return "machine " + std::to_string(seat) + " (cursors " + cursorletters(cursors) +
           ") dropped " +
           (frame == NOBATTLE ? std::string("between battles")
                              : "at frame " + std::to_string(frame)) +
           ": " + dropreason(why);
}

// "red, blue"
std::string colournames(uint8_t colours) {
    std::string s;
    for (int c = 0; c < 6; c++)
        if (colours >> c & 1) s += (s.empty() ? "" : ", ") + std::string(colourname(c));
    return s;
}

std::string takeover(uint8_t colours, uint32_t frame) {
    return "the computer (" + std::string(levelname(TAKEOVERLEVEL)) + ") steers " +
           colournames(colours) + " from frame " + std::to_string(frame);
}

const char* refusereason(RefuseWhy why) {
    switch (why) {
        case RefuseWhy::Code:
            return "wrong join code";
        case RefuseWhy::Version:
            return "another protocol version";
        case RefuseWhy::Full:
            return "every seat is taken";
        case RefuseWhy::Cursors:
            return "those cursors are not free";
        case RefuseWhy::Busy:
            return "a battle is under way";
    }
    return "refused";
}

}  // namespace

// The 32 bits wrap after about 49 days. Times are therefore compared by their difference, as in
// int32_t(until - now) > 0, and not with each other directly.
uint32_t nowms() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int delayfor(uint32_t rttms) {
    // One refresh tick is 14.27 ms; a machine's inputs for frame F must reach the host and come
    // back in everyone's frame F before F is due. Joined machines keep up to two ticks behind the
    // host, so their inputs for F come when the host is that far on: with less than three frames
    // the host waits for them at nearly every frame, however short the round trip.
    const int frames = int((rttms * 1000 + 14267) / 14268) + 2;
    return std::clamp(frames, AUTOMINDELAY, MAXDELAY);
}

// UINT32_MAX marks an empty slot, so it cannot serve as a frame number.
void InputRing::clear() {
    for (Slot& s : slots_) s.frame = UINT32_MAX;
}

// Frames RING apart share a slot; the number stored beside the inputs tells which of them is
// there. Ask this before at(), whose slot may hold another frame.
bool InputRing::has(uint32_t frame) const { return slots_[frame % RING].frame == frame; }

// Overwrites whatever frame had the slot, so callers keep the frames they put within a window of
// the current one.
void InputRing::put(uint32_t frame, const FrameInputs& in) { slots_[frame % RING] = {frame, in}; }

// ---------------------------------------------------------------------------------------------

Endpoint::Endpoint() { enet_initialize(); }

Endpoint::~Endpoint() {
    if (host_ != nullptr) enet_host_destroy(host_);
}

// ENet's own totals are 32-bit and would wrap in a long session. They are moved into the wider
// sums here and set to zero, so nothing is counted twice.
void Endpoint::count() {
    if (host_ == nullptr) return;
    sentbefore_ += host_->totalSentData;
    receivedbefore_ += host_->totalReceivedData;
    host_->totalSentData = host_->totalReceivedData = 0;
}

uint64_t Endpoint::sentbytes() const { return sentbefore_ + (host_ ? host_->totalSentData : 0); }

uint64_t Endpoint::receivedbytes() const {
    return receivedbefore_ + (host_ ? host_->totalReceivedData : 0);
}

uint32_t Endpoint::rttms() const {
    uint32_t worst = 0;
    if (host_ == nullptr) return 0;
    for (size_t i = 0; i < host_->peerCount; i++) {
        const ENetPeer& p = host_->peers[i];
        // The data pointer is set once a machine is welcomed, or on a joined machine once it is
        // connected, so strangers do not count.
        if (p.state == ENET_PEER_STATE_CONNECTED && p.data != nullptr)
            worst = std::max(worst, p.roundTripTime);
    }
    return worst;
}

// True means that ENet has queued the message, not that it arrived. A message that encode()
// rejects gives no bytes and is not sent.
bool Endpoint::sendsession(ENetPeer* peer, const Message& m) {
    const std::vector<uint8_t> bytes = encode(m);
    if (bytes.empty() || peer == nullptr) return false;
    // ENet copies the bytes into the packet, so the local vector may go.
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    return p != nullptr && enet_peer_send(peer, SESSIONCHANNEL, p) == 0;
}

// Sends each frame in two ways, so the receiver gets most frames several times; both receive()
// methods keep the first copy and ignore the rest.
void Endpoint::sendinputs(ENetPeer* peer, const InputRing& ring, uint32_t frame) {
    uint8_t buffer[INPUTSLIMIT];
    FrameInputs frames[MAXBATCH];
    // The frame itself, reliable: ENet brings it whatever the losses.
    size_t size = encodeinputs(frame, &ring.at(frame), 1, buffer);
    if (ENetPacket* p = enet_packet_create(buffer, size, ENET_PACKET_FLAG_RELIABLE))
        enet_peer_send(peer, INPUTCHANNEL, p);
    // The frame again with those before it, at once and in any order: a lost datagram is made
    // good by the next one instead of a retransmission a round trip later.
    uint32_t first = frame;
    while (first > 0 && frame - first + 1 < REDUNDANCY && ring.has(first - 1)) first--;
    // For frame 100 with a full ring, `first` has gone back to 93 and n is 8. The walk back stops
    // earlier at a frame the ring lacks, as at the battle's start, where the ring was cleared.
    const int n = int(frame - first + 1);
    // Copied out because the slots hold frame numbers between the inputs and wrap around at RING,
    // so they are no plain array to encode from.
    for (int i = 0; i < n; i++) frames[i] = ring.at(first + uint32_t(i));
    size = encodeinputs(first, frames, n, buffer);
    if (ENetPacket* p = enet_packet_create(buffer, size, ENET_PACKET_FLAG_UNSEQUENCED))
        enet_peer_send(peer, INPUTCHANNEL, p);
}

bool Endpoint::service(ENetEvent& ev, uint32_t waitms, int& reads) {
    // ENet's service reads one datagram it cannot take (an empty one reads as "nothing came", one
    // beyond its buffer as an error) and stops there, leaving the rest in the socket: it goes on
    // while the socket holds more, so that junk never keeps the session's packets waiting.
    const uint32_t until = nowms() + waitms;
    for (; reads > 0; reads--) {
        const int32_t left = std::max(int32_t(until - nowms()), 0);
        if (enet_host_service(host_, &ev, uint32_t(left)) > 0) {
            reads--;
            return true;
        }
        if (left > 0) continue;  // the wait goes on whatever ended it early
        // Past the wait, a flood is read for a few milliseconds at most: the frame must go on, and
        // what is left waits for the next pump.
        if (int32_t(nowms() - until) > int32_t(PUMPOVERMS)) return false;
        enet_uint32 readable = ENET_SOCKET_WAIT_RECEIVE;
        if (enet_socket_wait(host_->socket, &readable, 0) != 0 ||
            !(readable & ENET_SOCKET_WAIT_RECEIVE))
            return false;
    }
    return false;
}

// Keeps ENet running until its peers are disconnected or the time is up. Without it, messages and
// disconnections queued just before the end might not get out. Whatever still arrives is thrown
// away.
void Endpoint::linger(uint32_t waitms) {
    if (host_ == nullptr) return;
    enet_host_flush(host_);
    const uint32_t until = nowms() + waitms;
    ENetEvent ev;
    for (;;) {
        bool anyone = false;
        for (size_t i = 0; i < host_->peerCount; i++)
            anyone = anyone || host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
        // Read once for both uses: a second reading could pass `until` and make the wait wrap to a
        // huge number.
        const uint32_t now = nowms();
        if (!anyone || int32_t(until - now) <= 0) break;
        if (enet_host_service(host_, &ev, until - now) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(ev.packet);
    }
    count();
}

// ---------------------------------------------------------------------------------------------

bool Host::open(uint16_t port, const std::string& code, int seats, uint32_t allowed,
                std::string& error) {
    if (!validcode(code)) {
        error = "a join code is 4 to 16 letters A-Z and digits";
        return false;
    }
    // Seat 0 is the host itself, so the joined machines have 1..MAXMACHINES - 1.
    if (seats < 1 || seats >= MAXMACHINES) {
        error = "a session has 1 to 5 joined machines";
        return false;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Room for a few machines beyond the seats, so that they can be told why they are refused.
    host_ = enet_host_create(&address, size_t(seats) + 4, CHANNELS, 0, 0);
    if (host_ == nullptr) {
        error = "cannot listen on UDP port " + std::to_string(port);
        return false;
    }
    // Both limits are far below ENet's defaults, so that a peer cannot make this machine hold more
    // than the session's messages need.
    host_->maximumPacketSize = MESSAGELIMIT;
    host_->maximumWaitingData = WAITINGLIMIT;
    // One address may be several machines behind one router, or the tests on loopback.
    code_ = code;
    seats_ = seats;
    allowed_ = allowed;
    return true;
}

uint16_t Host::port() const { return host_ ? host_->address.port : 0; }

// A machine that left during a battle still counts until endbattle() frees its seat.
int Host::joined() const {
    int n = 0;
    for (int s = 1; s <= seats_; s++) n += seat_[s].welcomed ? 1 : 0;
    return n;
}

// The host steers whatever is allowed and not taken: with A to D allowed and B at seat 1, it has
// A, C and D. The cursors of a machine dropped in a battle stay with its seat until endbattle(),
// so they do not pass to the host halfway.
uint32_t Host::owned(int seat) const {
    if (seat != 0) return seat_[seat].cursors;
    uint32_t theirs = 0;
    for (int s = 1; s <= seats_; s++) theirs |= seat_[s].cursors;
    return allowed_ & ~theirs;
}

// Returns 0 for a peer without a seat, since seat 0 has no peer. A null peer must not match, as
// empty seats hold null as well.
int Host::seatof(const ENetPeer* peer) const {
    for (int s = 1; s <= seats_; s++)
        if (seat_[s].peer == peer && peer != nullptr) return s;
    return 0;
}

// To be called again and again until it returns true, when the seats are full.
bool Host::lobby(uint32_t waitms) {
    pump(waitms);
    return joined() == seats_;
}

// Gives a stranger the lowest free seat, or refuses it with the first reason that applies.
void Host::hello(ENetPeer* peer, const Message& m) {
    RefuseWhy why = RefuseWhy::Code;
    bool ok = false;
    uint32_t taken = 0;
    for (int s = 1; s <= seats_; s++) taken |= seat_[s].cursors;
    int free = 0;
    // Runs downwards so that the lowest free seat is the last one stored: with seat 1 taken and 2
    // and 3 free, `free` ends as 2. It stays 0 when there is none.
    for (int s = seats_; s >= 1; s--)
        if (!seat_[s].welcomed) free = s;
    // The order decides which reason is told. The code comes before the session's state, so only a
    // machine that knows it hears Busy, Full or Cursors.
    if (m.protocol != PROTOCOL)
        why = RefuseWhy::Version;
    else if (m.code != code_)
        why = RefuseWhy::Code;
    else if (started_)
        why = RefuseWhy::Busy;
    else if (free == 0)
        why = RefuseWhy::Full;
    else if ((m.cursors & ~allowed_) || (m.cursors & taken))
        why = RefuseWhy::Cursors;
    else
        ok = true;
    // Done for a refused machine too: as a stranger, pump() could cut it off before the refusal
    // has reached it.
    std::erase_if(strangers_, [peer](const Stranger& s) { return s.peer == peer; });
    if (!ok) {
        Message refuse;
        refuse.kind = Kind::Refuse;
        refuse.why = uint8_t(why);
        sendsession(peer, refuse);
        // Disconnects only after the queued refusal has gone out; disconnecting now would lose it.
        enet_peer_disconnect_later(peer, 0);
        notices.add(std::string("a machine was refused: ") + refusereason(why));
        return;
    }
    Seat& s = seat_[free];
    // Clears what an earlier machine left in the seat: inputs, report position, and whether it has
    // the set-up screen and map.
    s = Seat{};
    s.peer = peer;
    s.welcomed = true;
    s.cursors = m.cursors;
    // Silence is measured from here until the first message comes.
    s.heard = nowms();
    peer->data = &seat_[free];
    // A silent machine is ours to drop, after SILENCEMS, rather than ENet's after its own limits.
    enet_peer_timeout(peer, 0, SILENCEMS * 2, SILENCEMS * 2);
    Message welcome;
    welcome.kind = Kind::Welcome;
    welcome.seat = uint8_t(free);
    sendsession(peer, welcome);
    notices.add("machine " + std::to_string(free) + " joined, steering cursors " +
                cursorletters(m.cursors));
}

void Host::drop(int seat, DropWhy why) {
    Seat& s = seat_[seat];
    if (s.left || !s.welcomed) return;
    s.left = true;
    if (s.peer != nullptr) {
        s.peer->data = nullptr;
        enet_peer_disconnect_now(s.peer, 0);
        s.peer = nullptr;
    }
    droppedcursors_ |= s.cursors;
    drops_++;
    notices.add(droppedline(seat, s.cursors, started_ ? next_ - first_ : NOBATTLE, why));
    Message m;
    m.kind = Kind::Dropped;
    m.seat = uint8_t(seat);
    m.why = uint8_t(why);
    m.frame = started_ ? next_ : NOBATTLE;
    m.cursors = s.cursors;
    sendall(m);
    // Between battles the seat and its cursors are free at once for another machine (or the
    // same one back); in a battle, once it is over.
    if (!started_) s = Seat{};
}

void Host::sendall(const Message& m) {
    for (int o = 1; o <= seats_; o++)
        if (present(o)) sendsession(seat_[o].peer, m);
}

void Host::computertakes(uint8_t colours, uint32_t frame) {
    Message m;
    m.kind = Kind::Takeover;
    m.colours = colours;
    m.frame = frame;
    sendall(m);
    takencolours_ = uint8_t(takencolours_ | colours);
    notices.add(takeover(colours, frame - first_));
}

void Host::report(int seat, const Message& m) {
    Seat& s = seat_[seat];
    // The last report of an earlier battle may come after this one began.
    if (m.frame + m.count <= first_ && s.reported <= first_) return;
    if (s.reported < first_) s.reported = first_;
    // Reports come in order, of frames the host has stepped and still keeps.
    if (m.frame != s.reported || m.frame + m.count > steppedframes_ ||
        steppedframes_ - m.frame > RING) {
        drop(seat, DropWhy::BadMessage);
        return;
    }
    for (int i = 0; i < m.count && !desync_; i++) {
        const uint32_t f = m.frame + uint32_t(i);
        if (hashes_[f % RING] != m.hashes[i]) {
            desync_ = true;
            desyncframe_ = f;
            notices.add("desync: machine " + std::to_string(seat) +
                        " differs from the host first after frame " + std::to_string(f - first_));
            quit(EndHow::Desync, f);
        }
    }
    s.reported = m.frame + m.count;
}

void Host::receive(ENetPeer* peer, const uint8_t* data, size_t size) {
    Message m;
    const int seat = seatof(peer);
    const bool ok = parse(data, size, m);
    // A peer without a seat may say only one thing, a Hello. Anything else ends its connection
    // without an answer.
    if (seat == 0) {
        if (ok && m.kind == Kind::Hello)
            hello(peer, m);
        else {
            std::erase_if(strangers_, [peer](const Stranger& s) { return s.peer == peer; });
            enet_peer_disconnect_now(peer, 0);
        }
        return;
    }
    Seat& s = seat_[seat];
    // Any message shows that the machine is alive, so this comes before its content is judged.
    s.heard = nowms();
    if (!ok) {
        drop(seat, DropWhy::BadMessage);
        return;
    }
    switch (m.kind) {
        case Kind::Inputs:
            for (int i = 0; i < m.count; i++) {
                const uint32_t f = m.frame + uint32_t(i);
                const FrameInputs& in = m.inputs[i];
                // Enter and Escape are the host's alone; ready() takes them from its own inputs.
                bool foreign = in.enter || in.escape;
                for (int c = 0; c < 26; c++)
                    foreign = foreign || (in.dirs[c] && !(s.cursors >> c & 1));
                // Inputs for cursors not its own, or for frames far beyond the battle, come
                // from a machine that does not play by the rules.
                if (foreign || f >= next_ + WINDOW) {
                    drop(seat, DropWhy::BadMessage);
                    return;
                }
                // Frames before next_ have already been merged and sent, and a frame already held
                // keeps its first inputs, so a repeated or late copy changes nothing. WINDOW must
                // not exceed RING, or a put() could overwrite a frame still waiting.
                if (f >= next_ && !s.inputs.has(f)) s.inputs.put(f, in);
            }
            break;
        case Kind::Hashes:
            report(seat, m);
            break;
        case Kind::Done:
            // Done carries the session's number just after the last frame, which must be where the
            // host's own battle stands.
            if (m.frame != steppedframes_) {
                drop(seat, DropWhy::BadMessage);
                return;
            }
            s.done = true;
            break;
        case Kind::Pong: {
            // The stamp comes back over the network, so a result of a minute or more is taken as
            // nonsense and ignored.
            const uint32_t took = nowms() - m.stamp;
            if (took < 60000 && rtt_[seat].size() < 1000) rtt_[seat].push_back(took);
            if (took < 60000) s.rtt = took;
            break;
        }
        default:
            drop(seat, DropWhy::BadMessage);
    }
}

void Host::pump(uint32_t waitms) {
    ENetEvent ev;
    int reads = READSPERPUMP;
    bool got = service(ev, waitms, reads);
    while (got) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                ev.peer->data = nullptr;
                strangers_.push_back({ev.peer, nowms()});
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                const int seat = seatof(ev.peer);
                if (seat != 0) {
                    seat_[seat].peer = nullptr;  // already gone: nothing to disconnect
                    drop(seat, DropWhy::Left);
                }
                std::erase_if(strangers_, [&ev](const Stranger& s) { return s.peer == ev.peer; });
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                receive(ev.peer, ev.packet->data, ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                break;
            default:
                break;
        }
        got = service(ev, 0, reads);
    }
    const uint32_t now = nowms();
    // Pongs keep a machine in the session, but a battle waiting for its inputs waits as long
    // only: one that answers and does not play stops it for everyone.
    const bool waiting = started_ && next_ != end_;
    for (int s = 1; s <= seats_; s++) {
        Seat& t = seat_[s];
        if (!t.welcomed || t.left) continue;
        // Counted from when the battle came to need them, not from its last inputs: a machine
        // that waited for another's does not pay for that wait.
        const bool wanted = waiting && !t.inputs.has(next_);
        if (wanted && t.waitframe != next_) {
            t.waitframe = next_;
            t.waitsince = now;
        }
        // Answering without playing is told from silence by the answers: a machine not heard
        // from since early in the wait has fallen silent, and goes for that when its silence
        // is long enough.
        const bool answered = int32_t(t.heard - t.waitsince) > int32_t(SILENCEMS / 2);
        if (now - t.heard > SILENCEMS)
            drop(s, DropWhy::Silent);
        else if (wanted && now - t.waitsince > SILENCEMS && answered)
            drop(s, DropWhy::NoInputs);
    }
    // A battle waiting for one silent machine sends nothing to the others; without a ping they
    // would fall silent too, and give up on the host just as it drops the silent one.
    if (started_) keepalive();
    for (size_t i = 0; i < strangers_.size();) {
        if (now - strangers_[i].since > SILENCEMS) {
            enet_peer_disconnect_now(strangers_[i].peer, 0);
            strangers_.erase(strangers_.begin() + long(i));
        } else {
            i++;
        }
    }
    count();
}

// Pings the joined machines for PINGSMS and returns a round trip in milliseconds, or 0 if nobody
// answered. The answers are collected by receive() during pump().
uint32_t Host::measure() {
    for (auto& r : rtt_) r.clear();
    const uint32_t until = nowms() + PINGSMS;
    uint32_t nextping = nowms();
    while (int32_t(until - nowms()) > 0) {
        if (int32_t(nowms() - nextping) >= 0) {
            Message ping;
            ping.kind = Kind::Ping;
            ping.stamp = nowms();
            sendall(ping);
            enet_host_flush(host_);
            // Steps from the planned time and not from now, so a slow pump() does not thin out the
            // pings.
            nextping += PINGEVERYMS;
        }
        pump(5);
    }
    // Each machine's median, then the slowest machine's.
    uint32_t worst = 0;
    for (auto& r : rtt_) {
        if (r.empty()) continue;
        std::sort(r.begin(), r.end());
        // For 20, 21, 22 and 90 ms this takes index 2, 22 ms; a single late answer does not raise
        // the result.
        worst = std::max(worst, r[r.size() / 2]);
    }
    return worst;
}

void Host::start(const StartData& s) {
    started_ = true;
    // A battle of the session starts afresh at its own frame numbers; what is still on its way
    // from an earlier one is of frames before them, and ignored.
    first_ = next_ = steppedframes_ = s.first;
    end_ = s.frames ? s.first + s.frames : NOBATTLE;
    droppedcursors_ = 0;
    takencolours_ = 0;
    own_.clear();
    sent_.clear();
    for (Seat& t : seat_) {
        t.inputs.clear();
        t.done = false;
        t.waitframe = NOBATTLE;
    }
    Message m;
    m.kind = Kind::Start;
    m.start = s;
    sendall(m);
    enet_host_flush(host_);
}

// Frees the seats, and with them the cursors, of machines that left during the battle. Those still
// here keep theirs for the next one.
void Host::endbattle() {
    started_ = false;
    for (int s = 1; s <= seats_; s++)
        if (seat_[s].left) seat_[s] = Seat{};
}

// May be called for every picture of the screen: a machine is sent something only when the view or
// the map changed, or when it lacks one of them. The map goes along only to those that need it.
void Host::setup(const SetupView& v, const std::vector<uint8_t>& map) {
    // An empty map means "the one you have" in the message, so it cannot be sent as a map itself.
    if (started_ || map.empty()) return;
    Message m;
    m.kind = Kind::Setup;
    m.setup = v;
    m.setup.map.clear();
    // The bytes without the map serve as the view's fingerprint, compared with the last ones.
    // Empty bytes mean that a field is out of range.
    std::vector<uint8_t> bare = encode(m);
    if (bare.empty() || map.size() > MAPLIMIT) return;
    const bool newview = bare != view_, newmap = map != map_;
    if (newmap) map_ = map;
    view_ = std::move(bare);
    bool sent = false;
    for (int s = 1; s <= seats_; s++) {
        Seat& seat = seat_[s];
        if (!seat.welcomed || seat.left) continue;
        // If only a highlight moved, machines that have the map get the view alone, while one that
        // has just joined gets both.
        const bool withmap = newmap || !seat.hasmap;
        if (!withmap && !newview && seat.hasview) continue;
        if (withmap)
            m.setup.map = map_;
        else
            m.setup.map.clear();
        if (!sendsession(seat.peer, m)) {
            seat.hasview = seat.hasmap = false;  // whole again next time
            continue;
        }
        seat.hasview = true;
        seat.hasmap = true;
        sent = true;
    }
    if (sent) enet_host_flush(host_);
}

// The ping renews the joined machine's time of hearing the host, and its Pong renews the host's
// time of hearing it.
void Host::keepalive() {
    const uint32_t now = nowms();
    if (int32_t(now - lastping_) < int32_t(KEEPALIVEMS)) return;
    lastping_ = now;
    Message ping;
    ping.kind = Kind::Ping;
    ping.stamp = now;
    sendall(ping);
    enet_host_flush(host_);
}

void Host::local(uint32_t frame, const FrameInputs& in) { own_.put(frame, in); }

// Merges one frame, once the host and each machine still present have given inputs for it; until
// then it returns false and the battle waits. Machines that left are not waited for, and their
// cursors get no direction.
bool Host::ready(uint32_t frame, FrameInputs& out) const {
    if (!own_.has(frame)) return false;
    for (int s = 1; s <= seats_; s++)
        if (seat_[s].welcomed && !seat_[s].left && !seat_[s].inputs.has(frame)) return false;
    const FrameInputs& own = own_.at(frame);
    const uint32_t mine = owned(0);
    out = own;
    // Clears cursors that are not the host's. Each cursor then has one source at most, so the OR
    // below cannot mix two machines' directions.
    for (int c = 0; c < 26; c++)
        if (!(mine >> c & 1)) out.dirs[c] = 0;
    for (int s = 1; s <= seats_; s++) {
        if (!seat_[s].welcomed || seat_[s].left) continue;
        const FrameInputs& theirs = seat_[s].inputs.at(frame);
        for (int c = 0; c < 26; c++) out.dirs[c] |= theirs.dirs[c];
    }
    return true;
}

void Host::send(uint32_t frame, const FrameInputs& in) {
    sent_.put(frame, in);
    // From now on inputs that arrive for this frame are ignored, and the window of accepted frames
    // moves on by one.
    next_ = frame + 1;
    for (int s = 1; s <= seats_; s++)
        if (seat_[s].welcomed && !seat_[s].left) sendinputs(seat_[s].peer, sent_, frame);
    enet_host_flush(host_);
}

// Call this for a sent frame before the next pump(): a joined machine's hash for a frame the host
// has not stepped gets that machine dropped.
void Host::stepped(uint32_t frame, uint64_t hash) {
    hashes_[frame % RING] = hash;
    steppedframes_ = frame + 1;
}

bool Host::finish(uint32_t frames) {
    // A machine's last hashes and its Done are waited for as long as its inputs would be: one
    // that answers pings and never ends would keep every machine at the end for ever.
    const uint32_t since = nowms();
    for (;;) {
        bool waiting = false;
        const bool overdue = nowms() - since > SILENCEMS;
        for (int s = 1; s <= seats_; s++) {
            const Seat& t = seat_[s];
            if (!t.welcomed || t.left || (t.done && t.reported == frames)) continue;
            if (overdue)
                drop(s, DropWhy::NoInputs);
            else
                waiting = true;
        }
        if (!waiting || desync_) break;
        pump(10);
    }
    if (!desync_) quit(EndHow::Finished, frames);
    return !desync_;
}

void Host::quit(EndHow how, uint32_t frame) {
    Message m;
    m.kind = Kind::End;
    m.why = uint8_t(how);
    m.frame = frame;
    for (int s = 1; s <= seats_; s++) {
        Seat& t = seat_[s];
        if (!t.welcomed || t.left) continue;
        sendsession(t.peer, m);
        // Disconnects after End has gone out, and linger() below gives that up to two seconds.
        enet_peer_disconnect_later(t.peer, 0);
        t.peer->data = nullptr;
        t.left = true;  // gone from the session, not dropped from a battle
    }
    linger(2000);
}

// ---------------------------------------------------------------------------------------------

Joiner::Result Joiner::join(const std::string& address, uint16_t port, const std::string& code,
                            uint32_t cursors, std::string& error) {
    // No address, so the system picks a port, and room for one peer, the host.
    host_ = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
    if (host_ == nullptr) {
        error = "cannot open a UDP socket";
        return Failed;
    }
    host_->maximumPacketSize = MESSAGELIMIT;
    host_->maximumWaitingData = WAITINGLIMIT;
    ENetAddress a;
    if (enet_address_set_host(&a, address.c_str()) != 0) {
        error = "unknown host '" + address + "'";
        return Failed;
    }
    a.port = port;
    // Only starts connecting; the loop below waits for ENet's connect event.
    peer_ = enet_host_connect(host_, &a, CHANNELS, 0);
    if (peer_ == nullptr) {
        error = "cannot connect to " + address;
        return Failed;
    }
    const std::string where = address + ":" + std::to_string(port);
    ENetEvent ev;
    const uint32_t until = nowms() + SILENCEMS;
    bool connected = false;
    while (!connected && int32_t(until - nowms()) > 0) {
        if (enet_host_service(host_, &ev, 50) <= 0) continue;
        if (ev.type == ENET_EVENT_TYPE_CONNECT && ev.peer == peer_) connected = true;
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
    if (!connected) {
        error = "no answer from " + where;
        return Failed;
    }
    peer_->data = this;
    enet_peer_timeout(peer_, 0, SILENCEMS * 2, SILENCEMS * 2);
    Message hello;
    hello.kind = Kind::Hello;
    hello.protocol = PROTOCOL;
    hello.code = code;
    hello.cursors = cursors;
    if (!validcode(code) || !sendsession(peer_, hello)) {
        error = "a join code is 4 to 16 letters A-Z and digits";
        return Failed;
    }
    enet_host_flush(host_);
    // Counts from the end of the first wait, so time left over from connecting is added to the
    // time for the answer.
    while (int32_t(until + SILENCEMS - nowms()) > 0) {
        if (enet_host_service(host_, &ev, 50) <= 0) continue;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        Message m;
        const bool ok = parse(ev.packet->data, ev.packet->dataLength, m);
        enet_packet_destroy(ev.packet);
        if (ok && m.kind == Kind::Welcome) {
            seat_ = m.seat;
            // Kept from the request, as Welcome brings only the seat; local() filters the inputs
            // by it.
            cursors_ = cursors;
            heard_ = nowms();
            return Joined;
        }
        if (ok && m.kind == Kind::Refuse) {
            error = std::string("refused by ") + where + ": " + refusereason(RefuseWhy(m.why));
            enet_peer_disconnect_now(peer_, 0);
            return Refused;
        }
        // Any other first message means that this is no host to talk to, so the wait ends at once.
        break;
    }
    error = "no welcome from " + where;
    return Failed;
}

void Joiner::lost(const std::string& why) {
    if (over_) return;
    over_ = true;
    lost_ = true;
    how_ = EndHow::HostLeft;
    endframe_ = stepped_;
    notices.add(why + (playing_ ? " at frame " + std::to_string(battleframe(stepped_))
                                : std::string(" between battles")));
    if (peer_ != nullptr) enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
}

// With waitms 0 it does not touch the network, and only hands out a start that has already come.
bool Joiner::awaitstart(StartData& out, uint32_t waitms) {
    const uint32_t until = nowms() + waitms;
    while (!havestart_ && !over_ && int32_t(until - nowms()) > 0) pump(20);
    return takestart(out);
}

bool Joiner::takesetup(SetupView& out) {
    if (!newsetup_) return false;
    // Copied, not moved: the map must stay here for later set-up messages that come without one.
    out = setup_;
    newsetup_ = false;
    return true;
}

bool Joiner::takestart(StartData& out) {
    if (!havestart_ || over_) return false;
    out = std::move(pending_);
    havestart_ = false;
    started_ = playing_ = true;
    first_ = stepped_ = reportfrom_ = out.first;
    takencolours_ = 0;
    own_.clear();
    frames_.clear();
    return true;
}

void Joiner::receive(const uint8_t* data, size_t size) {
    Message m;
    if (!parse(data, size, m)) {
        lost("a message from the host this version does not accept");
        return;
    }
    switch (m.kind) {
        case Kind::Ping: {
            Message pong;
            pong.kind = Kind::Pong;
            pong.stamp = m.stamp;
            sendsession(peer_, pong);
            enet_host_flush(host_);
            break;
        }
        case Kind::Start:
            // The next battle's start may come while this machine still plays the frames before
            // the host's Enter; it waits for awaitstart.
            if (havestart_ || (started_ && m.start.first < stepped_ + WINDOW))
                return lost("a start the host should not send");
            pending_ = std::move(m.start);
            havestart_ = true;
            break;
        case Kind::Inputs:
            if (!started_) return lost("inputs before the start");
            for (int i = 0; i < m.count; i++) {
                const uint32_t f = m.frame + uint32_t(i);
                if (f >= stepped_ + WINDOW) return lost("the host sent frames far ahead");
                if (f >= stepped_ && !frames_.has(f)) frames_.put(f, m.inputs[i]);
            }
            break;
        case Kind::Setup:
            // The map comes once; a set-up screen without one shows the map last sent.
            if (m.setup.map.empty()) {
                if (setup_.map.empty()) return lost("a set-up screen without its map");
                m.setup.map = std::move(setup_.map);
            }
            setup_ = std::move(m.setup);
            newsetup_ = true;
            break;
        case Kind::Dropped:
            notices.add(droppedline(m.seat, m.cursors,
                                    m.frame == NOBATTLE ? NOBATTLE : battleframe(m.frame),
                                    DropWhy(m.why)));
            break;
        case Kind::Takeover:
            // Of this battle only: a late word from an earlier one says nothing of its colours.
            if (started_ && m.frame >= first_) takencolours_ = uint8_t(takencolours_ | m.colours);
            notices.add(takeover(m.colours, battleframe(m.frame)));
            break;
        case Kind::End:
            over_ = true;
            how_ = EndHow(m.why);
            endframe_ = m.frame;
            if (how_ == EndHow::Desync)
                notices.add("desync: the battle differs from the host's first after frame " +
                            std::to_string(battleframe(m.frame)));
            else if (how_ == EndHow::HostLeft && m.frame == NOBATTLE)
                notices.add("the host ended the session between battles");
            else if (how_ == EndHow::HostLeft)
                notices.add("the host ended the session at frame " +
                            std::to_string(battleframe(m.frame)));
            break;
        default:
            lost("a message the host does not send");
    }
}

void Joiner::pump(uint32_t waitms) {
    if (peer_ == nullptr) return;
    ENetEvent ev;
    int reads = READSPERPUMP;
    bool got = service(ev, waitms, reads);
    while (got) {
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            if (ev.peer == peer_ && !over_) {
                heard_ = nowms();
                receive(ev.packet->data, ev.packet->dataLength);
            }
            enet_packet_destroy(ev.packet);
        } else if (ev.type == ENET_EVENT_TYPE_CONNECT && ev.peer != peer_) {
            enet_peer_disconnect_now(ev.peer, 0);  // nobody connects to a joined machine
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT && ev.peer == peer_) {
            peer_ = nullptr;
            if (!over_) lost("the host closed the session");
        }
        if (peer_ == nullptr) break;
        got = service(ev, 0, reads);
    }
    if (!over_ && nowms() - heard_ > SILENCEMS) lost("the host stopped answering");
    count();
}

void Joiner::local(uint32_t frame, const FrameInputs& in) {
    FrameInputs mine;
    // Directions of other machines' cursors are blanked, and Enter and Escape are not copied,
    // since the host drops a machine that sends either.
    for (int c = 0; c < 26; c++) mine.dirs[c] = (cursors_ >> c & 1) ? in.dirs[c] : 0;
    own_.put(frame, mine);
    if (peer_ == nullptr || over_) return;
    sendinputs(peer_, own_, frame);
    enet_host_flush(host_);
}

// Hands out the host's merged frames only. This machine's own inputs count when they come back in
// one of them, so the machines step the same inputs.
bool Joiner::ready(uint32_t frame, FrameInputs& out) const {
    if (!frames_.has(frame)) return false;
    out = frames_.at(frame);
    return true;
}

void Joiner::stepped(uint32_t frame, uint64_t hash) {
    // Frames must come one after another from reportfrom_ on. With reportfrom_ 70, frame 104 goes
    // to index 34 and completes a report of 35.
    hashes_[frame - reportfrom_] = hash;
    stepped_ = frame + 1;
    if (stepped_ - reportfrom_ < uint32_t(HASHBATCH) || peer_ == nullptr) return;
    Message m;
    m.kind = Kind::Hashes;
    m.frame = reportfrom_;
    m.count = uint8_t(HASHBATCH);
    std::copy(std::begin(hashes_), std::end(hashes_), m.hashes);
    sendsession(peer_, m);
    reportfrom_ = stepped_;
}

// Sends the hashes left over from the last full report, then Done, in that order on one ordered
// channel. A battle of 100 frames has reported 70 by then and sends 30 more.
bool Joiner::finish(uint32_t frames) {
    if (peer_ != nullptr && !over_) {
        Message m;
        if (stepped_ > reportfrom_) {
            m.kind = Kind::Hashes;
            m.frame = reportfrom_;
            m.count = uint8_t(stepped_ - reportfrom_);
            std::copy(hashes_, hashes_ + m.count, m.hashes);
            sendsession(peer_, m);
            reportfrom_ = stepped_;
        }
        m.kind = Kind::Done;
        m.frame = frames;
        sendsession(peer_, m);
        enet_host_flush(host_);
    }
    while (!over_) pump(10);
    // Lets the closing of the connection run its course; after lost() there is hardly anything
    // left to wait for.
    linger(500);
    return how_ == EndHow::Finished;
}

// Ends the session by this machine's own choice. The disconnection waits for messages already
// queued, and linger() gives it up to a second. The result reads HostLeft here too.
void Joiner::leave() {
    if (peer_ != nullptr) enet_peer_disconnect_later(peer_, 0);
    over_ = true;
    how_ = EndHow::HostLeft;
    linger(1000);
    peer_ = nullptr;
}

}  // namespace zr::net
