/*
 * Turns the battle runner's command line into an Options record, and key files into a list of key
 * events sorted by frame. parseoptions walks the arguments once: flags and the map name are
 * settled on the spot, while an option with a value goes to a small parser that checks its range
 * before storing it. Rules that involve several options wait until the walk is over, since
 * arguments may come in any order; a battle with --host or --join has its own set in checknet.
 * Errors travel as strings, where an empty one means success, and the first one ends the parse.
 */
#include "options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/files.h"

namespace zr::sim {

// The declaration in options.h gives this constant external linkage; without that include it would
// be private to this file. The ranges quoted in the text are written out again in the parsers
// below, so a changed limit has to be changed in both places.
const char* const USAGE =
    "usage: zr-sim MAP [options]\n"
    "Runs a battle without a screen or a keyboard and reports the men of every colour.\n"
    "\n"
    "  MAP                   map picture (PCX, 320x200, 256 colours)\n"
    "  --cursor L,C,X,Y      cursor L (A..Z) of colour C (0..5) starts on square (X,Y);\n"
    "                        repeatable, at least one\n"
    "  --keyset L,U,D,LT,RT  scan codes (0..127) of the up, down, left, right keys of cursor L\n"
    "  --percent P           share of the free squares filled with men (0..100, default 20)\n"
    "  --frames N            battle frames run after the set-up (default 0)\n"
    "  --computer C:LEVEL    the computer steers the cursors of colour C (0..5) at LEVEL\n"
    "                        (easy, normal or hard); repeatable\n"
    "  --until-won N         up to N frames, ending as soon as one colour holds every man;\n"
    "                        a last line tells `won C at frame F` or `unfinished after N frames`\n"
    "  --keys FILE           key events, one per line: FRAME SCAN DOWN (1 down, 0 up)\n"
    "  --dump FILE           write the battlefield after the last frame, 16 bytes a square\n"
    "  --page FILE           write the 64,000 colour indices of the page last drawn\n"
    "  --bench               print the battle frames per second on stderr\n"
    "  --no-draw             leave out the drawing of each frame (the same squares; no --page)\n"
    "  --help                print this text\n"
    "  --replay FILE         rerun a recorded battle instead (zr-sim --replay FILE --help)\n"
    "\n"
    "Network battles (docs/network.md):\n"
    "  --host PORT           host the battle on UDP PORT (0: any free port) for --peers K\n"
    "                        joined machines (1..5) giving --code CODE (4..16 of A-Z, 0-9);\n"
    "                        the host steers every cursor no joined machine asks for\n"
    "  --delay D             fixed input delay in frames (2..12; default: from the round trip)\n"
    "  --join ADDRESS:PORT   join a hosted battle with --code CODE; its map, cursors, keysets\n"
    "                        and length come from the host\n"
    "  --cursors L,...       the cursors this joined machine steers\n"
    "  --ready FILE          write the port there once the host listens\n"
    "  --record FILE         record the network battle there (docs/replays.md); refused\n"
    "                        without --host or --join\n"
    "  --realtime            play at the game's 70 frames a second, not as fast as inputs come\n"
    "  --dropped-to-computer a dropped machine's colours go to the computer at normal level\n"
    "  --perturb F           (tests) alter this machine's battle after frame F\n"
    "\n"
    "Prints `howmany H0 H1 H2 H3 H4 H5`. Exit status: 0 done, 1 an output file not written,\n"
    "2 usage error, 4 map not valid, 5 join refused, 6 network session lost, 7 desync.\n";

namespace {

// A whole decimal number within lo..hi, nothing else around it.
bool number(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
    // from_chars skips no blanks and takes no plus sign, and it stops at the first character that
    // doesn't fit. Comparing end with the end of the text therefore refuses "12x", while a value
    // too big for 64 bits comes back as an error code. On any failure out keeps its old value, so
    // callers must not read an uninitialised variable after false.
    if (s.empty()) return false;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Splits at every comma and keeps empty pieces: "A,,3" gives three fields and "A," gives two, the
// last one empty. The result is never empty, and the count of fields is what the callers check
// first. The views point into the caller's text and are valid only as long as it is.
std::vector<std::string_view> fields(std::string_view s) {
    std::vector<std::string_view> out;
    size_t from = 0;
    for (size_t comma; (comma = s.find(',', from)) != std::string_view::npos; from = comma + 1) {
        out.push_back(s.substr(from, comma - from));
    }
    out.push_back(s.substr(from));
    return out;
}

// A cursor letter, either case; -1 when it is not one.
int letter(std::string_view s) {
    // The cast matters: isalpha and toupper are undefined for negative values, which a plain char
    // above 127 can be.
    if (s.size() != 1 || !std::isalpha(static_cast<unsigned char>(s[0]))) return -1;
    return std::toupper(static_cast<unsigned char>(s[0])) - 'A';
}

// Stores a cursor only once all four fields have passed, so a refused value leaves out untouched.
// For example "b,3,10,20" sets cursors[1] to colour 3 on square (10,20).
std::string parsecursor(std::string_view value, Options& out) {
    const auto f = fields(value);
    // A wrong number of fields becomes -1 here, and the test below stops at i < 0 before it
    // indexes f[1] to f[3].
    const int i = f.size() == 4 ? letter(f[0]) : -1;
    int64_t c, x, y;
    if (i < 0 || !number(f[1], 0, 5, c) || !number(f[2], 0, 159, x) || !number(f[3], 0, 99, y)) {
        return "--cursor wants L,C,X,Y with L in A..Z, C in 0..5, X in 0..159, Y in 0..99, not '" +
               std::string(value) + "'";
    }
    CursorOption& cur = out.cursors[i];
    // The named flag marks the cursor as taking part and also catches a repeat; colour 0 on square
    // (0,0) is a valid choice, so the values themselves could not tell.
    if (cur.named) return std::string("--cursor ") + char('A' + i) + " given twice";
    cur.named = true;
    cur.color = int16_t(c);
    cur.x = int16_t(x);
    cur.y = int16_t(y);
    return "";
}

// Off doubles as the mark for a colour not given yet. That is why Off is refused as a level:
// stored, it would be invisible to the check for a repeated colour.
std::string parsecomputer(std::string_view value, Options& out) {
    const size_t colon = value.find(':');
    int64_t c = 0;
    ComputerLevel level = ComputerLevel::Off;
    if (colon == std::string_view::npos || !number(value.substr(0, colon), 0, 5, c) ||
        !parselevel(value.substr(colon + 1), level) || level == ComputerLevel::Off) {
        return "--computer wants C:LEVEL with C in 0..5 and LEVEL easy, normal or hard, not '" +
               std::string(value) + "'";
    }
    if (out.computer.level[c] != ComputerLevel::Off)
        return "--computer " + std::to_string(c) + " given twice";
    out.computer.level[c] = level;
    return "";
}

// Fills only the keys and keysgiven, never named, so --keyset may come before or after the
// --cursor of the same letter.
std::string parsekeyset(std::string_view value, Options& out) {
    const auto f = fields(value);
    const int i = f.size() == 5 ? letter(f[0]) : -1;
    int64_t k[4];
    bool ok = i >= 0;
    // The loop ends at the first bad number, and with ok false from the start no field is indexed
    // at all. Past the check below, all four entries of k are set and fit in a byte.
    for (int j = 0; ok && j < 4; j++) ok = number(f[1 + j], 0, 127, k[j]);
    if (!ok) {
        return "--keyset wants L,U,D,LT,RT with L in A..Z and scan codes 0..127, not '" +
               std::string(value) + "'";
    }
    CursorOption& cur = out.cursors[i];
    if (cur.keysgiven) return std::string("--keyset ") + char('A' + i) + " given twice";
    cur.keysgiven = true;
    cur.up = uint8_t(k[0]);
    cur.down = uint8_t(k[1]);
    cur.left = uint8_t(k[2]);
    cur.right = uint8_t(k[3]);
    return "";
}

// The return value tells only whether arg is a network option; a bad value still returns true and
// is reported through error. After a failed number, n is still 0 and gets stored, which does no
// harm because parseoptions returns the error at once.
bool netoption(std::string_view arg, std::string_view value, NetOptions& net, std::string& error) {
    int64_t n = 0;
    if (arg == "--host") {
        if (!number(value, 0, 65535, n)) error = "--host wants a port 0..65535";
        net.host = int32_t(n);
    } else if (arg == "--peers") {
        if (!number(value, 1, 5, n)) error = "--peers wants 1..5";
        net.peers = int(n);
    } else if (arg == "--code") {
        net.code = value;
    } else if (arg == "--delay") {
        if (!number(value, 2, 12, n)) error = "--delay wants 2..12 frames";
        net.delay = int(n);
    } else if (arg == "--join") {
        net.join = value;
    } else if (arg == "--cursors") {
        for (const std::string_view f : fields(value)) {
            const int i = letter(f);
            // Shift binds tighter than &, so this tests bit i. "A,C" sets bits 0 and 2, giving 5,
            // while "A,a" is refused because both letters are bit 0. The bits add up over repeated
            // --cursors options, so a letter repeated in a later one is refused too.
            if (i < 0 || (net.cursors >> i & 1)) {
                error = "--cursors wants distinct letters A..Z separated by commas, not '" +
                        std::string(value) + "'";
                break;
            }
            net.cursors |= 1u << i;
        }
    } else if (arg == "--ready") {
        net.ready = value;
    } else if (arg == "--record") {
        net.record = value;
    } else if (arg == "--perturb") {
        if (!number(value, 0, INT32_MAX, n)) error = "--perturb wants a frame";
        net.perturb = n;
    } else {
        return false;
    }
    return true;
}

// Relies on defaults that no accepted value can equal: host -1, while port 0 is a real request,
// and peers 0 and delay 0, which lie outside 1..5 and 2..12. Called only when --host or --join was
// given, so past the host branch the machine is a joining one.
std::string checknet(const Options& o, bool anycursor) {
    const NetOptions& net = o.net;
    if (net.host >= 0 && !net.join.empty()) return "--host and --join exclude each other";
    if (net.code.empty()) return "a network battle wants --code CODE";
    if (o.untilwon >= 0) return "--until-won is not for network battles";
    if (net.host >= 0) {
        if (o.map.empty()) return "no MAP given";
        if (!anycursor) return "no --cursor given: a battle needs at least one";
        if (net.peers == 0) return "--host wants --peers K";
        if (net.cursors != 0) return "--cursors is for joined machines";
        return "";
    }
    if (!o.map.empty() || anycursor || o.computer.any() || net.peers || net.delay)
        return "a joined machine takes the map, cursors, computer and delay from the host";
    return "";
}

}  // namespace

std::string parseoptions(int argc, const char* const* argv, Options& out) {
    bool anycursor = false;
    for (int a = 1; a < argc; a++) {
        const std::string_view arg = argv[a];
        // Help ends the walk at once, so nothing after it is checked, but an error in an earlier
        // argument is returned first.
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            return "";
        }
        if (arg == "--bench") {
            out.bench = true;
            continue;
        }
        if (arg == "--realtime" || arg == "--dropped-to-computer") {
            (arg == "--realtime" ? out.net.realtime : out.net.dropcomputer) = true;
            continue;
        }
        if (arg == "--no-draw") {
            out.nodraw = true;
            continue;
        }
        // Anything not starting with two dashes is the map, including a name with a single dash.
        // An empty name is refused because an empty out.map means that none was given.
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (arg.empty()) return "an empty name for the MAP";
            if (!out.map.empty())
                return "more than one MAP: '" + out.map + "' and '" + std::string(arg) + "'";
            out.map = arg;
            continue;
        }
        static const char* const withvalue[] = {
            "--cursor", "--keyset",   "--percent",   "--frames", "--keys",    "--dump",
            "--page",   "--computer", "--until-won", "--host",   "--peers",   "--code",
            "--delay",  "--join",     "--cursors",   "--ready",  "--perturb", "--record"};
        // Looked up before the value is fetched, so a misspelt last option is called unknown and
        // not short of a value. The chain below also depends on this table: its final else takes
        // whatever is left as --page, so a new name here needs a branch of its own.
        if (std::find(std::begin(withvalue), std::end(withvalue), arg) == std::end(withvalue)) {
            return "unknown option '" + std::string(arg) + "'";
        }
        if (a + 1 >= argc) return std::string(arg) + " wants a value";
        // The next argument is taken whatever it looks like: in "--dump --bench" the file is named
        // --bench and no benchmark is asked for.
        const std::string_view value = argv[++a];
        // No option takes an empty value: given so, it is never taken for the option left out.
        if (value.empty()) return std::string(arg) + " wants a value, not an empty one";
        std::string error;
        int64_t n = 0;
        if (arg == "--cursor") {
            error = parsecursor(value, out);
            anycursor = true;
        } else if (arg == "--keyset") {
            error = parsekeyset(value, out);
        } else if (arg == "--percent") {
            if (!number(value, 0, 100, n)) error = "--percent wants 0..100";
            out.percent = int16_t(n);
        } else if (arg == "--frames") {
            if (!number(value, 0, INT32_MAX, n)) error = "--frames wants a count 0..2147483647";
            out.frames = n;
        } else if (arg == "--computer") {
            error = parsecomputer(value, out);
        } else if (arg == "--until-won") {
            if (!number(value, 0, INT32_MAX, n)) error = "--until-won wants a count 0..2147483647";
            out.untilwon = n;
        } else if (arg == "--keys") {
            out.keys.push_back(std::string(value));
        } else if (netoption(arg, value, out.net, error)) {
        } else if (arg == "--dump") {
            out.dump = value;
        } else {
            out.page = value;
        }
        if (!error.empty()) return error;
    }
    // Network battles leave here, so the rules below apply to local ones only.
    if (out.net.any()) return checknet(out, anycursor);
    // A local battle has no recording: the tool's output is its counts and files.
    if (!out.net.record.empty()) return "--record is for network battles (--host or --join)";
    if (out.map.empty()) return "no MAP given";
    if (!anycursor) return "no --cursor given: a battle needs at least one";
    if (out.untilwon >= 0 && out.frames != 0) return "--frames and --until-won exclude each other";
    if (out.nodraw && !out.page.empty()) return "--no-draw and --page exclude each other";
    return "";
}

