// A session against what a tester's machine throws at it: datagrams ENet cannot take ahead of a
// real message, a machine that answers pings but does not play, and the words every machine
// says when a machine leaves or the host ends the session while no battle runs.
#include "net/session.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/message.h"
#include "wire.h"

using namespace zr;
using namespace zr::net;

namespace {

// Datagrams ENet reads and cannot take, to `port` on loopback: empty ones (read as "nothing
// came") and ones beyond its buffer (read as an error), few enough for the socket's queue.
void junk(uint16_t port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<uint8_t> big(5000, 0x41);
    for (int i = 0; i < 60; i++) {
        const size_t n = i % 6 == 0 ? big.size() : 0;
        sendto(s, big.data(), n, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    close(s);
}

// A joiner welcomed by `h` (served in this thread meanwhile) steering `cursors`.
Joiner::Result join(Host& h, Joiner& j, const char* code, uint32_t cursors) {
    std::atomic<bool> done = false;
    Joiner::Result r = Joiner::Failed;
    std::thread t([&] {
        std::string error;
        r = j.join("127.0.0.1", h.port(), code, cursors, error);
        done = true;
    });
    while (!done) h.pump(1);
    t.join();
    return r;
}

std::string lastline(const Notices& n) { return n.lines.empty() ? "" : n.lines.back(); }

// The machine behind `w` waits a millisecond for a message, and answers it if it is a ping.
void answerping(Wire& w) {
    ENetEvent ev;
    if (enet_host_service(w.host, &ev, 1) <= 0 || ev.type != ENET_EVENT_TYPE_RECEIVE) return;
    Message m;
    if (parse(ev.packet->data, ev.packet->dataLength, m) && m.kind == Kind::Ping) {
        m.kind = Kind::Pong;
        w.send(encode(m));
        enet_host_flush(w.host);
    }
    enet_packet_destroy(ev.packet);
}

// One pump, however long it may wait, must get past the junk to the message behind it: on the
// host (a Pong, whose round trip it keeps) and on a joined machine (a Dropped, which it tells).
TEST(Junk, OnePumpGetsPastItToTheMessageBehind) {
    {
        Host h;
        Wire w;
        ASSERT_NO_FATAL_FAILURE(joined(h, w, "JUNK1"));
        ASSERT_NO_FATAL_FAILURE(junk(h.port()));
        Message pong;
        pong.kind = Kind::Pong;
        pong.stamp = nowms() - 3000;
        w.send(encode(pong));
        enet_host_flush(w.host);
        h.pump(WAITMS);
        EXPECT_GE(h.seatrtt(1), 3000u);
    }
    {
        ENetAddress listen{};
        listen.host = ENET_HOST_ANY;
        ENetHost* fake = enet_host_create(&listen, 1, CHANNELS, 0, 0);
        ASSERT_NE(fake, nullptr);
        std::atomic<uint16_t> theirs = 0;
        std::thread host([&] {
            ENetEvent ev;
            const uint32_t end = nowms() + WAITMS;
            while (theirs == 0 && int32_t(end - nowms()) > 0) {
                if (enet_host_service(fake, &ev, 10) <= 0 || ev.type != ENET_EVENT_TYPE_RECEIVE)
                    continue;
                enet_packet_destroy(ev.packet);
                Message m;
                m.kind = Kind::Welcome;
                m.seat = 1;
                const std::vector<uint8_t> b = encode(m);
                enet_peer_send(ev.peer, SESSIONCHANNEL,
                               enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
                enet_host_flush(fake);
                theirs = ev.peer->address.port;
            }
        });
        Joiner j;
        std::string error;
        const Joiner::Result r = j.join("127.0.0.1", fake->address.port, "JUNK2", 1u << 1, error);
        host.join();
        ASSERT_EQ(r, Joiner::Joined) << error;
        ASSERT_NO_FATAL_FAILURE(junk(theirs));
        Message m;
        m.kind = Kind::Dropped;
        m.seat = 2;
        m.why = uint8_t(DropWhy::Left);
        m.frame = NOBATTLE;
        m.cursors = 1u << 2;
        const std::vector<uint8_t> b = encode(m);
        enet_peer_send(&fake->peers[0], SESSIONCHANNEL,
                       enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(fake);
        j.pump(WAITMS);
        EXPECT_EQ(lastline(j.notices), "machine 2 (cursors C) dropped between battles: it left");
        enet_host_destroy(fake);
    }
}

// A machine that answers every ping and sends no inputs holds the battle only as long as a
// silent one would.
TEST(Silence, AMachineThatOnlyAnswersPingsIsDroppedFromTheBattle) {
    Host h;
    Wire w;
    ASSERT_NO_FATAL_FAILURE(joined(h, w, "MUTE1"));
    StartData sd;
    sd.first = 640;
    h.start(sd);
    for (uint32_t f = 0; f < 3; f++) h.local(sd.first + f, FrameInputs{});
    const uint32_t end = nowms() + SILENCEMS + WAITMS;
    FrameInputs in;
    EXPECT_FALSE(h.ready(sd.first, in));
    while (h.drops() == 0 && int32_t(end - nowms()) > 0) {
        h.pump(1);
        answerping(w);
    }
    ASSERT_EQ(h.drops(), 1);
    EXPECT_EQ(lastline(h.notices), "machine 1 (cursors B) dropped at frame 0: no inputs for 5 s");
    EXPECT_EQ(h.droppedcursors(), 1u << 1);
    EXPECT_TRUE(h.ready(sd.first, in));  // the battle goes on without it
}

// At the battle's end the host waits for every machine's last hashes and Done as long as it
// would for inputs: one that answers every ping and never ends does not hold the others there.
TEST(Silence, AMachineThatNeverEndsIsDroppedAtTheEnd) {
    Host h;
    Wire w;
    ASSERT_NO_FATAL_FAILURE(joined(h, w, "ENDLESS1"));
    StartData sd;
    sd.first = 640;
    sd.frames = 1;
    h.start(sd);
    // The battle's one frame, with the machine's inputs for it: the host is at the end.
    Message m;
    m.kind = Kind::Inputs;
    m.frame = sd.first;
    m.count = 1;
    w.send(encode(m));
    enet_host_flush(w.host);
    h.local(sd.first, FrameInputs{});
    FrameInputs in;
    const uint32_t end = nowms() + WAITMS;
    while (!h.ready(sd.first, in) && int32_t(end - nowms()) > 0) h.pump(1);
    ASSERT_TRUE(h.ready(sd.first, in));
    h.send(sd.first, in);
    h.stepped(sd.first, 0);
    std::atomic<bool> over = false;
    // The machine, on a thread of its own: pongs, and nothing else; it falls silent only past
    // any wait the host should have, so that a host that waits for ever fails here, not hangs.
    std::thread answering([&] {
        const uint32_t end = nowms() + SILENCEMS + WAITMS;
        while (!over && int32_t(end - nowms()) > 0) answerping(w);
    });
    const bool whole = h.finish(1);
    over = true;
    answering.join();
    EXPECT_TRUE(whole);
    ASSERT_EQ(h.drops(), 1);
    EXPECT_EQ(lastline(h.notices), "machine 1 (cursors B) dropped at frame 1: no inputs for 5 s");
}

// Between battles no frame is told: a joined machine says of a machine that left what the host
// says, and of the host's end that it came between battles.
TEST(BetweenBattles, EveryMachineSaysWhatTheHostSays) {
    Host h;
    std::string error;
    ASSERT_TRUE(h.open(0, "WORDS1", 2, (1u << 26) - 1, error)) << error;
    Joiner j;
    ASSERT_EQ(join(h, j, "WORDS1", 1u << 1), Joiner::Joined);
    {
        Wire w;
        ASSERT_NO_FATAL_FAILURE(welcomed(h, w, "WORDS1", 1u << 3));
        enet_peer_disconnect_now(w.peer, 0);
    }
    const uint32_t end = nowms() + WAITMS;
    while (h.drops() == 0 && int32_t(end - nowms()) > 0) h.pump(1);
    ASSERT_EQ(lastline(h.notices), "machine 2 (cursors D) dropped between battles: it left");
    h.quit(EndHow::HostLeft, NOBATTLE);
    while (!j.over() && int32_t(end - nowms()) > 0) j.pump(1);
    ASSERT_GE(j.notices.lines.size(), 2u);
    EXPECT_EQ(j.notices.lines[j.notices.lines.size() - 2], lastline(h.notices));
    EXPECT_EQ(lastline(j.notices), "the host ended the session between battles");
}

// The title's notice: the last one, for a while, and not into the next battle or out of it.
TEST(Headline, ANoticeFadesAndEndsWithItsBattle) {
    Headline last;
    EXPECT_EQ(last.shown(0), "");
    last.said("machine 2 joined, steering cursors C", 1000);
    EXPECT_EQ(last.shown(1000 + NOTICEMS - 1), "machine 2 joined, steering cursors C");
    EXPECT_EQ(last.shown(1000 + NOTICEMS), "");
    last.said("the computer (normal) steers blue from frame 13362", 50000);
    last.turn();
    EXPECT_EQ(last.shown(50001), "");
}

// The delay the round trip chooses: never under three frames, as joined machines keep up to two
// ticks behind the host (on loopback a delay of two made the host wait at nearly every frame),
// one frame more for every tick the round trip lasts, twelve at most.
TEST(Delay, FollowsTheRoundTripFromThreeFramesToTwelve) {
    const std::pair<uint32_t, int> cases[] = {{0, 3},  {1, 3},    {14, 3},   {15, 4},
                                              {43, 6}, {143, 12}, {5000, 12}};
    for (const auto& [rtt, frames] : cases) EXPECT_EQ(delayfor(rtt), frames) << rtt << " ms";
}

}  // namespace
