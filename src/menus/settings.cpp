#include "menus/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/files.h"

namespace zr {

namespace {

const char* const SETTINGSNAME = "zrset.dat";

// Reads up to n bytes; the count read, or -1 on an error.
ssize_t readfully(int fd, uint8_t* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += r;
    }
    return got;
}

// Cursor numbers name glyphs 1..26 and cursors; keys index tables of 128 entries. A damaged file
// could hold anything.
void dropbadvalues(Settings& set) {
    for (auto& team : set.tabwherecursor)
        for (auto& colour : team)
            for (uint8_t& place : colour)
                if (place > 26) place = 0;
    for (KEYSET& k : set.tabkeycursor)
        for (uint8_t* key : {&k.up, &k.down, &k.left, &k.right, &k.shift})
            if (*key > 127) *key = 0;
}

bool nosettings(const char* why) {
    std::fprintf(stderr, "zr: cannot read the settings file %s: %s\n", SETTINGSNAME, why);
    return false;
}

}  // namespace

void encodesettings(const Settings& set, uint8_t (&image)[SETTINGSSIZE]) {
    std::memcpy(image, set.tabwherecursor, WHERESIZE);
    std::memcpy(image + WHERESIZE, set.tabkeycursor, KEYSIZE);
    const uint16_t map = uint16_t(set.chosentab);
    image[SETTINGSSIZE - 2] = map & 0xFF;
    image[SETTINGSSIZE - 1] = map >> 8;
}

void decodesettings(const uint8_t* image, size_t n, Settings& set) {
    uint8_t* where = &set.tabwherecursor[0][0][0];
    uint8_t* keys = reinterpret_cast<uint8_t*>(set.tabkeycursor);
    uint16_t map = uint16_t(set.chosentab);
    for (size_t i = 0; i < n && i < size_t(SETTINGSSIZE); i++) {
        if (i < WHERESIZE)
            where[i] = image[i];
        else if (i < WHERESIZE + KEYSIZE)
            keys[i - WHERESIZE] = image[i];
        else if (i == SETTINGSSIZE - 2)
            map = uint16_t((map & 0xFF00) | image[i]);
        else
            map = uint16_t((map & 0x00FF) | image[i] << 8);
    }
    set.chosentab = int16_t(map);
    dropbadvalues(set);
}

bool loadset(Settings& set) {
    // Non-blocking, so that a FIFO in the settings' place cannot hang the start; only an ordinary
    // file is taken as settings.
    int fd = open(SETTINGSNAME, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nosettings(std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nosettings("not an ordinary file");
    }
    uint8_t image[SETTINGSSIZE];
    ssize_t n = readfully(fd, image, sizeof image);
    close(fd);
    if (n < 0) return nosettings(std::strerror(errno));
    decodesettings(image, size_t(n), set);
    return true;
}

bool createset(const Settings& set) {
    uint8_t image[SETTINGSSIZE];
    encodesettings(set, image);
    std::string error;
    if (replacefile(SETTINGSNAME, image, sizeof image, &error)) return true;
    // The old settings stay as they were; the menu goes on.
    std::fprintf(stderr, "zr: cannot write the settings file %s: %s\n", SETTINGSNAME,
                 error.c_str());
    return false;
}

}  // namespace zr
