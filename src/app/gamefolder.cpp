#include "app/gamefolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/files.h"

namespace zr {

namespace {

constexpr const char* MANIFEST = ".shipped";
// Far above any map, backdrop or settings file, and the manifest of a few hundred names.
constexpr size_t SHIPPEDLIMIT = 16 * 1024 * 1024;
constexpr size_t MANIFESTLIMIT = 1024 * 1024;

bool isdir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing
// and fillgamefolder leaves it in place instead of copying over it.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Every folder of the path, as mkdir -p.
bool makefolders(const std::string& path, std::string& error) {
    // For "/a/b" this makes "/a" and then "/a/b"; starting at 1 keeps the leading slash from
    // yielding an empty name.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error =
                "cannot make the game folder " + excerpt(part, 200) + ": " + std::strerror(errno);
            return false;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the end result is
    // tested. An empty path skips the loop and fails here.
    if (!isdir(path)) {
        error = excerpt(path, 200) + " is not a folder";
        return false;
    }
    return true;
}

// A fingerprint of a file's content, to tell whether the player changed it (FNV-1a).
uint64_t fingerprint(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    // The product wraps modulo 2^64, as the hash intends. The results are stored in players'
    // manifests, so changing this function would make every noted file look edited and end its
    // updates.
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The shipped files: the regular files of the data folder whose names are plain.
std::vector<std::string> shippednames(const std::string& shipped) {
    std::vector<std::string> names;
    DIR* d = ::opendir(shipped.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // Besides "." and "..", this keeps a shipped file from ever taking the manifest's own
        // name.
        if (name.empty() || name[0] == '.') continue;
        struct stat st;
        if (::stat((shipped + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes every run copy in the same sequence.
    std::sort(names.begin(), names.end());
    return names;
}

// The manifest: one "FINGERPRINT NAME" a line, in hexadecimal, of what was last copied in.
std::map<std::string, uint64_t> readmanifest(const std::string& path) {
    std::map<std::string, uint64_t> m;
    const ReadResult r = readfile(path, MANIFESTLIMIT);
    // Without a readable manifest the map is empty, and every file already in the folder then
    // counts as the player's own.
    if (!r.ok) return m;
    std::string text(r.bytes.begin(), r.bytes.end());
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(at, nl - at);
        // Moving on before the line is checked lets the continues below skip a malformed line
        // without looping on it.
        at = nl + 1;
        const size_t space = line.find(' ');
        if (space == std::string::npos || space == 0) continue;
        char* end = nullptr;
        const uint64_t h = std::strtoull(line.c_str(), &end, 16);
        // The number must end exactly at the first space; all that follows is the name, further
        // spaces included. "00000000000000ff my map" gives 255 for "my map".
        if (end != line.c_str() + space) continue;
        m[line.substr(space + 1)] = h;
    }
    return m;
}

}  // namespace

std::string defaultgamefolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/zr";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/zr";
    return {};
}

std::string shippeddata() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        // readlink writes no terminator, which is why one byte of the buffer was held back.
        exe[n] = '\0';
        std::string dir(exe);
        dir.resize(dir.rfind('/') + 1);
        const std::string candidate = dir + ZR_SHIPPED_RELATIVE;
        if (isdir(candidate)) return candidate;
    }
    return isdir(ZR_SHIPPED_ABSOLUTE) ? ZR_SHIPPED_ABSOLUTE : "";
}

bool isgamefolder(const std::string& folder) { return exists(folder + "/zrset.dat"); }

bool fillgamefolder(const std::string& shipped, const std::string& folder, std::string& error,
                    std::vector<std::string>& skipped) {
    if (!makefolders(folder, error)) return false;
    const std::string manifestpath = folder + "/" + MANIFEST;
    std::map<std::string, uint64_t> manifest = readmanifest(manifestpath);
    bool changed = false;
    for (const std::string& name : shippednames(shipped)) {
        const ReadResult source = readfile(shipped + "/" + name, SHIPPEDLIMIT);
        if (!source.ok) continue;  // nothing to bring; the game says what it misses
        const uint64_t fresh = fingerprint(source.bytes);
        const std::string target = folder + "/" + name;
        const auto noted = manifest.find(name);
        if (exists(target)) {
            // Only a file still as we shipped it may be brought up to date.
            if (noted == manifest.end() || noted->second == fresh) continue;
            const ReadResult mine = readfile(target, SHIPPEDLIMIT);
            if (!mine.ok || fingerprint(mine.bytes) != noted->second) continue;
        }
        // Not noted as brought: the next start tries again.
        std::string why;
        if (!replacefile(target, source.bytes, &why)) {
            skipped.push_back(why);
            continue;
        }
        manifest[name] = fresh;
        changed = true;
    }
    if (!changed) return true;
    std::string text;
    for (const auto& [name, h] : manifest) {
        char hex[20];
        std::snprintf(hex, sizeof hex, "%016llx ", static_cast<unsigned long long>(h));
        text += hex + name + "\n";
    }
    // Without the note the next start takes the files brought now for the player's own and
    // leaves them as they are: a lost update, never a lost file.
    std::string why;
    if (!replacefile(manifestpath, text.data(), text.size(), &why)) skipped.push_back(why);
    return true;
}

}  // namespace zr
