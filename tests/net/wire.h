// A machine of the tests' own on the wire, joined to a Host the test serves in the same thread:
// it sends whatever the test wants and sees what the host sends.
#pragma once

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/message.h"
#include "net/session.h"

namespace zr::net {

constexpr uint32_t WAITMS = 10000;  // what a loaded machine may take; the tests end sooner

// What the host sends, as a machine sees it on the wire: a machine of our own that joins.
struct Wire {
    ENetHost* host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
    ENetPeer* peer = nullptr;
    ~Wire() { enet_host_destroy(host); }

    // Connected, serving `h` meanwhile; false after WAITMS.
    bool connect(Host& h) {
        ENetAddress a;
        enet_address_set_host(&a, "127.0.0.1");
        a.port = h.port();
        peer = enet_host_connect(host, &a, CHANNELS, 0);
        const uint32_t end = nowms() + WAITMS;
        while (peer != nullptr && int32_t(end - nowms()) > 0) {
            h.pump(1);
            ENetEvent ev;
            if (enet_host_service(host, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT)
                return true;
        }
        return false;
    }
    void send(const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer, SESSIONCHANNEL,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    // The next message of `kind`, serving `h` meanwhile; false after WAITMS.
    bool next(Host& h, Kind kind, Message& out) {
        const uint32_t end = nowms() + WAITMS;
        while (int32_t(end - nowms()) > 0) {
            h.pump(1);
            ENetEvent ev;
            if (enet_host_service(host, &ev, 1) <= 0 || ev.type != ENET_EVENT_TYPE_RECEIVE)
                continue;
            const bool ok = parse(ev.packet->data, ev.packet->dataLength, out);
            enet_packet_destroy(ev.packet);
            if (ok && out.kind == kind) return true;
        }
        return false;
    }
};

// `w` welcomed by `h` as a machine that gives `code` and steers `cursors`. Wrap the call in
// ASSERT_NO_FATAL_FAILURE.
inline void welcomed(Host& h, Wire& w, const char* code, uint32_t cursors) {
    ASSERT_TRUE(w.connect(h));
    Message hello;
    hello.kind = Kind::Hello;
    hello.protocol = PROTOCOL;
    hello.code = code;
    hello.cursors = cursors;
    w.send(encode(hello));
    Message got;
    ASSERT_TRUE(w.next(h, Kind::Welcome, got));
}

// `h` opened for one machine that gives `code` and steers cursor B, and `w` joined to it as that
// machine. Wrap the call in ASSERT_NO_FATAL_FAILURE.
inline void joined(Host& h, Wire& w, const char* code) {
    std::string error;
    ASSERT_TRUE(h.open(0, code, 1, 1u << 1, error)) << error;
    welcomed(h, w, code, 1u << 1);
}

}  // namespace zr::net
