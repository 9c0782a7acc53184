/*
 * Reruns a recorded battle from its starting state, feeding the recorded inputs to the simulation
 * one frame at a time and comparing the state with the recording after each step. It has its own
 * small option parser, since a rerun takes its battle from the recording and accepts few options.
 * A drift is reported but does not stop the run: the files and counts are still written, and the
 * exit status tells of it at the end.
 */
#include "replay.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "display/render.h"
#include "display/vga.h"
#include "platform/files.h"
#include "session/replay.h"
#include "world.h"

namespace zr::sim {
namespace {

const char* const REPLAYUSAGE =
    "usage: zr-sim --replay FILE [--frames N] [--dump FILE] [--page FILE]\n"
    "Reruns a recorded battle, checking the recording's state hashes, and reports the men of\n"
    "every colour.\n"
    "\n"
    "  --replay FILE   the recording\n"
    "  --frames N      stop after N frames (default: the whole recording)\n"
    "  --dump FILE     write the battlefield after the last frame, 16 bytes a square\n"
    "  --page FILE     write the 64,000 colour indices of the page last drawn\n"
    "\n"
    "Prints `howmany H0 H1 H2 H3 H4 H5` and `frames N`. Exit status: 0 done, 1 an output file\n"
    "not written, 2 usage error, 3 the rerun drifted from the recording, 4 recording not\n"
    "readable.\n";

// An empty string means the option was not given, which holds because parse refuses empty values.
// Frames at -1 means the whole recording, as 0 is a valid request to run none.
struct ReplayOptions {
    std::string file, dump, page;
    int64_t frames = -1;
    bool help = false;
};

std::string parse(int argc, const char* const* argv, ReplayOptions& o) {
    for (int a = 1; a < argc; a++) {
        const std::string_view arg = argv[a];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return "";
        }
        // Names are checked before a value is taken, so the last else below can only be --frames.
        // A repeated option is accepted and the later value wins.
        if (arg != "--replay" && arg != "--frames" && arg != "--dump" && arg != "--page")
            return "with --replay: unknown option '" + excerpt(arg) + "'";
        if (a + 1 >= argc) return std::string(arg) + " wants a value";
        const std::string_view value = argv[++a];
        if (value.empty()) return std::string(arg) + " wants a value, not an empty one";
        if (arg == "--replay") {
            o.file = value;
        } else if (arg == "--dump") {
            o.dump = value;
        } else if (arg == "--page") {
            o.page = value;
        } else {
            int64_t n = -1;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size() || n < 0 || n > INT32_MAX)
                return "--frames wants a count 0..2147483647";
            o.frames = n;
        }
    }
    return "";
}

bool writeout(const std::string& path, const void* data, size_t size) {
    return replacefile(path, data, size, nullptr);
}

}  // namespace

// Looks at every argument, so --replay need not come first.
bool isreplay(int argc, const char* const* argv) {
    for (int a = 1; a < argc; a++)
        if (std::strcmp(argv[a], "--replay") == 0) return true;
    return false;
}

int runreplay(int argc, const char* const* argv) {
    ReplayOptions o;
    const std::string error = parse(argc, argv, o);
    if (o.help) {
        std::fputs(REPLAYUSAGE, stdout);
        return DONE;
    }
    if (!error.empty()) return fail(USAGEERROR, error + " (zr-sim --help for usage)");

    Replay r;
    std::string why;
    if (!readreplay(o.file, r, why)) return fail(BADREPLAY, why);
    auto battle = std::make_unique<BattleState>();
    if (!buildbattle(r.start, *battle, nullptr, why))
        return fail(BADREPLAY, excerpt(o.file, 200) + ": " + why);

    // The limit can only shorten the run: for a recording of 500 frames, --frames 200 runs 200 and
    // --frames 800 runs 500. The sign is tested before the cast, as -1 would turn into a huge
    // unsigned number.
    const uint32_t frames =
        o.frames >= 0 && uint64_t(o.frames) < r.frames ? uint32_t(o.frames) : r.frames;
    ReplaySource source(r);
    DriftCheck drift(r);
    for (uint32_t f = 0; f < frames; f++) {
        // Exactly one advance per step keeps the inputs in line with the frames. The check gets f
        // + 1, the number of frames completed, so the first state compared is that after frame 1.
        step(*battle, source.advance());
        drift.check(f + 1, *battle);
    }
    if (drift.drifted()) std::fprintf(stderr, "zr-sim: %s\n", drift.message().c_str());

    // A file that cannot be written returns FAILED even after a drift, whose message is already on
    // stderr by then. The counts are printed last, so such a failure leaves stdout empty.
    if (!o.dump.empty() &&
        !writeout(o.dump, battle->bigtab,
                  size_t(battle->sizex) * size_t(battle->sizey) * sizeof(ALLIN16)))
        return fail(FAILED, "cannot write '" + o.dump + "'");
    if (!o.page.empty()) {
        // Drawing reads the state alone: the last frame drawn on an erased page is the page a
        // live run shows last. With no frame run, nothing was drawn.
        auto vga = std::make_unique<Screen>();
        if (frames > 0) drawbattle(*battle, vga->page(0));
        if (!writeout(o.page, vga->page(0), PAGESIZE))
            return fail(FAILED, "cannot write '" + o.page + "'");
    }
    std::printf("howmany");
    for (int16_t c = 0; c < 6; c++) std::printf(" %d", battle->stillhowmany(c));
    std::printf("\nframes %u\n", frames);
    return drift.drifted() ? DRIFTED : DONE;
}

}  // namespace zr::sim
