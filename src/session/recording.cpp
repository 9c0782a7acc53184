#include "session/recording.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "sim/hash.h"

namespace zr {

namespace fs = std::filesystem;

namespace {

// The length test comes first, so the loop cannot index past the end of a short name.
bool digits(const std::string& s, size_t from, size_t n) {
    if (s.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// The map's name as a file name part: its stem, with anything but letters, digits, '-' and '_'
// turned into '_'.
std::string mappart(const std::string& mapname) {
    std::string stem = mapname;
    const size_t dot = stem.rfind('.');
    // A dot in first place does not start an extension: ".map" stays whole and becomes "_map",
    // while "big.one.map" becomes "big_one".
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    if (stem.size() > 40) stem.resize(40);
    for (char& c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            c = '_';
    return stem.empty() ? "map" : stem;
}

// Battles started in the same second on the same map, far more than a person plays.
constexpr int MAXRENUMBER = 1000;

bool exists(const std::string& path) {
    // symlink_status does not follow links, so a dangling link counts as a taken name. A path that
    // cannot be examined counts as free.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

// The date, time and separators take 18 characters and the ending 4, so more than 22 leaves at
// least one for the map. The length test also guards the fixed indexes after it.
bool gamenamed(const std::string& name) {
    // YYYY-MM-DD_HHMMSS_MAP.zrr
    return name.size() > 22 && digits(name, 0, 4) && name[4] == '-' && digits(name, 5, 2) &&
           name[7] == '-' && digits(name, 8, 2) && name[10] == '_' && digits(name, 11, 6) &&
           name[17] == '_' && name.compare(name.size() - 4, 4, ".zrr") == 0;
}

std::string numbered(const std::string& path, int n) {
    // The number is added, never read back out of the name: a map's own name may end in one.
    const std::string stem = path.substr(0, path.size() - (path.ends_with(".zrr") ? 4 : 0));
    return stem + "-" + std::to_string(n) + ".zrr";
}

ReplayTarget ReplayTarget::statefolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // XDG folders are taken only as absolute paths; a relative one is ignored.
    if (state != nullptr && state[0] == '/') return folder(std::string(state) + "/zr/replays");
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return folder(std::string(home) + "/.local/state/zr/replays");
    return none();
}

std::string ReplayTarget::nextpath(const std::string& mapname, std::time_t when) {
    ++battles_;
    if (kind_ == Kind::None) return "";
    if (kind_ == Kind::Files)
        return battles_ == 1 ? where_ : where_ + "." + std::to_string(battles_);
    std::error_code ec;
    fs::create_directories(where_, ec);
    std::tm t{};
    localtime_r(&when, &t);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d_", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    const std::string base = where_ + "/" + stamp + mappart(mapname);
    std::string path = base + ".zrr";
    for (int n = 2; exists(path) && n <= MAXRENUMBER; ++n) path = numbered(base, n);
    return path;
}

void ReplayTarget::prune() const {
    if (kind_ != Kind::Folder) return;
    std::vector<std::string> mine;
    std::error_code ec;
    for (fs::directory_iterator it(where_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (gamenamed(name) && it->is_regular_file(ec)) mine.push_back(name);
    }
    if (mine.size() <= size_t(KEEPREPLAYS)) return;
    // The names begin with the date and time: the oldest sort first.
    std::sort(mine.begin(), mine.end());
    // Adding on the left avoids an unsigned subtraction. With 23 names, i runs over 0, 1 and 2,
    // and the newest 20 stay.
    for (size_t i = 0; i + KEEPREPLAYS < mine.size(); ++i) fs::remove(where_ + "/" + mine[i], ec);
}

ReplayWriter::ReplayWriter(BattleStart start, std::string path, bool fresh, RecordLimits limits)
    : recorder_(std::move(start), limits), path_(std::move(path)), given_(path_), fresh_(fresh) {}

// Destroying a joinable std::thread ends the program, and the thread still uses this object's
// members. Nothing is written here: without finish, the file stays at its last checkpoint.
ReplayWriter::~ReplayWriter() { flush(); }

void ReplayWriter::stepped(const BattleState& s, const FrameInputs& in) {
    recorder_.stepped(s, in);
    if (recorder_.full() && !saidfull_) {
        saidfull_ = true;
        std::fprintf(stderr,
                     "zr: the recording ends at frame %u, the most a recording holds; the battle "
                     "goes on unrecorded\n",
                     recorder_.replay().frames);
    }
    if (const Replay* r = recorder_.checkpoint()) {
        // The last checkpoint's write ended long ago (512 frames, or a few less before the
        // limit); the new one is encoded here and written beside the battle.
        flush();
        checkpoint_ = std::thread([this, bytes = encodereplay(*r)] { write(bytes); });
    }
}

bool ReplayWriter::finish(BattleEnd how, const BattleState& s) {
    // Without this wait, an older checkpoint could land on top of the final recording.
    flush();
    return write(encodereplay(recorder_.finish(how, s)));
}

bool ReplayWriter::write(const std::vector<uint8_t>& bytes) {
    std::string error;
    if (fresh_) {
        // The name was free when the battle began; another game may have written it since. Once
        // the file is ours, later writes replace it.
        bool taken = true;
        for (int n = 2; taken && n <= MAXRENUMBER + 1; ++n) {
            if (createfile(path_, bytes, &error, &taken)) {
                fresh_ = false;
                return true;
            }
            if (taken) path_ = numbered(given_, n);
        }
    } else if (replacefile(path_, bytes, &error)) {
        return true;
    }
    if (!failed_) std::fprintf(stderr, "zr: the battle is not recorded: %s\n", error.c_str());
    failed_ = true;
    return false;
}

bool completestart(BattleStart& start, const std::string& mapfile, const BattleState& first,
                   std::string& error) {
    ReadResult map = readfile(mapfile, MAXMAPBYTES);
    if (!map.ok) return error = map.error, false;
    start.mapname = startmapname(mapfile);
    start.map = std::move(map.bytes);
    start.hash = statehash(first);
    // The map file may have changed since it was loaded; only a start that rebuilds this very
    // battle is worth keeping.
    auto check = std::make_unique<BattleState>();
    return buildbattle(start, *check, nullptr, error);
}

std::unique_ptr<ReplayWriter> recordstart(ReplayTarget& target, BattleStart start) {
    const std::string path = target.nextpath(start.mapname, std::time(nullptr));
    if (path.empty()) return nullptr;
    return std::make_unique<ReplayWriter>(std::move(start), path, target.fresh());
}

std::unique_ptr<ReplayWriter> beginrecording(ReplayTarget& target, BattleStart start,
                                             const std::string& mapfile, const BattleState& first) {
    // Tested first, so an inactive target costs neither the map read nor the trial rebuild. A
    // start that fails below also returns before nextpath and uses up no battle number.
    if (!target.active()) return nullptr;
    std::string error;
    if (!completestart(start, mapfile, first, error)) {
        std::fprintf(stderr, "zr: the battle is not recorded: %s\n", error.c_str());
        return nullptr;
    }
    return recordstart(target, std::move(start));
}

}  // namespace zr
