#include "menus/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "battle/cursors.h"
#include "menus/mapchoice.h"

namespace zr {

namespace {

const char* const SETTINGSNAME = "zrset.dat";
// Written whole beside the settings, then renamed over them: a failed or interrupted write never
// leaves the settings half-written.
const char* const SETTINGSTEMP = "zrset.dat.new";

constexpr int WHERESIZE = sizeof(tabwherecursor);
constexpr int KEYSIZE = sizeof(tabkeycursor);
static_assert(std::endian::native == std::endian::little, "the file's map number is little-endian");
static_assert(WHERESIZE == 144 && KEYSIZE == 130 && WHERESIZE + KEYSIZE + 2 == SETTINGSSIZE);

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

bool writefully(int fd, const uint8_t* buf, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t w = write(fd, buf + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return false;
        if (w == 0) {
            errno = EIO;
            return false;
        }
        done += w;
    }
    return true;
}

// Cursor numbers name glyphs 1..26 and cursors; keys index tables of 128 entries. A damaged file
// could hold anything, so out-of-range values become empty places and undefined keys.
void dropbadvalues() {
    for (auto& team : tabwherecursor)
        for (auto& colour : team)
            for (uint8_t& place : colour)
                if (place > 26) place = 0;
    for (KEYSET& k : tabkeycursor)
        for (uint8_t* key : {&k.up, &k.down, &k.left, &k.right, &k.shift})
            if (*key > 127) *key = 0;
}

[[noreturn]] void nosettings(const char* why) {
    std::fprintf(stderr, "zr: cannot read the settings file %s: %s\n", SETTINGSNAME, why);
    std::exit(3);
}

// The old settings stay as they were; the menu goes on.
bool cannotwrite(int err, bool dropTemp) {
    if (dropTemp) unlink(SETTINGSTEMP);
    std::fprintf(stderr, "zr: cannot write the settings file %s: %s\n", SETTINGSNAME,
                 std::strerror(err));
    return false;
}

}  // namespace

void loadset() {
    // Non-blocking, so that a FIFO in the settings' place cannot hang the start; only an ordinary
    // file is taken as settings.
    int fd = open(SETTINGSNAME, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) nosettings(std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        nosettings("not an ordinary file");
    }
    uint8_t image[SETTINGSSIZE];
    ssize_t n = readfully(fd, image, sizeof image);
    close(fd);
    if (n < 0) nosettings(std::strerror(errno));

    // A short file fills the tables as far as it goes; the rest keeps what it held. Bytes past
    // the map number are ignored.
    uint8_t* where = &tabwherecursor[0][0][0];
    uint8_t* keys = reinterpret_cast<uint8_t*>(tabkeycursor);
    uint8_t* map = reinterpret_cast<uint8_t*>(&chosentab);  // little-endian, as in the file
    for (ssize_t i = 0; i < n; i++) {
        if (i < WHERESIZE)
            where[i] = image[i];
        else if (i < WHERESIZE + KEYSIZE)
            keys[i - WHERESIZE] = image[i];
        else
            map[i - WHERESIZE - KEYSIZE] = image[i];
    }
    dropbadvalues();
    setallcursor();
}

bool createset() {
    uint8_t image[SETTINGSSIZE];
    std::memcpy(image, tabwherecursor, WHERESIZE);
    std::memcpy(image + WHERESIZE, tabkeycursor, KEYSIZE);
    uint16_t map = uint16_t(chosentab);
    image[SETTINGSSIZE - 2] = map & 0xFF;
    image[SETTINGSSIZE - 1] = map >> 8;

    // A temporary file left by an interrupted run is stale: start afresh.
    unlink(SETTINGSTEMP);
    int fd = open(SETTINGSTEMP, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return cannotwrite(errno, false);
    if (!writefully(fd, image, sizeof image) || fsync(fd) != 0) {
        int err = errno;
        close(fd);
        return cannotwrite(err, true);
    }
    if (close(fd) != 0) return cannotwrite(errno, true);
    if (rename(SETTINGSTEMP, SETTINGSNAME) != 0) return cannotwrite(errno, true);
    // The rename itself lives in the folder; flushing it is a courtesy, not a condition.
    int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace zr
