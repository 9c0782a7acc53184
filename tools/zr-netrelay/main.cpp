// zr-netrelay: a UDP relay on this machine that makes the way between two machines look like a
// poor network: every datagram waits a delay with jitter, and some are lost. Each client address
// gets its own upstream socket, so the far end sees one peer per client, as without the relay.
// For the network tests and measurements; the randomness is seeded, the clock is real.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// `to` stays all zero until --to is read, and parse() refuses port 0, which is what makes --to
// compulsory. A `listen` of 0 lets the system pick the port.
struct Options {
    int listen = 0;
    sockaddr_in to{};
    int delayms = 0, jitterms = 0;
    double loss = 0;  // percent
    unsigned seed = 1;
    std::string ready;
};

// A datagram waiting for its time, with the socket and address it will leave by. Only due times
// are compared, so under std::greater the earliest due is on top of the queue. Jitter can
// therefore reorder datagrams, and equal due times have no set order.
struct Datagram {
    Clock::time_point due;
    int socket;
    sockaddr_in dest;
    std::vector<uint8_t> bytes;
    bool operator>(const Datagram& o) const { return due > o.due; }
};

struct Client {
    sockaddr_in from;
    int upstream;
};

// Returns a UDP socket bound to the loopback address, or -1 on failure. Port 0 asks the system for
// a free port, as main() does for each upstream socket.
int udp(int port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
    return s;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--listen")
            o.listen = std::atoi(v.c_str());
        else if (k == "--delay")
            o.delayms = std::atoi(v.c_str());
        else if (k == "--jitter")
            o.jitterms = std::atoi(v.c_str());
        else if (k == "--loss")
            o.loss = std::atof(v.c_str());
        else if (k == "--seed")
            o.seed = unsigned(std::atoi(v.c_str()));
        else if (k == "--ready")
            o.ready = v;
        else if (k == "--to") {
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos) return false;
            o.to.sin_family = AF_INET;
            o.to.sin_port = htons(uint16_t(std::atoi(v.c_str() + colon + 1)));
            if (inet_pton(AF_INET, v.substr(0, colon).c_str(), &o.to.sin_addr) != 1) return false;
        } else
            return false;
    }
    // An even argc means a last option without a value, which the loop leaves unread. Jitter may
    // not exceed the delay, so no wait is negative: delay 50 with jitter 20 gives 30..70 ms.
    return argc % 2 == 1 && o.to.sin_port != 0 && o.delayms >= o.jitterms && o.jitterms >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: zr-netrelay --to ADDRESS:PORT [--listen PORT] [--delay MS] "
                     "[--jitter MS] [--loss PERCENT] [--seed N] [--ready FILE]\n");
        return 2;
    }
    const int front = udp(o.listen);
    if (front < 0) {
        std::perror("zr-netrelay: bind");
        return 1;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    getsockname(front, reinterpret_cast<sockaddr*>(&bound), &len);
    // Written only after the bind, so the port in the file can already receive when a script reads
    // it.
    if (!o.ready.empty()) {
        FILE* f = std::fopen(o.ready.c_str(), "w");
        if (f == nullptr) return 1;
        std::fprintf(f, "%u\n", ntohs(bound.sin_port));
        std::fclose(f);
    }
    std::mt19937 rng(o.seed);
    std::uniform_int_distribution<int> jitter(-o.jitterms, o.jitterms);
    std::uniform_real_distribution<double> chance(0, 100);
    std::vector<Client> clients;
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> queue;
    uint8_t buffer[65536];
    for (;;) {
        // Rebuilt each round because clients grows. Slot 0 is the front socket and slot i belongs
        // to clients[i - 1]; the receive loop relies on this order.
        std::vector<pollfd> fds = {{front, POLLIN, 0}};
        for (const Client& c : clients) fds.push_back({c.upstream, POLLIN, 0});
        // With nothing queued, poll blocks until a datagram comes. Otherwise it sleeps until the
        // earliest due time, cut to whole milliseconds: 0.4 ms left gives 0, so the loop spins
        // briefly rather than sending late.
        int wait = -1;
        if (!queue.empty()) {
            const auto left = queue.top().due - Clock::now();
            wait = std::max(
                0, int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        }
        poll(fds.data(), fds.size(), wait);
        for (size_t i = 0; i < fds.size(); i++) {
            if (!(fds[i].revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t fl = sizeof from;
            const ssize_t n = recvfrom(fds[i].fd, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&from), &fl);
            if (n < 0) continue;
            Datagram d;
            if (i == 0) {
                // From a client: out through its own upstream socket to the far end.
                Client* c = nullptr;
                for (Client& k : clients)
                    if (k.from.sin_port == from.sin_port &&
                        k.from.sin_addr.s_addr == from.sin_addr.s_addr)
                        c = &k;
                // A new client is appended, so the slots of this round still match their clients;
                // its own socket is first polled in the next round.
                if (c == nullptr) {
                    clients.push_back({from, udp(0)});
                    c = &clients.back();
                }
                d.socket = c->upstream;
                d.dest = o.to;
            } else {
                // Replies leave through the front socket, so the client sees them come from the
                // port it sent to.
                d.socket = front;
                d.dest = clients[i - 1].from;
            }
            // The draw lies in 0 up to but not including 100, so a loss of 0 drops nothing and 100
            // drops everything. A dropped datagram takes no jitter draw.
            if (chance(rng) < o.loss) continue;
            d.due = Clock::now() + std::chrono::milliseconds(o.delayms + jitter(rng));
            d.bytes.assign(buffer, buffer + n);
            queue.push(std::move(d));
        }
        while (!queue.empty() && queue.top().due <= Clock::now()) {
            // d refers into the queue, so it must not be used after the pop.
            const Datagram& d = queue.top();
            sendto(d.socket, d.bytes.data(), d.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&d.dest), sizeof d.dest);
            queue.pop();
        }
    }
}
