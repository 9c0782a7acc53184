// Whole-file replacement and bounded reads on real folders: what each kind of target becomes,
// what is refused untouched, what a failed write leaves, and what two writers and a reader see
// at once.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "tempdir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes bytesof(std::string_view s) { return Bytes(s.begin(), s.end()); }

class Folder {
public:
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    // The mode is set by chmod after the file is written, because the umask cuts the mode at
    // creation: under TESTUMASK a new file would come out as 0640 even when a test asks for 0644.
    void put(const std::string& name, std::string_view content, mode_t mode = 0644) const {
        std::ofstream(*this / name, std::ios::binary) << content;
        ::chmod((*this / name).c_str(), mode);
    }
    std::string get(const std::string& name) const {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The link text is stored word for word, so it may be relative, absolute or name nothing at
    // all.
    void link(const std::string& name, const std::string& to) const {
        ASSERT_EQ(::symlink(to.c_str(), (*this / name).c_str()), 0) << std::strerror(errno);
    }

    // Every entry below the folder, links not followed: kind, permissions, owner, inode, and the
    // content of files or the text of links. Equal descriptions: nothing was touched.
    std::string describe() const {
        std::vector<std::string> lines;
        for (const auto& e : fs::recursive_directory_iterator(path)) {
            struct stat st;
            ::lstat(e.path().c_str(), &st);
            std::ostringstream line;
            line << e.path().string().substr(path.size()) << " " << std::oct << st.st_mode
                 << std::dec << " " << st.st_uid << ":" << st.st_gid << " #" << st.st_ino
                 << " rdev " << st.st_rdev;
            // Only regular files are opened: opening a FIFO with no writer would block the test
            // for good.
            if (S_ISREG(st.st_mode))
                line << " '" << get(e.path().string().substr(path.size() + 1)) << "'";
            if (S_ISLNK(st.st_mode)) line << " -> " << fs::read_symlink(e.path()).string();
            lines.push_back(line.str());
        }
        // Folder iteration has no fixed order; without sorting, two descriptions of the same
        // untouched folder could differ.
        std::sort(lines.begin(), lines.end());
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }

    // Temporary files of the replacement helper left behind.
    std::vector<std::string> strays() const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(path)) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 is a test for the prefix, so a name with .zr further in does
            // not count.
            if (name.rfind(".zr", 0) == 0) found.push_back(name);
        }
        return found;
    }

    test::TempDir made;
    std::string path = made.path.string();
};

// A umask that no default would give, so that a new file shows it applied.
constexpr mode_t TESTUMASK = 027;

// The umask belongs to the whole process, so the old one is put back after each test, or later
// tests would run under it.
class WithUmask : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ::umask(TESTUMASK); }
    void TearDown() override { ::umask(saved_); }

private:
    mode_t saved_ = 0;
};

// One kind of target and what replacefile must do with it. An empty lands marks a refusal, and
// only then is why looked at; path and lands differ when the path goes through links.
struct TargetCase {
    const char* name;
    // Makes what lies in the folder before; false when this machine does not allow it.
    std::function<bool(const Folder&)> make;
    std::string path;           // handed to replacefile, relative to the folder
    std::string lands;          // where the new content must be read back; empty when refused
    const char* why = nullptr;  // part of the one-line refusal
};

// gtest calls this to print a parameter, which gives the case's name instead of a dump of the
// struct's bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class ReplaceTarget : public WithUmask, public ::testing::WithParamInterface<TargetCase> {};

// A temporary name made by lengthening the target's own name would be too long for the folder
// here, so this case catches such a scheme.
const std::string longname(NAME_MAX, 'n');  // the longest name a folder takes

