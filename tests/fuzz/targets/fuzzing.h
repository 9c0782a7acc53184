// What the fuzz targets share: a private working folder, writing an input as a named file, and
// checks that keep the input that broke them.
#pragma once

#include <ftw.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zr::fuzz {

// Each target runs in a fresh folder of its own, so the game's fixed file names cannot meet
// the files of another target running at the same time; it goes when the run ends.
inline char scratch[] = "/tmp/zr-fuzz-XXXXXX";

inline void enterscratchfolder() {
    if (!mkdtemp(scratch) || chdir(scratch) != 0) {
        std::perror("zr fuzz: scratch folder");
        std::abort();
    }
    std::atexit([] {
        nftw(
            scratch,
            [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 8,
            FTW_DEPTH | FTW_PHYS);
    });
}

inline void writefile(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(name);
        std::abort();
    }
}

// Every check of a target ends here: the input that broke it is kept by libFuzzer.
inline void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "zr fuzz: broken: %s\n", what);
        std::abort();
    }
}

}  // namespace zr::fuzz
