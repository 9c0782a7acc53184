// zr-headless: the whole game on the scripted platform, for tests and recorded sessions.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/theprog.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/platform.h"

namespace {

const char* const USAGE =
    "usage: zr-headless [--dir DIR] [--shots DIR] [--seed N] [--record FILE] SCRIPT\n";

// Returns the status along with printing, so that a caller can end with `return usage(...)`. It
// serves every failure found before the game starts, an unreadable script or a folder that cannot
// be made as well as a wrong option, so all of these exit with 2.
int usage(const std::string& problem) {
    std::fprintf(stderr, "zr-headless: %s\n%s", problem.c_str(), USAGE);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string dir, shots, scriptPath, record;
    uint32_t seed = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--dir" || arg == "--shots" || arg == "--seed" || arg == "--record") {
            if (a + 1 >= argc) return usage(arg + " needs a value");
            // Stepping `a` here keeps the value from being read as an argument of its own.
            // Whatever follows is taken, even with a leading dash: `--dir --shots` names a folder
            // called `--shots`.
            const std::string value = argv[++a];
            // Given, yet naming nothing: never taken for the option left out.
            if (value.empty()) return usage(arg + " needs a value, not an empty one");
            if (arg == "--dir") dir = value;
            if (arg == "--shots") shots = value;
            if (arg == "--record") record = value;
            if (arg == "--seed") {
                const char* last = value.data() + value.size();
                // For an unsigned type from_chars accepts no sign, so `-1` is an error, and
                // 4294967296 is reported as out of range. It stops quietly at the first character
                // that is no digit, as in `12x`, which is why the end is compared too.
                const auto [end, err] = std::from_chars(value.data(), last, seed);
                if (err != std::errc() || end != last || value.empty()) {
                    return usage("--seed takes a whole number 0..4294967295");
                }
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return usage("unknown option " + arg);
        } else if (arg.empty()) {
            return usage("an empty name for the script");
        } else if (scriptPath.empty()) {
            scriptPath = arg;
        } else {
            return usage("one script only");
        }
    }
    if (scriptPath.empty()) return usage("no script");

    std::error_code ec;
    // Read before the change of folder below, so a relative script name counts from where the tool
    // was started.
    const zr::ReadResult read = zr::readfile(scriptPath, zr::SCRIPTLIMIT);
    if (!read.ok) return usage("cannot read the script: " + read.error);
    zr::ScriptParse script = zr::parsescript(std::string(read.bytes.begin(), read.bytes.end()));
    if (!script.error.empty()) return usage(zr::excerpt(scriptPath, 200) + ": " + script.error);

    // Both folders are named from where the tool was started, before it moves into the game's.
    fs::path shotsDir = fs::absolute(shots.empty() ? fs::path(".") : fs::path(shots), ec);
    // create_directories returns false for a folder that is already there, so that case is tested
    // first.
    if (!shots.empty() && !fs::is_directory(shotsDir, ec) &&
        !fs::create_directories(shotsDir, ec)) {
        return usage("cannot make the folder " + shots);
    }
    zr::RunSetup setup;
    // The battles of the run: FILE, FILE.2, FILE.3...
    if (!record.empty()) setup.record = zr::ReplayTarget::files(fs::absolute(record, ec).string());
    if (!dir.empty()) {
        fs::current_path(dir, ec);
        if (ec) return usage("cannot enter the folder " + dir + ": " + ec.message());
    }

    // Static, because the `started` lambda below uses it without a capture. The steps are moved
    // out, so `script` must not be used for them afterwards.
    static zr::HeadlessPlatform headless(std::move(script.steps), seed, shotsDir.string());
    zr::setPlatform(&headless);
    // `dump NAME`: the battlefield's squares as they stand, in zr-sim's --dump format.
    setup.started = [](zr::Game& g) {
        // The game is held by reference: each dump copies the squares as they are at that moment,
        // with the size of the battle then in play.
        headless.setDumpSource([&g] {
            const auto* squares = reinterpret_cast<const uint8_t*>(g.battle.bigtab);
            const size_t n = size_t(g.battle.sizex) * size_t(g.battle.sizey) * sizeof(zr::ALLIN16);
            return std::vector<uint8_t>(squares, squares + n);
        });
    };
    return zr::zrmain(setup);
}