// Records the target, calls replacefile once and then follows one of two branches: a refusal must
// leave the folder's description identical, a success must put a new file at lands with the old
// one's permissions and owner. Links on the way must survive either outcome.
TEST_P(ReplaceTarget, LandsOrIsRefusedUntouched) {
    const TargetCase& c = GetParam();
    Folder f;
    if (!c.make(f))
        GTEST_SKIP() << "this machine does not allow making the target: " << std::strerror(errno);
    // Taken after make, so that it holds the target itself. It includes inode numbers, so even a
    // rewrite with the same content would show.
    const std::string before = f.describe();
    struct stat old {};
    // lstat looks at the entry named by lands itself. For a dangling link that entry does not
    // exist yet, so the new-file rules apply further down.
    const bool existed = !c.lands.empty() && ::lstat((f / c.lands).c_str(), &old) == 0;
    struct stat given {};
    // Remembers the link text, because a plain rename onto the given path would replace the link
    // by a regular file and leave its target old.
    const bool wasalink = ::lstat((f / c.path).c_str(), &given) == 0 && S_ISLNK(given.st_mode);
    const std::string linktext = wasalink ? fs::read_symlink(f / c.path).string() : "";

    std::string error;
    const bool ok = replacefile(f / c.path, bytesof("new content"), &error);

    // Checked before the branches, since neither a success nor a refusal may leave a temporary
    // file.
    EXPECT_TRUE(f.strays().empty()) << "temporary files left";
    if (c.lands.empty()) {
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // The message must fit on one line, whatever the path or cause.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(f.describe(), before) << "a refused target was touched";
        return;
    }
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(f.get(c.lands), "new content");
    struct stat now {};
    ASSERT_EQ(::lstat((f / c.lands).c_str(), &now), 0);
    EXPECT_TRUE(S_ISREG(now.st_mode));
    if (existed) {
        EXPECT_EQ(now.st_mode, old.st_mode) << "permissions changed";
        EXPECT_EQ(now.st_uid, old.st_uid) << "owner changed";
        EXPECT_EQ(now.st_gid, old.st_gid) << "group changed";
        // A new file put in place, not the old one rewritten: whoever holds the old one open
        // keeps reading it whole.
        EXPECT_NE(now.st_ino, old.st_ino);
    } else {
        // With no old file to copy permissions from, the usual 0666 less the umask applies: 0666 &
        // ~027 = 0640. The tight mode of a temporary file, such as mkstemp's 0600, would fail
        // here.
        EXPECT_EQ(now.st_mode & 07777, 0666 & ~TESTUMASK);
    }
    if (wasalink) {
        EXPECT_EQ(fs::read_symlink(f / c.path).string(), linktext) << "link changed";
    }
}

// For cases where nothing lies at the target beforehand; true lets the test go on.
bool none(const Folder&) { return true; }

