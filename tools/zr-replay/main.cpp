// zr-replay: a recorded battle as text (for reading and diffing) or as an animated GIF.
#include <charconv>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "display/palette.h"
#include "display/render.h"
#include "display/vga.h"
#include "gifout.h"
#include "platform/files.h"
#include "platform/stopsignals.h"
#include "session/replay.h"

namespace {

using namespace zr;

constexpr int DONE = 0, FAILED = 1, USAGEERROR = 2, DRIFTED = 3, BADREPLAY = 4;

const char* const USAGE =
    "usage: zr-replay FILE --text\n"
    "       zr-replay FILE --gif OUT [--from F] [--to F] [--every N] [--scale S]\n"
    "Lists a recorded battle as text, or writes it as an animated GIF.\n"
    "\n"
    "  --text        one item a line: version, map, start, cursors, input changes, end\n"
    "  --gif OUT     the frames F (default 0) to F (default the last) as an animated GIF\n"
    "  --every N     every Nth frame of them (default 1)\n"
    "  --scale S     each pixel S x S (1..4, default 1)\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done, 1 output not written, 2 usage error, 3 the battle drifted from the\n"
    "recording, 4 recording not readable.\n";

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "zr-replay: %s\n", message.c_str());
    return status;
}

// A `to` of -1 means that --to was not given, and gif() then runs to the last frame of the
// recording.
struct Options {
    std::string file, gif;
    bool text = false, help = false, version = false;
    int64_t from = 0, to = -1, every = 1, scale = 1;
};

// Accepts only a string that is a number from end to end: `12x` and `+5` fail, and `-1` parses but
// falls below `lo`. `out` is written on success alone, so a default survives a failure.
bool number(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Returns the first problem as a message, or an empty string. Help and version return at once,
// leaving later arguments unchecked; a fault that comes before them wins.
std::string parse(int argc, char** argv, Options& o) {
    for (int a = 1; a < argc; a++) {
        const std::string_view arg = argv[a];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return "";
        }
        if (arg == "--version") {
            o.version = true;
            return "";
        }
        if (arg == "--text") {
            o.text = true;
            continue;
        }
        // Only two dashes make an option here, so apart from `-h` a name such as `-x` is taken as
        // the recording.
        if (arg.substr(0, 2) != "--") {
            if (arg.empty()) return "an empty name for the recording";
            if (!o.file.empty()) return "one recording only";
            o.file = arg;
            continue;
        }
        if (arg != "--gif" && arg != "--from" && arg != "--to" && arg != "--every" &&
            arg != "--scale")
            return "unknown option '" + excerpt(arg) + "'";
        if (a + 1 >= argc) return std::string(arg) + " wants a value";
        const std::string_view v = argv[++a];
        // Given, yet naming nothing: never taken for the option left out.
        if (v.empty()) return std::string(arg) + " wants a value, not an empty one";
        // Each numeric branch is entered only if the name matches and number() refuses the value.
        // A good value is stored by the test itself, and the chain then falls through with nothing
        // left to do.
        if (arg == "--gif") {
            o.gif = v;
        } else if (arg == "--from" && !number(v, 0, MAXREPLAYFRAMES, o.from)) {
            return "--from wants a frame 0.." + std::to_string(MAXREPLAYFRAMES);
        } else if (arg == "--to" && !number(v, 0, MAXREPLAYFRAMES, o.to)) {
            return "--to wants a frame 0.." + std::to_string(MAXREPLAYFRAMES);
        } else if (arg == "--every" && !number(v, 1, 100000, o.every)) {
            return "--every wants 1..100000";
        } else if (arg == "--scale" && !number(v, 1, 4, o.scale)) {
            return "--scale wants 1..4";
        }
    }
    if (o.file.empty()) return "no recording given";
    // The two sides are equal when both forms were asked for or neither was. An empty `gif` can
    // only mean that the option is absent, as empty values were refused above.
    if (o.text == !o.gif.empty()) return "give one of --text and --gif";
    if (o.to >= 0 && o.to < o.from) return "--to is before --from";
    return "";
}

// The buffer fits all four letters and the terminator. The order is fixed, so up with right reads
// `ur`; no direction gives `-`.
const char* dirsname(uint8_t d, char (&buf)[5]) {
    int n = 0;
    if (d & DIRUP) buf[n++] = 'u';
    if (d & DIRRIGHT) buf[n++] = 'r';
    if (d & DIRDOWN) buf[n++] = 'd';
    if (d & DIRLEFT) buf[n++] = 'l';
    if (n == 0) buf[n++] = '-';
    buf[n] = 0;
    return buf;
}

const char* endname(BattleEnd how) {
    return how == BattleEnd::Enter ? "enter" : how == BattleEnd::Escape ? "escape" : "closed";
}

