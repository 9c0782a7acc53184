#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace zr {

namespace {

// As the kernel's own limit on links followed while resolving one path.
constexpr int MAXLINKS = 40;
// Temporary names are ".zr", the writer's process number, "-" and six of these letters: short
// enough for any folder that holds the target, whatever the length of the target's own name, and
// telling whose they are, so that the leftovers of a writer that was killed can be cleared.
constexpr char NAMELETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int UNIQUELETTERS = 6;
constexpr int NAMETRIES = 100;
constexpr char TEMPPREFIX[] = ".zr";

// Paths go into one-line messages as they are, but for bytes that would break the line.
std::string shown(const std::string& path) { return excerpt(path, PATH_MAX); }

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

bool failwrite(std::string* error, const std::string& path, const std::string& why) {
    return fail(error, "cannot write " + shown(path) + ": " + why);
}

const char* kindof(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

std::string folderof(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool readlinktext(const std::string& link, std::string* text) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (size_t(n) == sizeof buffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    text->assign(buffer, size_t(n));
    return true;
}

// The file that path's bytes really go to: the end of its chain of symbolic links, which may not
// exist yet. On failure errno tells why.
bool resolvelinks(const std::string& path, std::string* target) {
    std::string at = path;
    for (int hops = 0; hops <= MAXLINKS; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            *target = at;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = at;
            return true;
        }
        std::string to;
        if (!readlinktext(at, &to)) return false;
        // A relative link is read from the folder the link lies in.
        at = (!to.empty() && to[0] == '/') ? to : folderof(at) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

// Why an existing target must not be replaced, or null when it may.
const char* refusal(const std::string& target, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return kindof(st.st_mode);
    if (!(st.st_mode & S_IWUSR)) return "it is read-only";
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return "it may not be written by this user";
    return nullptr;
}

void uniqueletters(char* out) {
    uint8_t noise[UNIQUELETTERS];
    if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != ssize_t(sizeof noise)) {
        // No randomness yet (early boot): the clock and the process still tell writers apart,
        // and O_EXCL settles any collision.
        timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t mix = uint64_t(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ uint64_t(::getpid());
        for (uint8_t& b : noise) b = uint8_t(mix >>= 8);
    }
    for (int i = 0; i < UNIQUELETTERS; ++i)
        out[i] = NAMELETTERS[noise[i] % (sizeof NAMELETTERS - 1)];
}

// A new empty file of a name nobody else uses, in folder. Created with 0666 so that the umask and
// the folder's default permissions apply, as to any new file. Returns the descriptor, or -1.
int createtemporary(const std::string& folder, std::string* name) {
    for (int tries = 0; tries < NAMETRIES; ++tries) {
        char letters[UNIQUELETTERS];
        uniqueletters(letters);
        *name = folder + "/" + TEMPPREFIX + std::to_string(::getpid()) + "-" +
                std::string(letters, UNIQUELETTERS);
        int fd;
        do {
            fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The process number in a temporary name of ours, or 0 when the name is not one.
pid_t writerof(const char* name) {
    const size_t prefix = sizeof TEMPPREFIX - 1;
    if (std::strncmp(name, TEMPPREFIX, prefix) != 0) return 0;
    const char* p = name + prefix;
    long pid = 0;
    for (; *p >= '0' && *p <= '9' && pid < 100'000'000; ++p) pid = pid * 10 + (*p - '0');
    if (pid <= 0 || *p != '-' || std::strlen(p + 1) != UNIQUELETTERS) return 0;
    for (const char* c = p + 1; *c; ++c)
        if (!std::strchr(NAMELETTERS, *c)) return 0;
    return pid_t(pid);
}

// A writer killed between creating its temporary file and renaming it leaves the file behind;
// the next writer in the folder clears those whose process is gone.
void clearleftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const pid_t pid = writerof(e->d_name);
        if (pid == 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

// The replaced file keeps what its owner gave it. The owner can be given only by a privileged
// user, the group only to a member: both are tried, neither is a condition.
bool keepattributes(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), old.st_gid);
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

bool writeall(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        at += n;
        size -= size_t(n);
    }
    return true;
}

bool syncfile(int fd) {
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

// The rename lives in the folder: flushing it makes the new content survive a crash. Readers see
// the new file already, and some file systems cannot flush a folder, so it is no condition.
void syncfolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    syncfile(fd);
    ::close(fd);
}

// Puts the temporary file in the target's place, under a name nobody uses: a target that exists
// is left alone (EEXIST). File systems without the atomic rename take a link, as atomic; those
// with neither, a look and a rename, which two writers could only race on such a file system.
bool placenew(const std::string& temporary, const std::string& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) return false;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(temporary.c_str(), target.c_str()) == 0;
}

bool readall(int fd, size_t limit, std::vector<uint8_t>* bytes, size_t hint, bool* toolarge) {
    size_t filled = 0;
    bytes->reserve(std::min(hint, limit));
    bytes->resize(std::min(hint, limit));
    for (;;) {
        if (filled == bytes->size()) {
            if (filled == limit) {
                // Full: one more byte means the file is over the limit.
                char probe;
                ssize_t n;
                do n = ::read(fd, &probe, 1);
                while (n < 0 && errno == EINTR);
                if (n < 0) return false;
                *toolarge = n > 0;
                return true;
            }
            // Grown by reserve, not by resize alone, so that the buffer never passes the limit.
            const size_t grown = std::min(limit, std::max<size_t>(4096, filled * 2));
            bytes->reserve(grown);
            bytes->resize(grown);
        }
        const ssize_t n = ::read(fd, bytes->data() + filled, bytes->size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        filled += size_t(n);
    }
    bytes->resize(filled);
    return true;
}

ReadResult readfailure(std::string message) {
    ReadResult r;
    r.error = std::move(message);
    return r;
}

}  // namespace

FileWriter::~FileWriter() { drop(); }

void FileWriter::drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    keep_ = false;
}

bool FileWriter::open(const std::string& path, Mode mode, std::string* error, bool* taken) {
    drop();
    if (taken) *taken = false;
    mode_ = mode;
    path_ = path;
    errno_ = 0;
    if (path.empty() || path.back() == '/') return failwrite(error, path, "not a file name");
    struct stat old;
    if (mode == Mode::New) {
        // The name itself is taken, whatever stands there: a file, a folder, a link.
        target_ = path;
        if (::lstat(path.c_str(), &old) == 0) {
            if (taken) *taken = true;
            return failwrite(error, path, "the name is taken");
        }
        if (errno != ENOENT) return failwrite(error, path, std::strerror(errno));
    } else {
        if (!resolvelinks(path, &target_)) return failwrite(error, path, std::strerror(errno));
        if (target_.back() == '/') return failwrite(error, path, "its link names a folder");
        const bool exists = ::lstat(target_.c_str(), &old) == 0;
        if (!exists && errno != ENOENT) return failwrite(error, path, std::strerror(errno));
        if (exists) {
            if (const char* why = refusal(target_, old)) return failwrite(error, path, why);
            old_ = old;
            keep_ = true;
        }
    }
    const std::string folder = folderof(target_);
    clearleftovers(folder);
    fd_ = createtemporary(folder, &temporary_);
    if (fd_ < 0) {
        temporary_.clear();
        drop();
        return failwrite(error, path, std::strerror(errno));
    }
    return true;
}

bool FileWriter::write(const void* data, size_t size) {
    if (fd_ < 0 || errno_ != 0) return false;
    if (writeall(fd_, data, size)) return true;
    errno_ = errno;
    return false;
}

bool FileWriter::commit(std::string* error, bool* taken) {
    if (taken) *taken = false;
    if (fd_ < 0) return failwrite(error, path_, "not open");
    bool ok = errno_ == 0 && (!keep_ || keepattributes(fd_, old_)) && syncfile(fd_);
    int saved = errno_ != 0 ? errno_ : errno;
    // Linux releases the descriptor even when close reports an interruption.
    if (::close(fd_) != 0 && errno != EINTR && ok) {
        ok = false;
        saved = errno;
    }
    fd_ = -1;
    if (ok) {
        ok = mode_ == Mode::New ? placenew(temporary_, target_)
                                : ::rename(temporary_.c_str(), target_.c_str()) == 0;
        saved = errno;
    }
    if (!ok) {
        drop();
        if (mode_ == Mode::New && saved == EEXIST) {
            if (taken) *taken = true;
            return failwrite(error, path_, "the name is taken");
        }
        return failwrite(error, path_, std::strerror(saved));
    }
    temporary_.clear();
    drop();
    syncfolder(folderof(target_));
    return true;
}

bool replacefile(const std::string& path, const void* data, size_t size, std::string* error) {
    FileWriter w;
    if (!w.open(path, FileWriter::Mode::Replace, error)) return false;
    w.write(data, size);  // a failure is commit's to tell
    return w.commit(error);
}

bool replacefile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return replacefile(path, bytes.data(), bytes.size(), error);
}

bool createfile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error,
                bool* taken) {
    FileWriter w;
    if (!w.open(path, FileWriter::Mode::New, error, taken)) return false;
    w.write(bytes.data(), bytes.size());
    return w.commit(error, taken);
}

ReadResult readfile(const std::string& path, size_t limit) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return readfailure("cannot read " + shown(path) + ": " + std::strerror(errno));

    ReadResult r;
    struct stat st;
    bool toolarge = false;
    if (::fstat(fd, &st) != 0) {
        r.error = "cannot read " + shown(path) + ": " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        r.error = "cannot read " + shown(path) + ": " + kindof(st.st_mode);
    } else if (uint64_t(st.st_size) > limit) {
        toolarge = true;
    } else if (!readall(fd, limit, &r.bytes, size_t(st.st_size), &toolarge)) {
        r.error = "cannot read " + shown(path) + ": " + std::strerror(errno);
    } else {
        r.ok = !toolarge;
    }
    ::close(fd);
    if (toolarge) {
        r.bytes = {};
        r.error = shown(path) + " is larger than " + std::to_string(limit) + " bytes";
    }
    if (!r.ok) r.bytes = {};
    return r;
}

std::string excerpt(std::string_view bytes, size_t max) {
    static constexpr char HEX[] = "0123456789abcdef";
    const size_t shownbytes = std::min(bytes.size(), max);
    std::string out;
    out.reserve(shownbytes + 3);
    for (size_t i = 0; i < shownbytes; ++i) {
        const uint8_t c = uint8_t(bytes[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    if (bytes.size() > max) out += "...";
    return out;
}

}  // namespace zr
