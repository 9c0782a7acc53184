// How a network game is asked for: on the command line (--host, --join, --cursors, --delay) or
// in the port options file (net, net.port, net.address, net.code, net.cursors, net.delay).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class PortOptions;

struct NetSetup {
    enum class Role { None, Host, Join };
    Role role = Role::None;
    uint16_t port = 7660;  // the host's UDP port
    std::string address;   // joining: the host's name or address
    std::string code;      // joining: the host's code; hosting: empty to make one up
    uint32_t cursors = 0;  // joining: bit i for cursor i
    int delay = 0;         // input delay in frames, 0: from the measured round trip
    bool given = false;    // the command line named a role: the file's is not looked at
};

// "A,B,c" (letters, either case, comma-separated, each once) as cursor bits; false for
// anything else.
bool parsecursorletters(std::string_view text, uint32_t& cursors);
// A host name or address as ENet takes it: 1..255 printable characters, no spaces.
bool isnetaddress(std::string_view text);
// "ADDRESS[:PORT]"; false for an empty address or a port outside 1..65535.
bool parsejoinaddress(std::string_view text, std::string& address, uint16_t& port);

// The network options at argv[i]: how many arguments they take (0: not a network option), or
// -1 with one line in error.
int takenetoption(int argc, const char* const* argv, int i, NetSetup& net, std::string& error);
// The lines of --help for them.
std::string netusage();
// The port options file's network lines, where the command line named no role; false with one
// line in error when they ask for a game they do not fully describe.
bool netfromoptions(const PortOptions& options, NetSetup& net, std::string& error);

}  // namespace zr
