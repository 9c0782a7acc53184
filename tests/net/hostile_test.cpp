// Hostile traffic at a hosting zr-sim: random datagrams, messages cut short or too long, a wrong
// join code, a joined machine that sends frames far ahead. The host refuses or drops only the
// sender, and the battle of the honest machine goes on to the same battlefield as a local run.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "net/message.h"
#include "net/session.h"
#include "tempdir.h"

// POSIX leaves this declaration to the program; spawn() passes it on so that children get the
// test's own environment.
extern char** environ;

using namespace zr::net;

namespace {

const std::string SIM = std::string(ZR_BIN_DIR) + "/zr-sim";
const std::string MAP = std::string(ZR_DATA_DIR) + "/zrtab01.pcx";

// A file that cannot be opened reads as an empty string, not as an error, so two missing dumps
// would compare equal.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child process with stdout and stderr to files and, when given, `fd3` as its descriptor 3.
pid_t spawn(std::vector<std::string> args, const std::string& out, const std::string& err,
            int fd3 = -1) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd3 >= 0) posix_spawn_file_actions_adddup2(&fa, fd3, 3);
    std::vector<char*> argv;
    // The pointers lead into args, which is a copy owned by this call and outlives posix_spawn;
    // the list must end in a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int e = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return e == 0 ? pid : -1;
}