// Appends to out and sorts the whole list, so reading several files into one vector merges them by
// frame. On a bad line the events read before it stay in out, and the caller has to go by the
// message.
std::string readkeyfile(const std::string& path, std::vector<KeyEvent>& out) {
    const ReadResult read = readfile(path, KEYFILELIMIT);
    if (!read.ok) return "the key file: " + read.error;
    std::istringstream in(std::string(read.bytes.begin(), read.bytes.end()));
    std::string line;
    for (int lineno = 1; std::getline(in, line); lineno++) {
        // Blank lines and lines starting with # are skipped but still counted, so the number in a
        // message matches the file. Counting \r as blank lets files with CRLF line ends pass.
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string f, s, d, extra;
        int64_t frame, scan, down;
        // The attempt to read a fourth word must fail, so "10 30 1 x" is refused, as is a remark
        // after the numbers.
        if (!(words >> f >> s >> d) || (words >> extra) || !number(f, 0, INT64_MAX, frame) ||
            !number(s, 1, 127, scan) || !number(d, 0, 1, down)) {
            return excerpt(path, 200) + ":" + std::to_string(lineno) +
                   ": wants FRAME SCAN DOWN (frame 0 or more, scan code 1..127, 1 down or 0 up)";
        }
        out.push_back({frame, uint8_t(scan), down == 1});
    }
    // The sort must be stable: a key that goes down and up within frame 5 has two events with
    // equal frames, and swapping them would leave the key held.
    std::stable_sort(out.begin(), out.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    return "";
}

}  // namespace zr::sim