// Each case makes its target in a fresh folder. Where put or link returns nothing, the comma
// operator supplies the true that make has to return. The names become part of the test names, so
// they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Targets, ReplaceTarget,
    ::testing::Values(
        TargetCase{"RegularFile", [](auto& f) { return f.put("t", "old"), true; }, "t", "t"},
        TargetCase{"NewFile", none, "t", "t"}, TargetCase{"LongestName", none, longname, longname},
        TargetCase{"LongestNameExisting", [](auto& f) { return f.put(longname, "old"), true; },
                   longname, longname},
        // Owner and group are given as root can; a user keeps his own anyway.
        TargetCase{"PermissionsAndOwnerKept",
                   [](auto& f) {
                       f.put("t", "old", 0600);
                       (void)!::chown((f / "t").c_str(), 4321, 4321);
                       return true;
                   },
                   "t", "t"},
        TargetCase{"ExecutableKept", [](auto& f) { return f.put("t", "old", 0751), true; }, "t",
                   "t"},
        TargetCase{"AbsoluteLink",
                   [](auto& f) {
                       f.put("t", "old");
                       f.link("l", f / "t");
                       return true;
                   },
                   "l", "t"},
        // Relative links are read from the folder each lies in.
        TargetCase{"ChainOfRelativeLinks",
                   [](auto& f) {
                       f.put("t", "old");
                       fs::create_directory(f / "sub");
                       // From sub/a the way goes to sub/b and then, by ../t, up to t in the top
                       // folder. Read from the top folder instead, ../t would point outside it.
                       f.link("sub/a", "b");
                       f.link("sub/b", "../t");
                       return true;
                   },
                   "sub/a", "t"},
        TargetCase{"DanglingLink", [](auto& f) { return f.link("l", "absent"), true; }, "l",
                   "absent"},
        TargetCase{"DanglingLinkIntoNoFolder",
                   [](auto& f) { return f.link("l", "nofolder/x"), true; }, "l", "",
                   "No such file"},
        TargetCase{"LinkLoop",
                   [](auto& f) {
                       // Each link leads to the other, so following them needs a bound. The
                       // expected words are part of the system's own message for too many levels
                       // of symbolic links.
                       f.link("a", "b");
                       f.link("b", "a");
                       return true;
                   },
                   "a", "", "symbolic links"},
        TargetCase{"Folder", [](auto& f) { return fs::create_directory(f / "d"); }, "d", "",
                   "folder"},
        TargetCase{"LinkToFolder",
                   [](auto& f) {
                       fs::create_directory(f / "d");
                       f.link("l", "d");
                       return true;
                   },
                   "l", "", "folder"},
        TargetCase{"DeviceNode",
                   [](auto& f) {
                       // Making a device node takes privileges. For an ordinary user mknod fails,
                       // make returns false and the test is skipped, not failed.
                       return ::mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
                   },
                   "null", "", "device"},
        TargetCase{"Fifo", [](auto& f) { return ::mkfifo((f / "p").c_str(), 0644) == 0; }, "p", "",
                   "FIFO"},
        TargetCase{"Socket",
                   [](auto& f) {
                       const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                       sockaddr_un a{};
                       a.sun_family = AF_UNIX;
                       std::snprintf(a.sun_path, sizeof a.sun_path, "%s", (f / "s").c_str());
                       // bind creates the socket's entry in the folder, and the entry stays after
                       // the descriptor is closed, so the target is still there for the test.
                       const bool made = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                       ::close(s);
                       return made;
                   },
                   "s", "", "socket"},
        TargetCase{"ReadOnlyFile", [](auto& f) { return f.put("t", "old", 0444), true; }, "t", "",
                   "read-only"},
        TargetCase{"LinkToReadOnlyFile",
                   [](auto& f) {
                       // A rename asks for write permission on the folder, not on the file, so it
                       // would replace this file without complaint. The refusal has to come from a
                       // check of the file the link leads to.
                       f.put("t", "old", 0444);
                       f.link("l", "t");
                       return true;
                   },
                   "l", "", "read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

// The child tries the write under a lowered limit and reports through its exit status; the parent
// then compares the folder with its description from before. Since that lists every entry, it
// proves both the old file intact and no temporary left.
TEST_F(WithUmask, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    Folder f;
    f.put("t", "old content");
    const std::string before = f.describe();
    // A file size limit below the new content makes the write fail halfway, as a full disk
    // would. In a child, so that the limit binds nobody else.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave by _exit: returning would run the destructor of its copy of f and
    // delete the folder that the parent still examines.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes let the 100000 byte write begin but not finish. With SIGXFSZ ignored, the
        // write past the limit returns an error instead of killing the child.
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string error;
        const bool ok = replacefile(f / "t", Bytes(100000, 'n'), &error);
        ::_exit(ok ? 1 : error.find("File too large") == std::string::npos ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write succeeded, 2: another message";
    EXPECT_EQ(f.describe(), before);
}

// A writer killed before its rename leaves its temporary file; the next writer in that folder
// clears the leftovers of writers that are gone, and nothing else.
TEST(Replacefile, ClearsTheTemporaryFilesOfWritersThatAreGone) {
    Folder f;
    // A process that has ended: its number names no process any more.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    // Until it is waited for, an ended child stays as a zombie and its number still counts as in
    // use, so the leftover would seem to belong to a live process.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = ".zr" + std::to_string(gone) + "-AbCdE9";
    // The parent of the test process is running, so a temporary file under its number may still be
    // in use and must stay.
    const std::string alive = ".zr" + std::to_string(::getppid()) + "-AbCdE9";
    // Each name misses the pattern of a dead writer's file in one way: a live process, five
    // characters after the dash instead of six, no number, and no leading dot.
    const std::vector<std::string> kept = {alive, ".zr" + std::to_string(gone) + "-short",
                                           ".zrnotanumber-AbCdE9",
                                           "zr" + std::to_string(gone) + "-AbCdE9"};
    f.put(dead, "left by a killed writer");
    for (const std::string& name : kept) f.put(name, "someone else's");
    // The error pointer may be null when the caller wants no message.
    ASSERT_TRUE(replacefile(f / "target", bytesof("new"), nullptr));
    EXPECT_FALSE(fs::exists(f / dead));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(f / name)) << name;
    EXPECT_EQ(f.get("target"), "new");
}

// Content that tells its own length and writer: a reader can tell a whole file from a short one
// or a mix of two.
Bytes record(uint8_t writer, size_t size) {
    Bytes b(size, writer);
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(size >> (8 * i));
    return b;
}

bool whole(const Bytes& b) {
    // Four length bytes and one writer byte are the least that can be judged; this also keeps b[4]
    // below within bounds.
    if (b.size() < 5) return false;
    size_t size = 0;
    for (int i = 0; i < 4; ++i) size |= size_t(b[i]) << (8 * i);
    // A truncated file fails on the length, and a file with parts from both writers fails on the
    // repeated byte.
    return size == b.size() &&
           std::all_of(b.begin() + 4, b.end(), [&](uint8_t v) { return v == b[4]; });
}

// Two child processes each replace the same file 200 times while this process reads it without
// pause. Whichever version a read meets, it must be complete.
TEST(Replacefile, TwoWritersAndAReaderAtOnce) {
    Folder f;
    const std::string shared = f / "shared";
    // The file exists before the writers start, so any failed read, even for a missing file,
    // counts as a fault of the replacement.
    ASSERT_TRUE(replacefile(shared, record('0', 1000), nullptr));
    constexpr int REPLACEMENTS = 200;
    constexpr size_t LARGEST = 200000;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            for (int i = 0; i < REPLACEMENTS; ++i) {
                // Sizes jump about between 5 and 200004, so that long and short versions follow
                // one another: writer 0 starts with 5 and then 7924, writer 1 with 104734. A
                // shorter file written over a longer one in place would show an old tail.
                const size_t size = 5 + (size_t(i) * 7919 + size_t(w) * 104729) % LARGEST;
                std::string error;
                if (!replacefile(shared, record(uint8_t('A' + w), size), &error)) {
                    std::fprintf(stderr, "writer %d: %s\n", w, error.c_str());
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
    }
    int reads = 0, broken = 0, running = 2;
    std::string firsterror;
    while (running > 0) {
        // The largest record is 5 + 199999 = 200004 bytes, exactly this limit, so no read is
        // refused for its size.
        const ReadResult r = readfile(shared, LARGEST + 4);
        ++reads;
        if (!r.ok || !whole(r.bytes)) {
            // Only the first failure is kept for the message; the others are just counted.
            if (broken++ == 0) firsterror = r.ok ? "a short or mixed file" : r.error;
        }
        for (pid_t& pid : writers) {
            int status = 0;
            // WNOHANG lets the reader go on while a writer still runs. A finished writer's number
            // is set to 0, and the test for pid > 0 matters because waitpid takes 0 to mean any
            // child of the process group.
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
                pid = 0;
                --running;
            }
        }
    }
    std::printf("%d reads while the writers ran\n", reads);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads; the first: " << firsterror;
    // With both writers done, one more read checks the version that was left in place.
    EXPECT_TRUE(whole(readfile(shared, LARGEST + 4).bytes));
    EXPECT_TRUE(f.strays().empty()) << "temporary files left";
}

// One file and the limit to read it with. The field want has two meanings, chosen by ok: how the
// content must begin, or words the refusal must contain.
struct ReadCase {
    const char* name;
    // Makes the file in the folder and returns the path to read.
    std::function<std::string(const Folder&)> make;
    size_t limit;
    const char* want;  // the start of the content read, or part of the error
    bool ok;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadLimit : public ::testing::TestWithParam<ReadCase> {};

// Reads one file under an alarm. A refusal must carry a one-line message and no bytes, so that a
// caller cannot take a partial read for content; a success must begin as expected and keep its
// memory within the limit.
TEST_P(ReadLimit, ReadsWithinTheLimitOrRefuses) {
    const ReadCase& c = GetParam();
    Folder f;
    const std::string path = c.make(f);
    // A read that blocks ends the test instead of hanging it.
    ::alarm(20);
    const ReadResult r = readfile(path, c.limit);
    ::alarm(0);
    // Fatal on a mismatch, because the checks that follow depend on which outcome was expected.
    ASSERT_EQ(r.ok, c.ok) << r.error;
    if (!r.ok) {
        EXPECT_NE(r.error.find(c.want), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        EXPECT_TRUE(r.bytes.empty());
        return;
    }
    const std::string got(r.bytes.begin(), r.bytes.end());
    EXPECT_EQ(got.rfind(c.want, 0), 0u) << got;
    // Capacity is checked and not just size: a buffer grown by doubling could hold few enough
    // bytes and still have taken more memory than allowed.
    EXPECT_LE(r.bytes.capacity(), c.limit) << "memory past the limit";
}

// Makes a file of exactly n bytes, for cases that sit on the limit or one byte past it.
std::string sized(const Folder& f, size_t n) {
    f.put("f", std::string(n, 'x'));
    return f / "f";
}

// The sized files come in pairs around the boundary: 1000 bytes pass a limit of 1000 and 1001 do
// not, and the same again at 0 and 1. The FIFO has no writer, so an ordinary blocking open would
// wait until the alarm; it has to be recognised by its kind and refused.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadLimit,
    ::testing::Values(
        ReadCase{"ExactlyTheLimit", [](auto& f) { return sized(f, 1000); }, 1000, "xxxx", true},
        ReadCase{"OneOver", [](auto& f) { return sized(f, 1001); }, 1000, "larger than 1000 bytes",
                 false},
        ReadCase{"EmptyWithNoRoom", [](auto& f) { return sized(f, 0); }, 0, "", true},
        ReadCase{"OneByteWithNoRoom", [](auto& f) { return sized(f, 1); }, 0, "larger than 0 bytes",
                 false},
        // Files of /proc tell a size of 0 and hold more: the limit must hold while reading.
        ReadCase{"UntoldSizeOver", [](auto&) { return std::string("/proc/self/status"); }, 64,
                 "larger than 64 bytes", false},
        ReadCase{"UntoldSizeWithin", [](auto&) { return std::string("/proc/self/status"); },
                 1 << 20, "Name:", true},
        ReadCase{"EndlessDevice", [](auto&) { return std::string("/dev/zero"); }, 1000, "device",
                 false},
        ReadCase{"FifoWithNoWriter",
                 [](auto& f) { return ::mkfifo((f / "p").c_str(), 0644), f / "p"; }, 1000, "FIFO",
                 false},
        ReadCase{"Folder", [](auto& f) { return f.path; }, 1000, "folder", false},
        ReadCase{"Missing", [](auto& f) { return f / "absent"; }, 1000, "No such file", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The input is a view with its own length, so it can hold a zero byte. View and pointer own
// nothing: the text behind them must outlive the test.
struct ExcerptCase {
    const char* name;
    std::string_view input;
    size_t max;
    const char* want;
};

void PrintTo(const ExcerptCase& c, std::ostream* os) { *os << c.name; }

class Excerpt : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(Excerpt, ShowsUntrustedBytesOnOneLine) {
    const ExcerptCase& c = GetParam();
    EXPECT_EQ(excerpt(c.input, c.max), c.want);
}

// These strings live at namespace scope because the cases keep only views and pointers into them.
// Within a file such constants are initialised from top to bottom, so forty has to stand above
// fortyandcut, which is built from it.
const std::string fifty(50, 'a');
const std::string forty(40, 'a');
const std::string newlines(45, '\n');
std::string repeated(const char* s, int n) {
    std::string r;
    while (n-- > 0) r += s;
    return r;
}
// Of the 45 newlines 40 are shown, each as four characters, and the dots mark the cut: 163
// characters from a limit of 40.
const std::string fortynewlines = repeated("\\x0a", 40) + "...";
const std::string fortyandcut = forty + "...";

// Forty characters under a limit of 40 come back without dots, while fifty are cut to forty plus
// dots. The zero-byte case gives its length of 3 outright, since a view made from the bare literal
// would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Excerpt,
    ::testing::Values(ExcerptCase{"Printable", "zrtab01.pcx ~{}", 40, "zrtab01.pcx ~{}"},
                      ExcerptCase{"ControlBytes", "a\nb\tc\r\x1b", 40, "a\\x0ab\\x09c\\x0d\\x1b"},
                      ExcerptCase{"Nul", std::string_view("x\0y", 3), 40, "x\\x00y"},
                      ExcerptCase{"HighBytes", "\x7f\x80\xff", 40, "\\x7f\\x80\\xff"},
                      ExcerptCase{"ExactlyMax", forty, 40, forty.c_str()},
                      ExcerptCase{"LongCut", fifty, 40, fortyandcut.c_str()},
                      // The limit counts input bytes, however wide each is shown.
                      ExcerptCase{"EscapesCut", newlines, 40, fortynewlines.c_str()},
                      ExcerptCase{"NothingShown", "abc", 0, "..."},
                      ExcerptCase{"Empty", "", 40, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A new file under a name nobody uses: whatever stands at the name (another writer's file, a
// link, a folder) is left as it was, and says the name is taken; a free name gets the bytes.
TEST(CreateFile, TakesOnlyAFreeNameAndLeavesWhatStandsThere) {
    Folder f;
    f.put("file", "another battle's");
    f.link("link", "file");
    f.link("dangling", "nowhere");
    fs::create_directory(f / "folder");
    const std::string before = f.describe();
    for (const char* name : {"file", "link", "dangling", "folder"}) {
        bool taken = false;
        std::string error;
        EXPECT_FALSE(createfile(f / name, bytesof("mine"), &error, &taken)) << name;
        EXPECT_TRUE(taken) << name;
        EXPECT_NE(error.find("taken"), std::string::npos) << error;
    }
    EXPECT_EQ(f.describe(), before);
    bool taken = true;
    ASSERT_TRUE(createfile(f / "new", bytesof("mine"), nullptr, &taken));
    EXPECT_FALSE(taken);
    EXPECT_EQ(f.get("new"), "mine");
    // Taken by another writer between the check and the commit: still left alone.
    FileWriter w;
    ASSERT_TRUE(w.open(f / "late", FileWriter::Mode::New, nullptr));
    ASSERT_TRUE(w.write("mine", 4));
    f.put("late", "the other's");
    EXPECT_FALSE(w.commit(nullptr, &taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(f.get("late"), "the other's");
    EXPECT_TRUE(f.strays().empty()) << "temporary files left";
}

// A file written in pieces is not there until its commit, and one dropped without a commit, or
// whose write failed, leaves the old file and no temporary file.
TEST(FileWriter, PiecesAppearWholeAtTheCommitOnly) {
    Folder f;
    f.put("target", "old");
    {
        FileWriter w;
        ASSERT_TRUE(w.open(f / "target", FileWriter::Mode::Replace, nullptr));
        ASSERT_TRUE(w.write("new ", 4));
        EXPECT_EQ(f.get("target"), "old");
        EXPECT_EQ(f.strays().size(), 1u);
    }
    EXPECT_EQ(f.get("target"), "old");
    EXPECT_TRUE(f.strays().empty());
    FileWriter w;
    ASSERT_TRUE(w.open(f / "target", FileWriter::Mode::Replace, nullptr));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.write("new ", 4));
    std::string error;
    ASSERT_TRUE(w.commit(&error)) << error;
    EXPECT_EQ(f.get("target"), "new new new ");
    EXPECT_TRUE(f.strays().empty());
}

}  // namespace
}  // namespace zr