// Blocks until the child ends. A normal exit gives its own code and a death by signal gives 128
// plus the signal, so SIGKILL (9) reads as 137 and cannot pass for success.
int status(pid_t pid) {
    int st = 0;
    if (waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// An ENet client of our own, which says whatever the test wants.
struct Client {
    ENetHost* host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
    ENetPeer* peer = nullptr;

    // Destroying the host drops the connection without telling the other side, so a Client must
    // stay in scope for as long as its connection matters.
    ~Client() { enet_host_destroy(host); }

    // Waits up to `ms` for an event of `type`; packets are parsed into `got` when it is given.
    bool await(ENetEventType type, uint32_t ms, Message* got = nullptr) {
        ENetEvent ev;
        const auto until = nowms() + ms;
        // The signed difference keeps the deadline right when a 32-bit millisecond count wraps:
        // until 5 and now 4294967290 leave 11 ms.
        while (int32_t(until - nowms()) > 0) {
            // ENet moves traffic only while it is serviced, so this call also sends and
            // acknowledges. Timeouts and errors alike lead to another try until the deadline.
            if (enet_host_service(host, &ev, 20) <= 0) continue;
            bool match = ev.type == type;
            // The caller sets got->kind beforehand to say which message it wants. Other messages
            // are consumed and lost, and without got a received packet never counts as a match.
            // The packet belongs to the receiver, hence the destroy once it is parsed.
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                Message m;
                const bool ok = parse(ev.packet->data, ev.packet->dataLength, m);
                enet_packet_destroy(ev.packet);
                if (got && ok && m.kind == got->kind)
                    *got = m;
                else
                    match = false;
            }
            if (match) return true;
        }
        return false;
    }
    bool connect(uint16_t port) {
        ENetAddress a;
        enet_address_set_host(&a, "127.0.0.1");
        a.port = port;
        // This only begins the handshake; the await below services the host until the connection
        // is up.
        peer = enet_host_connect(host, &a, CHANNELS, 0);
        return peer && await(ENET_EVENT_TYPE_CONNECT, 5000);
    }
    void send(const std::vector<uint8_t>& bytes, uint8_t channel = SESSIONCHANNEL) {
        enet_peer_send(peer, channel,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        // Sends the packet now; otherwise it would stay queued until the next await.
        enet_host_flush(host);
    }
};

std::vector<uint8_t> hello(const std::string& code, uint32_t cursors) {
    Message m;
    m.kind = Kind::Hello;
    m.protocol = PROTOCOL;
    m.code = code;
    m.cursors = cursors;
    return encode(m);
}

// Plain UDP datagrams from outside any ENet connection, 0 to 1399 bytes long. The generator is
// passed by reference, so a second call goes on with new bytes.
void noise(uint16_t port, std::mt19937& rng, int count) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<uint8_t> d(1400);
    for (int i = 0; i < count; i++) {
        const size_t n = rng() % d.size();
        for (size_t k = 0; k < n; k++) d[k] = uint8_t(rng());
        sendto(s, d.data(), n, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    close(s);
}

TEST(Hostile, OnlyTheSenderIsRefusedOrDroppedAndTheBattleGoesOn) {
    ASSERT_EQ(enet_initialize(), 0);
    const zr::test::TempDir dir;
    const std::string w = dir.path.string();
    const std::vector<std::string> battle = {
        MAP,         "--cursor", "A,0,20,20",     "--cursor", "B,1,26,20", "--cursor",
        "C,2,80,50", "--keyset", "B,17,31,30,32", "--frames", "300"};
    std::vector<std::string> hostargs = {SIM};
    hostargs.insert(hostargs.end(), battle.begin(), battle.end());
    for (const char* a : {"--realtime", "--host", "0", "--peers", "2", "--code", "GOOD1", "--ready",
                          "/dev/fd/3", "--dump"})
        hostargs.push_back(a);
    hostargs.push_back(w + "/h.bin");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t hostpid = spawn(hostargs, w + "/h.out", w + "/h.err", ready[1]);
    close(ready[1]);
    ASSERT_GT(hostpid, 0);
    char text[16] = {};
    ASSERT_GT(read(ready[0], text, sizeof text - 1), 0) << slurp(w + "/h.err");
    close(ready[0]);
    const uint16_t port = uint16_t(std::atoi(text));
    std::mt19937 rng(16);

    noise(port, rng, 500);
    {
        Client wrong;
        ASSERT_TRUE(wrong.connect(port));
        wrong.send(hello("WRONG1", 0));
        Message refuse;
        refuse.kind = Kind::Refuse;
        EXPECT_TRUE(wrong.await(ENET_EVENT_TYPE_RECEIVE, 5000, &refuse));
        EXPECT_EQ(refuse.why, uint8_t(RefuseWhy::Code));
    }
    for (const size_t size : {size_t(3), size_t(4000)}) {
        Client bad;
        ASSERT_TRUE(bad.connect(port));
        std::vector<uint8_t> bytes = hello("GOOD1", 1u << 2);
        bytes.resize(size, 0xab);  // cut short, or far longer than any hello
        bad.send(bytes);
        EXPECT_TRUE(bad.await(ENET_EVENT_TYPE_DISCONNECT, 5000)) << size << " bytes";
    }
    // A machine let in that sends frames far beyond the battle.
    Client ahead;
    ASSERT_TRUE(ahead.connect(port));
    ahead.send(hello("GOOD1", 1u << 2));
    Message welcome;
    welcome.kind = Kind::Welcome;
    ASSERT_TRUE(ahead.await(ENET_EVENT_TYPE_RECEIVE, 5000, &welcome));

    std::ofstream(w + "/b.keys") << "10 17 1\n80 17 0\n";
    const pid_t joiner =
        spawn({SIM, "--join", "127.0.0.1:" + std::string(text).substr(0, 5), "--code", "GOOD1",
               "--cursors", "B", "--realtime", "--keys", w + "/b.keys", "--dump", w + "/j.bin"},
              w + "/j.out", w + "/j.err");
    ASSERT_GT(joiner, 0);
    Message start;
    start.kind = Kind::Start;
    ASSERT_TRUE(ahead.await(ENET_EVENT_TYPE_RECEIVE, 10000, &start));
    zr::FrameInputs none[1];
    uint8_t bytes[INPUTSLIMIT];
    const size_t n = encodeinputs(WINDOW + 1000, none, 1, bytes);
    ahead.send(std::vector<uint8_t>(bytes, bytes + n), INPUTCHANNEL);
    EXPECT_TRUE(ahead.await(ENET_EVENT_TYPE_DISCONNECT, 5000));
    noise(port, rng, 500);

    EXPECT_EQ(status(joiner), 0) << slurp(w + "/j.err");
    EXPECT_EQ(status(hostpid), 0) << slurp(w + "/h.err");
    const std::string err = slurp(w + "/h.err");
    EXPECT_NE(err.find("machine 1 (cursors C) dropped at frame 0: a message this version"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("refused: wrong join code"), std::string::npos) << err;

    std::vector<std::string> local = {SIM};
    local.insert(local.end(), battle.begin(), battle.end());
    for (const std::string& a :
         {std::string("--keys"), w + "/b.keys", std::string("--dump"), w + "/l.bin"})
        local.push_back(a);
    EXPECT_EQ(status(spawn(local, w + "/l.out", w + "/l.err")), 0);
    const std::string hbin = slurp(w + "/h.bin");
    EXPECT_FALSE(hbin.empty());
    EXPECT_EQ(hbin, slurp(w + "/j.bin"));
    EXPECT_EQ(hbin, slurp(w + "/l.bin"));
}

}  // namespace
