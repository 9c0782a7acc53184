#include "menus/maplist.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <unordered_map>
#include <utility>

#include "display/pcx.h"
#include "platform/platform.h"

namespace zr {

namespace {

const char* const MAPPATTERN = "zrtab???.pcx";

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Links are followed, as opening the map follows them. False when the file is gone already.
bool describe(MapFile& file) {
    struct stat st;
    if (::stat(file.name.c_str(), &st) != 0) return false;
    file.device = uint64_t(st.st_dev);
    file.inode = uint64_t(st.st_ino);
    file.size = int64_t(st.st_size);
    file.modified = nanoseconds(st.st_mtim);
    file.changed = nanoseconds(st.st_ctim);
    return true;
}

// Longer than any step of the file times' clock.
constexpr int64_t SETTLED = 2'000'000'000;

int64_t realtime() {
    timespec t;
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

// Written so lately that another change in the same step of the clock could leave its size and
// times as they are: what it holds is looked at again at the next step.
bool recent(const MapFile& file) { return file.modified >= realtime() - SETTLED; }

}  // namespace

bool MapList::samenames(const FolderStamp& now) const {
    // File times come from a clock that moves in steps: a change in the same step as the last
    // listing would leave the folder's times as they were, so only a folder already unchanged
    // for a while before that listing is trusted.
    return listed_ && now == folder_ && folder_.modified < listedat_ - SETTLED;
}

// The same names: each file is looked at again for its size and times.
bool MapList::restat() {
    for (MapFile& file : files_) {
        MapFile now;
        now.name = file.name;
        if (!describe(now)) return false;  // gone after all: the names are listed again
        if (!now.same(file)) ++generation_;
        if (!now.same(file) || recent(now)) file = std::move(now);
    }
    return true;
}

void MapList::relist() {
    std::unordered_map<std::string, size_t> before;
    before.reserve(files_.size());
    for (size_t i = 0; i < files_.size(); ++i) before.emplace(files_[i].name, i);

    std::vector<MapFile> now;
    ffblk block;
    for (int found = findfirst(MAPPATTERN, &block); found == 0; found = findnext(&block)) {
        MapFile file;
        file.name = std::move(block.ff_name);
        // One that went between the listing and this look is not there.
        if (!describe(file)) continue;
        const auto old = before.find(file.name);
        if (old != before.end() && files_[old->second].same(file) && !recent(file))
            file.validity = files_[old->second].validity;
        now.push_back(std::move(file));
    }
    const bool same = std::equal(now.begin(), now.end(), files_.begin(), files_.end(),
                                 [](const MapFile& a, const MapFile& b) { return a.same(b); });
    if (!same) ++generation_;
    files_ = std::move(now);
}

void MapList::refresh() {
    FolderStamp now;
    struct stat st;
    if (::stat(".", &st) == 0)
        now = {uint64_t(st.st_dev), uint64_t(st.st_ino), nanoseconds(st.st_mtim),
               nanoseconds(st.st_ctim)};
    const int64_t startedat = realtime();
    if (samenames(now) && restat()) return;
    relist();
    folder_ = now;
    listedat_ = startedat;
    listed_ = true;
}

bool MapList::isvalid(MapFile& file) {
    if (file.validity == MapFile::UNKNOWN)
        file.validity = isvalidmap(file.name.c_str()) ? MapFile::VALID : MapFile::INVALID;
    return file.validity == MapFile::VALID;
}

const MapFile* MapList::find(int n) {
    // A negative number (from a settings file) takes no step from the first map.
    if (n < 0) n = 0;
    for (MapFile& file : files_) {
        if (!isvalid(file)) continue;
        if (n-- == 0) return &file;
    }
    return nullptr;
}

int MapList::count() {
    int n = 0;
    for (MapFile& file : files_) n += isvalid(file) ? 1 : 0;
    return n;
}

void MapList::failed(const MapFile& file) {
    for (MapFile& f : files_)
        if (f.same(file)) f.validity = MapFile::INVALID;
}

}  // namespace zr
