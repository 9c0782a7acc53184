// zr-arena: a tournament of computer levels (and colours that stand still) over a set of maps,
// the battles spread over every core. Each battle is a value of its own, so the table is the
// same whatever the number of threads.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ai/computer.h"
#include "ai/match.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"

namespace zr {
namespace {

// Exit statuses of the program: run returns the first or the last, main the middle one when
// parseoptions reports an error.
constexpr int DONE = 0, USAGEERROR = 2, BADMAP = 4;

const char* const USAGE =
    "usage: zr-arena [options] MAP...\n"
    "Battles between computer levels on the maps given, on every core, and a table of the\n"
    "results with 95 % intervals. A player wins a battle when its colour holds every man, and\n"
    "loses it when another colour does or when its colour has no man left.\n"
    "\n"
    "  --players P,P,...  the players, one colour each: easy, normal, hard or standing (a\n"
    "                     cursor that never moves); 2 to 6 of them (default hard,standing);\n"
    "                     P:N gives the player N cursors of its colour (1 to 4, default 1)\n"
    "  --battles N        battles in all (default 24); one after another they take the next\n"
    "                     map, and every second battle is the one before with the players'\n"
    "                     colours and start squares passed round\n"
    "  --frames N         frames before a battle counts as unfinished (default 10000)\n"
    "  --seed N           the first battle's seed (default 1); repeatable: the tournament is\n"
    "                     played once for each seed\n"
    "  --threads N        battles run at once (default: one per core)\n"
    "  --percent P        share of the free squares filled with men (default 20)\n"
    "  --list             one line per battle as well\n"
    "  --help             print this text\n";

struct Options {
    std::vector<Player> players;
    // Runs parallel to players, entry for entry: parseplayers pushes to both at once and the
    // default fills both, because run reads the two with the same index.
    std::vector<uint8_t> cursors;  // each player's
    std::vector<std::string> maps;
    std::vector<uint32_t> seeds;
    int battles = 24;
    int64_t frames = 10000;
    // 0 stands for not given; parseoptions replaces it with the core count before run sees it.
    int threads = 0;
    int16_t percent = 20;
    bool list = false;
    bool help = false;
};

// Accepts a value only if the whole string is a decimal number within lo..hi, so "12x" fails at
// the x. A number too long for long long is clamped by strtoll to its extreme value, which the
// callers' narrower ranges then refuse. On failure out keeps its old value.
bool number(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    char* end = nullptr;
    if (s.empty()) return false;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Returns an empty string on success, otherwise the message to print. "hard:2,standing" gives the
// players Hard and Standing with cursors 2 and 1. Both lists are cleared first, so a repeated
// --players replaces the earlier one.
std::string parseplayers(const std::string& value, std::vector<Player>& out,
                         std::vector<uint8_t>& cursors) {
    out.clear();
    cursors.clear();
    size_t from = 0;
    for (;;) {
        const size_t comma = value.find(',', from);
        std::string name = value.substr(from, comma == std::string::npos ? comma : comma - from);
        int64_t n = 1;
        if (const size_t colon = name.find(':'); colon != std::string::npos) {
            if (!number(name.substr(colon + 1), 1, MAXCURSORSEACH, n))
                return "cursors in '" + name + "' want 1.." + std::to_string(MAXCURSORSEACH);
            // The count is cut off so that parseplayer gets the bare name.
            name.resize(colon);
        }
        Player p;
        if (!parseplayer(name, p)) return "unknown player '" + name + "'";
        out.push_back(p);
        cursors.push_back(uint8_t(n));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // The number of players is checked only after the whole list is read, so an unknown name is
    // reported before a wrong count.
    if (out.size() < 2 || out.size() > 6) return "--players wants 2 to 6 players";
    return "";
}

std::string parseoptions(int argc, char** argv, Options& o) {
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        // Ends the parsing at once: nothing after it is looked at, and the missing-MAP check below
        // is skipped.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return "";
        }
        if (arg == "--list") {
            o.list = true;
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // arg begins with two dashes. Whatever does not is taken as a map path.
        if (arg.rfind("--", 0) != 0) {
            if (arg.empty()) return "an empty name for a MAP";
            o.maps.push_back(arg);
            continue;
        }
        if (a + 1 >= argc) return arg + " wants a value";
        const std::string value = argv[++a];
        int64_t n = 0;
        std::string error;
        if (arg == "--players") {
            error = parseplayers(value, o.players, o.cursors);
        } else if (arg == "--battles") {
            // A refused number leaves n at 0, and that 0 is stored, but the error returned after
            // the chain keeps run from being reached with it.
            if (!number(value, 1, 1000000, n)) error = "--battles wants 1..1000000";
            o.battles = int(n);
        } else if (arg == "--frames") {
            if (!number(value, 1, INT32_MAX, n)) error = "--frames wants 1..2147483647";
            o.frames = n;
        } else if (arg == "--seed") {
            if (!number(value, 0, UINT32_MAX, n)) error = "--seed wants 0..4294967295";
            o.seeds.push_back(uint32_t(n));
        } else if (arg == "--threads") {
            if (!number(value, 1, 1024, n)) error = "--threads wants 1..1024";
            o.threads = int(n);
        } else if (arg == "--percent") {
            if (!number(value, 1, 100, n)) error = "--percent wants 1..100";
            o.percent = int16_t(n);
        } else {
            error = "unknown option '" + arg + "'";
        }
        if (!error.empty()) return error;
    }
    if (o.maps.empty()) return "no MAP given";
    // Defaults wait until all arguments are read, since only then is it known what was left out.
    if (o.players.empty()) o.players = {Player::Hard, Player::Standing}, o.cursors = {1, 1};
    if (o.seeds.empty()) o.seeds.push_back(1);
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed
    // to play the battles.
    if (o.threads == 0) o.threads = int(std::max(1u, std::thread::hardware_concurrency()));
    return "";
}

// A 95 % interval for a share of k out of n (Wilson's), in percent.
void interval(int k, int n, double& low, double& high) {
    // With nothing counted the share could be anything, and the division below must not happen.
    if (n == 0) {
        low = 0, high = 100;
        return;
    }
    // For 5 of 10: p = 0.5, z2 = 0.384, centre = 0.5 and half = 0.263, so the interval is 23.7 to
    // 76.3.
    const double z = 1.96, p = double(k) / n, z2 = z * z / n;
    const double centre = (p + z2 / 2) / (1 + z2);
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n)) / (1 + z2);
    // The clamps keep rounding from pushing an end past 0 or 100, which the formula reaches
    // exactly at k = 0 and k = n.
    low = 100 * std::max(0.0, centre - half);
    high = 100 * std::min(1.0, centre + half);
}

// The time the calling thread has run, in seconds: a battle's own work, whatever else the
// machine does meanwhile.
double threadseconds() {
    // Only the difference of two readings taken on the same thread means anything.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Every battle adds one to exactly one of the three counts of each player, so they sum to the
// number of battles. winframes covers won battles only.
struct Tally {
    int wins = 0, losses = 0, unfinished = 0;
    int64_t winframes = 0;
};

int run(const Options& o) {
    std::vector<std::unique_ptr<BattleState>> maps;
    // All maps are loaded before any thread starts, so a bad one ends the program with no battle
    // played.
    for (const std::string& path : o.maps) {
        auto s = std::make_unique<BattleState>();
        auto page = std::make_unique<uint8_t[]>(PAGESIZE);
        Palettes pal;
        if (!chargetab(path.c_str(), page.get(), pal, *s)) {
            std::fprintf(stderr, "zr-arena: '%s' is not a valid map\n", path.c_str());
            return BADMAP;
        }
        maps.push_back(std::move(s));
    }

    // The full list is fixed before the workers start, seed by seed: 24 battles and two seeds make
    // 48 matches, the second seed's from index 24.
    std::vector<Match> matches;
    for (uint32_t seed : o.seeds)
        for (int b = 0; b < o.battles; ++b) {
            Match m = arrange(o.players, b, int(maps.size()), seed);
            for (size_t p = 0; p < o.cursors.size(); ++p) m.cursors[p] = o.cursors[p];
            matches.push_back(m);
        }
    // Sized in advance so that each worker writes only the elements of its own match and no lock
    // is needed.
    std::vector<Outcome> outcomes(matches.size());
    std::vector<double> busy(matches.size());

    std::atomic<size_t> next{0};
    auto worker = [&] {
        // One state per thread, reused: each battle starts by copying its map over the whole of
        // it, and the loaded maps are only read.
        auto s = std::make_unique<BattleState>();
        auto players = std::make_unique<ComputerPlayers>();
        // The atomic increment hands each index to one worker only; a worker stops at its first
        // index past the end. Long battles therefore do not hold up the other threads.
        for (size_t i; (i = next++) < matches.size();) {
            const Match& m = matches[i];
            const double t0 = threadseconds();
            *s = *maps[size_t(m.map)];
            outcomes[i] = play(*s, *players, m, o.percent, o.frames);
            busy[i] = threadseconds() - t0;
        }
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t) threads.emplace_back(worker);
    // After the joins the results can be read without locking, and the worker's references to
    // these locals are no longer used.
    for (std::thread& t : threads) t.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    std::vector<Tally> tally(o.players.size());
    for (size_t i = 0; i < matches.size(); ++i) {
        const Outcome& r = outcomes[i];
        if (o.list)
            std::printf("battle %zu: map %d seed %u: %s (%.2f s)\n", i, matches[i].map,
                        matches[i].seed, describe(matches[i], r).c_str(), busy[i]);
        // Judged per player: one battle can be lost for one colour and unfinished for another.
        for (size_t p = 0; p < o.players.size(); ++p) {
            if (r.winner == int(p))
                ++tally[p].wins, tally[p].winframes += r.frames;
            else if (r.lost(int(p)))
                ++tally[p].losses;
            else
                ++tally[p].unfinished;
        }
    }

    std::printf("%zu battles on %zu maps, at most %lld frames each\n", matches.size(), maps.size(),
                static_cast<long long>(o.frames));
    std::printf("%-3s %-9s %6s %7s %11s  %-22s %-22s %s\n", "#", "player", "wins", "losses",
                "unfinished", "won of all (95 %)", "won of decided (95 %)", "frames to win");
    // At least 1, since --battles and the seed list are never empty, so the shares of all can
    // divide by it.
    const int n = int(matches.size());
    for (size_t p = 0; p < o.players.size(); ++p) {
        const Tally& t = tally[p];
        double lo, hi, dlo, dhi;
        interval(t.wins, n, lo, hi);
        // Unfinished battles are left out here: 6 wins, 2 losses and 2 unfinished are 60 % of all
        // but 75 % of decided.
        interval(t.wins, t.wins + t.losses, dlo, dhi);
        char all[64], decided[64];
        std::snprintf(all, sizeof all, "%5.1f %% (%.1f-%.1f)", 100.0 * t.wins / n, lo, hi);
        std::snprintf(decided, sizeof decided, "%5.1f %% (%.1f-%.1f)",
                      t.wins + t.losses ? 100.0 * t.wins / (t.wins + t.losses) : 0.0, dlo, dhi);
        std::string name = playername(o.players[p]);
        if (o.cursors[p] > 1) name += ":" + std::to_string(o.cursors[p]);
        std::printf("%-3zu %-9s %6d %7d %11d  %-22s %-22s %lld\n", p, name.c_str(), t.wins,
                    t.losses, t.unfinished, all, decided,
                    t.wins ? static_cast<long long>(t.winframes / t.wins) : 0LL);
    }
    std::printf("%.2f s on %d threads: %.1f battles per minute\n", took.count(), o.threads,
                took.count() > 0 ? 60.0 * n / took.count() : 0.0);
    // What the battles cost the threads, against what they could have run: the threads idle at
    // the end (the longest battles) or held back by other work on the machine.
    double work = 0, longest = 0;
    // With 4 threads, 10 s elapsed and 36 s of work, the share printed below is 90 %.
    for (double b : busy) work += b, longest = std::max(longest, b);
    std::printf("%.2f s of battles (longest %.2f s), %.0f %% of %d threads' time\n", work, longest,
                took.count() > 0 ? 100.0 * work / (took.count() * o.threads) : 0.0, o.threads);
    return DONE;
}

}  // namespace
}  // namespace zr

int main(int argc, char** argv) {
    using namespace zr;
    Options o;
    const std::string error = parseoptions(argc, argv, o);
    // Tested before the error, so that asking for help succeeds and prints to stdout even with no
    // map named.
    if (o.help) {
        std::fputs(USAGE, stdout);
        return DONE;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "zr-arena: %s (zr-arena --help for usage)\n", error.c_str());
        return USAGEERROR;
    }
    return run(o);
}
