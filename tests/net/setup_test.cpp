// The host's set-up screen reaching a joined machine between battles: a change goes out once,
// the map only with the first screen and when another map is chosen, and a joined machine takes
// each screen with the map it shows. A set-up screen without any map before it is not trusted.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "net/message.h"
#include "net/session.h"
#include "wire.h"

using namespace zr;
using namespace zr::net;

namespace {

SetupView view(uint8_t panel) {
    SetupView v;
    v.settings[0] = 1;                 // cursor A in the first place
    v.settings[144] = 72;              // its key up
    v.settings[SETTINGSSIZE - 2] = 3;  // map number 3
    v.panel = panel;
    v.curx = 23, v.cury = 5, v.peoplex = 12, v.keyx = 25;
    v.levels[5] = 3;
    v.noise = 0xdeadbeef, v.band = 0x1234;
    return v;
}

std::vector<uint8_t> bytes(const SetupView& v) {
    Message m;
    m.kind = Kind::Setup;
    m.setup = v;
    return encode(m);
}

TEST(SetupScreen, AChangeGoesOutOnceAndTheMapOnlyWithAnotherMap) {
    Host h;
    Wire w;
    ASSERT_NO_FATAL_FAILURE(joined(h, w, "SETUP1"));
    Message got;

    const std::vector<uint8_t> map(20000, 0x5a), other(300, 0x33);
    h.setup(view(0), map);
    ASSERT_TRUE(w.next(h, Kind::Setup, got));
    SetupView sent = view(0);
    sent.map = map;
    EXPECT_EQ(bytes(got.setup), bytes(sent));
    // The same screen again sends nothing: the next message is the change after it, without
    // the map.
    h.setup(view(0), map);
    h.setup(view(2), map);
    ASSERT_TRUE(w.next(h, Kind::Setup, got));
    EXPECT_EQ(got.setup.panel, 2);
    EXPECT_TRUE(got.setup.map.empty());
    h.setup(view(2), other);
    ASSERT_TRUE(w.next(h, Kind::Setup, got));
    EXPECT_EQ(got.setup.map, other);
}

// A joined machine whose state differs: the host names the first frame that differed as the
// battle counts it, as the joined machine does, however far into the session the battle began.
TEST(Desync, TheHostNamesTheFrameOfTheBattle) {
    Host h;
    Wire w;
    ASSERT_NO_FATAL_FAILURE(joined(h, w, "DRIFT2"));
    StartData sd;
    sd.first = 5000;  // a later battle of the session
    h.start(sd);
    for (uint32_t f = 0; f < 10; f++) h.stepped(sd.first + f, 100 + f);
    Message m;
    m.kind = Kind::Hashes;
    m.frame = sd.first;
    m.count = 10;
    for (int i = 0; i < 10; i++) m.hashes[i] = 100 + uint64_t(i) + (i == 4);
    w.send(encode(m));
    Message got;
    ASSERT_TRUE(w.next(h, Kind::End, got));
    EXPECT_EQ(got.why, uint8_t(EndHow::Desync));
    EXPECT_EQ(got.frame, sd.first + 4);  // the session's number, which the machine counts from
    ASSERT_TRUE(h.desynced());
    ASSERT_FALSE(h.notices.lines.empty());
    EXPECT_NE(h.notices.lines.back().find("differs from the host first after frame 4"),
              std::string::npos)
        << h.notices.lines.back();
}

// A host of our own that welcomes the machine and sends it set-up screens, with and without a
// map; the machine shows the last with the map it was last sent, and ends the session on a screen
// that comes without any map before it.
TEST(SetupScreen, AJoinedMachineKeepsTheMapAndRefusesAScreenWithoutAny) {
    ASSERT_EQ(enet_initialize(), 0);
    const std::vector<uint8_t> map(5000, 0x77);
    struct Row {
        const char* what;
        std::vector<bool> withmap;  // the screens sent: panel i, with the map or not
        bool refused;
    };
    const Row rows[] = {{"a map, then a change", {true, false}, false},
                        {"a map, another map, a change", {true, true, false}, false},
                        {"no map at all", {false}, true}};
    for (const Row& row : rows) {
        ENetAddress listen{};
        listen.host = ENET_HOST_ANY;
        ENetHost* fake = enet_host_create(&listen, 1, CHANNELS, 0, 0);
        ASSERT_NE(fake, nullptr);
        const uint16_t port = fake->address.port;
        std::thread host([&] {
            ENetEvent ev;
            const uint32_t end = nowms() + WAITMS;
            while (int32_t(end - nowms()) > 0) {
                if (enet_host_service(fake, &ev, 10) <= 0) continue;
                if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
                enet_packet_destroy(ev.packet);
                std::vector<Message> out(1);
                out[0].kind = Kind::Welcome;
                out[0].seat = 1;
                for (size_t i = 0; i < row.withmap.size(); i++) {
                    Message m;
                    m.kind = Kind::Setup;
                    m.setup = view(uint8_t(i));
                    if (row.withmap[i]) m.setup.map = map;
                    out.push_back(m);
                }
                for (const Message& m : out) {
                    const std::vector<uint8_t> b = encode(m);
                    enet_peer_send(
                        ev.peer, SESSIONCHANNEL,
                        enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE));
                }
                // Served until the machine has it all (it says goodbye or falls silent).
                while (enet_host_service(fake, &ev, 200) > 0) {
                    if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
                    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
                }
                return;
            }
        });
        Joiner j;
        std::string error;
        const Joiner::Result joined = j.join("127.0.0.1", port, "SETUP1", 1u << 1, error);
        ASSERT_EQ(joined, Joiner::Joined) << row.what << ": " << error;
        SetupView got, last;
        bool any = false;
        const uint8_t lastpanel = uint8_t(row.withmap.size() - 1);
        const uint32_t end = nowms() + WAITMS;
        while (!j.over() && !(any && last.panel == lastpanel) && int32_t(end - nowms()) > 0) {
            j.pump(1);
            if (j.takesetup(got)) last = got, any = true;
        }
        EXPECT_EQ(j.over(), row.refused) << row.what;
        if (row.refused) {
            EXPECT_FALSE(any) << row.what;
            ASSERT_FALSE(j.notices.lines.empty()) << row.what;
            EXPECT_NE(j.notices.lines.back().find("a set-up screen without its map"),
                      std::string::npos)
                << j.notices.lines.back();
        } else {
            EXPECT_EQ(last.panel, lastpanel) << row.what;
            EXPECT_EQ(last.map, map) << row.what;
            j.leave();
        }
        host.join();
        enet_host_destroy(fake);
    }
}

}  // namespace
