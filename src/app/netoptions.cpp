/*
 * Fills one NetSetup from two sources, the command line first and the options file second. The
 * argument taker looks at one position and returns how many arguments it used up. The pass over
 * the file then runs on the same NetSetup: `given` and the values still empty or zero tell it what
 * is left open, so it must come after the arguments. The small text checks serve both ways in,
 * since the option table validates the file's values with them too.
 */
#include "app/netoptions.h"

#include "app/options.h"
#include "net/message.h"

namespace zr {

namespace {

// The range check comes first, so the sum cannot overflow, and `out` is untouched on failure. The
// loop takes every character for a digit, so callers must keep a minus sign out: a low bound of 1
// or more refuses it, and --host asks isnumber beforehand.
bool digitsin(std::string_view v, int low, int high, int& out) {
    if (!isnumberin(v, low, high)) return false;
    out = 0;
    for (const char c : v) out = out * 10 + (c - '0');
    return true;
}

// Null stands for no further argument. Only digits count, so in `--host --delay 3` the next option
// is not mistaken for a port.
bool isnumber(const char* arg) {
    if (arg == nullptr || *arg == '\0') return false;
    for (; *arg; ++arg)
        if (*arg < '0' || *arg > '9') return false;
    return true;
}

}  // namespace

// Letters stand at even positions and commas at odd ones, hence the step of two: "A,c" sets bits 0
// and 2, giving 5. On failure `cursors` may hold the letters read so far.
bool parsecursorletters(std::string_view text, uint32_t& cursors) {
    cursors = 0;
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const char c = text[i];
        // Whatever is not a lower-case letter is measured from 'A', so a digit comes out negative
        // and '[' as 26; the range test below refuses both.
        const int n = c >= 'a' && c <= 'z' ? c - 'a' : c - 'A';
        if (n < 0 || n >= 26 || (cursors >> n & 1)) return false;
        cursors |= 1u << n;
        if (i + 1 < text.size() && text[i + 1] != ',') return false;
        // Without this "A," would pass, as the next step already lies beyond the end.
        if (i + 1 == text.size() - 1) return false;  // a comma at the end
    }
    return true;
}

bool isnetaddress(std::string_view text) {
    if (text.empty() || text.size() > 255) return false;
    for (const unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

// "host:7000" splits at the last colon, and "host:" is refused because an empty port is no number.
// The address is written only on success, the port possibly before a failure.
bool parsejoinaddress(std::string_view text, std::string& address, uint16_t& port) {
    const size_t colon = text.rfind(':');
    port = net::DEFAULTPORT;
    // An IPv6 address has colons of its own; ENet here speaks IPv4 and names.
    if (colon != std::string_view::npos) {
        int p = 0;
        if (!digitsin(text.substr(colon + 1), 1, 65535, p)) return false;
        port = uint16_t(p);
        text = text.substr(0, colon);
    }
    if (!isnetaddress(text)) return false;
    address = std::string(text);
    return true;
}

// Expects i < argc. The error returns use the comma operator: the message is assigned, then -1 is
// returned.
int takenetoption(int argc, const char* const* argv, int i, NetSetup& net, std::string& error) {
    const std::string arg = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--host") {
        net.role = NetSetup::Role::Host;
        net.given = true;
        // The port is optional: a number after --host is its port.
        if (!isnumber(next)) return 1;
        int p = 0;
        // Port 0 takes any free port, which the game then tells.
        if (!digitsin(next, 0, 65535, p)) return error = "--host wants a port 0..65535", -1;
        net.port = uint16_t(p);
        return 2;
    }
    if (arg == "--join") {
        if (i + 2 >= argc) return error = "--join needs ADDRESS[:PORT] CODE", -1;
        if (!parsejoinaddress(argv[i + 1], net.address, net.port))
            return error = "--join wants ADDRESS[:PORT] with a port 1..65535", -1;
        net.code = argv[i + 2];
        if (!net::validcode(net.code))
            return error = "a join code is 4 to 16 letters A-Z and digits", -1;
        // Set only once address and code have both passed, so a refused --join names no role.
        net.role = NetSetup::Role::Join;
        net.given = true;
        return 3;
    }
    if (arg == "--cursors") {
        if (next == nullptr || !parsecursorletters(next, net.cursors))
            return error = "--cursors wants letters A-Z, comma-separated, e.g. B,D", -1;
        return 2;
    }
    if (arg == "--delay") {
        if (next == nullptr || !digitsin(next, 2, 12, net.delay))
            return error = "--delay wants 2..12 frames", -1;
        return 2;
    }
    return 0;
}

std::string netusage() {
    return "  --host [PORT]        host a network game on UDP PORT (7660; 0: any); the join code\n"
           "                       is shown on standard error and in the window's title\n"
           "  --join ADDRESS[:PORT] CODE\n"
           "                       join the network game hosted there\n"
           "  --cursors L,...      (joining) the cursors this machine steers\n"
           "  --delay D            (hosting) a fixed input delay of 2..12 frames\n";
}

bool netfromoptions(const PortOptions& options, NetSetup& net, std::string& error) {
    const std::string role = options.get("net", "off");
    // A role from the command line shuts out the file's role, port and address; code, cursors and
    // delay may still come from the file below.
    if (!net.given) {
        if (role == "host") net.role = NetSetup::Role::Host;
        if (role == "join") net.role = NetSetup::Role::Join;
        if (options.has("net.port")) net.port = uint16_t(options.getint("net.port", 7660));
        if (net.role == NetSetup::Role::Join) {
            net.address = options.get("net.address");
            net.code = options.get("net.code");
            if (net.address.empty() || net.code.empty()) {
                error = "net = join needs net.address and net.code in " + std::string(OPTIONSNAME);
                return false;
            }
        }
    }
    // The file fills in what the command line left open.
    if (net.role == NetSetup::Role::Host && net.code.empty()) net.code = options.get("net.code");
    // The result can be ignored: a line counts as present only after its value passed this same
    // parser.
    if (net.cursors == 0 && options.has("net.cursors"))
        parsecursorletters(options.get("net.cursors"), net.cursors);
    // "auto" is no number, so getint falls back to 0, which leaves the delay to the measured round
    // trip.
    if (net.delay == 0 && options.has("net.delay")) net.delay = options.getint("net.delay", 0);
    return true;
}

}  // namespace zr
