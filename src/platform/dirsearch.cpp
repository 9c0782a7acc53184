// Directory search of the current folder, in a fixed order so that map numbers stay stable.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/platform.h"

namespace zr {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// One part of a name (before or after the last dot). `?` takes one character, or nothing when
// the name part has ended; `*` takes the rest of the part.
bool partmatches(std::string_view pattern, std::string_view name) {
    size_t n = 0;
    for (char p : pattern) {
        if (p == '*') return true;
        if (p == '?') {
            if (n < name.size()) ++n;
            continue;
        }
        if (n >= name.size() || lower(name[n]) != lower(p)) return false;
        ++n;
    }
    return n == name.size();
}

std::pair<std::string_view, std::string_view> splitname(std::string_view s) {
    size_t dot = s.rfind('.');
    if (dot == std::string_view::npos) return {s, {}};
    return {s.substr(0, dot), s.substr(dot + 1)};
}

std::string lowered(const std::string& s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), lower);
    return r;
}

bool lessnocase(const std::string& a, const std::string& b) {
    std::string la = lowered(a), lb = lowered(b);
    if (la != lb) return la < lb;
    // Names equal but for case (possible here, not on the original file system): the exact
    // bytes decide, so the order is still total and the same at every run.
    return a < b;
}

}  // namespace

bool namematches(const char* pattern, const char* name) {
    auto [pbase, pext] = splitname(pattern);
    auto [nbase, next] = splitname(name);
    return partmatches(pbase, nbase) && partmatches(pext, next);
}

int findfirst(const char* pattern, ffblk* block) {
    namespace fs = std::filesystem;
    block->matches.clear();
    block->next = 0;
    block->ff_name.clear();
    std::error_code ec;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Hidden files (a leading dot) and anything but ordinary files are not offered.
        if (name.empty() || name[0] == '.') continue;
        std::error_code tec;
        if (!it->is_regular_file(tec)) continue;
        if (namematches(pattern, name.c_str())) block->matches.push_back(std::move(name));
    }
    std::sort(block->matches.begin(), block->matches.end(), lessnocase);
    return findnext(block);
}

int findnext(ffblk* block) {
    if (block->next >= block->matches.size()) return -1;
    block->ff_name = block->matches[block->next++];
    return 0;
}

}  // namespace zr