// `first` must be the battle as built, before any step, since the start and cursor lines are taken
// from it.
void text(const Replay& r, const BattleState& first) {
    std::printf("version %d\n", REPLAYVERSION);
    std::printf("map %s %d %d\n", r.start.mapname.c_str(), first.sizex, first.sizey);
    std::printf("start parity %d updown %d frame %d\n", first.parity, first.updown, first.frame);
    for (int i = 0; i < 26; i++) {
        const CURSOR& c = first.cursor[i];
        if (c.select)
            std::printf("cursor %c %d %d %d %u\n", 'A' + i, c.color, c.x, c.y, unsigned(c.rot));
    }
    char buf[5];
    for (const InputChange& k : r.changes)
        std::printf("input %u %c %s\n", k.frame, 'A' + k.cursor, dirsname(k.dirs, buf));
    std::printf("end %u %s\n", r.frames, endname(r.how));
}

// The file's own failure (a full disk) tells more than giflib's.
int giffailure(FileWriter& file, const std::string& path) {
    std::string error;
    // A writer that has already failed gives its message through commit.
    if (file.failed() && !file.commit(&error)) return fail(FAILED, error);
    return fail(FAILED, excerpt(path, 200) + ": the GIF cannot be encoded");
}

int gif(const Options& o, const Replay& r, BattleState& battle, const Palettes& pal) {
    // The end is held to the recording: with 500 frames, --to 900 gives 500, --to 200 gives 200,
    // and no --to gives 500.
    const uint32_t last = o.to >= 0 && uint64_t(o.to) < r.frames ? uint32_t(o.to) : r.frames;
    if (uint64_t(o.from) > last)
        return fail(USAGEERROR, "--from " + std::to_string(o.from) + " is past the last frame " +
                                    std::to_string(last));
    // A stop signal ends the encoding at the next frame, so that the temporary file goes as the
    // writer does; caught before that file exists, so that no signal can leave it behind.
    StopSignals stops;
    stops.catchthem();
    // Written as it is made, to a temporary file put in place whole at the end.
    FileWriter file;
    std::string error;
    if (!file.open(o.gif, FileWriter::Mode::Replace, &error)) return fail(FAILED, error);
    // Declared after `file`, so it is destroyed first: on an early return its destructor closes
    // the GIF and may still write through the sink into `file`.
    GifOut out(int(o.scale), pal.colortab, double(o.every),
               [&file](const uint8_t* data, size_t size) { return file.write(data, size); });
    auto vga = std::make_unique<Screen>();
    ReplaySource source(r);
    DriftCheck drift(r);
    // Frame F is the picture after F frames were played (0: the battle as it was set up).
    for (uint32_t f = 0;; f++) {
        if (StopSignals::take())
            return fail(FAILED, excerpt(o.gif, 200) + ": not written, stopped by a signal");
        // The first test keeps the unsigned subtraction from wrapping. With --from 10 --every 5
        // the pictures are frames 10, 15, 20 and so on.
        if (f >= uint32_t(o.from) && (f - uint32_t(o.from)) % uint32_t(o.every) == 0) {
            drawbattle(battle, vga->page(0));
            if (!out.add(vga->page(0))) return giffailure(file, o.gif);
        }
        // Left after drawing and before stepping, so the last frame is included and no input
        // beyond it is asked for.
        if (f == last) break;
        // Frames that are not drawn are played too, those before --from included, because a state
        // is reached only by stepping from the start.
        step(battle, source.advance());
        // The step has just completed frame f + 1, so the check is given that number. A drift ends
        // the run with the GIF uncommitted.
        drift.check(f + 1, battle);
        if (drift.drifted()) return fail(DRIFTED, o.file + ": " + drift.message());
    }
    // Finishing comes before the commit because closing the GIF sends its last bytes to the
    // writer.
    if (!out.finish()) return giffailure(file, o.gif);
    if (!file.commit(&error)) return fail(FAILED, error);
    std::fprintf(stderr, "zr-replay: %d frames, %llu bytes\n", out.frames(),
                 static_cast<unsigned long long>(out.bytes()));
    return DONE;
}

int run(int argc, char** argv) {
    Options o;
    const std::string error = parse(argc, argv, o);
    if (o.help) {
        std::fputs(USAGE, stdout);
        return DONE;
    }
    if (o.version) {
        std::printf("zr-replay %s\n", ZR_VERSION);
        return DONE;
    }
    // Tested after help and version, for which parse returns no error.
    if (!error.empty()) return fail(USAGEERROR, error + " (zr-replay --help for usage)");
    Replay r;
    std::string why;
    if (!readreplay(o.file, r, why)) return fail(BADREPLAY, why);
    auto battle = std::make_unique<BattleState>();
    Palettes pal;
    // The palettes are set up before buildbattle is handed them; gif() later takes its colour
    // table from the same object.
    initpal(pal);
    if (!buildbattle(r.start, *battle, &pal, why))
        return fail(BADREPLAY, excerpt(o.file, 200) + ": " + why);
    if (o.text) {
        text(r, *battle);
        // Output is buffered, so a full disk may show only at this flush, which therefore decides
        // the status.
        return std::fflush(stdout) == 0 ? DONE : FAILED;
    }
    return gif(o, r, *battle, pal);
}

}  // namespace

int main(int argc, char** argv) {
    // Memory running out (a battle's state, the encoder's tables) is a failure to report, not an
    // abort.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail(FAILED, "out of memory");
    }
}
