// The files the tools read, made endless, huge or garbled: each tool refuses with status 2 and a
// short printable message, and stays small while it reads (its peak resident size, from the
// kernel's account of the finished child).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tempdir.h"

namespace zr::testing {
namespace {

namespace fs = std::filesystem;

constexpr long MOSTKB = 64 * 1024;    // every run stays under 64 MB
constexpr size_t MOSTMESSAGE = 1000;  // bytes of standard error, usage text included
constexpr size_t HUGE = 100'000'000;  // a file of 100 MB

struct ToolRun {
    int status = -1;
    std::string err;
    long peakkb = 0;
};

// Runs a tool with standard error kept (up to a cap) and standard output thrown away.
ToolRun runtool(const std::vector<std::string>& args) {
    ToolRun r;
    int pipefd[2];
    if (::pipe(pipefd) != 0) return r;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipefd[1], 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(pipefd[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipefd[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipefd[0], buffer, sizeof buffer)) > 0;)
        if (r.err.size() < 100'000) r.err.append(buffer, size_t(n));
    ::close(pipefd[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
        r.status = WEXITSTATUS(status);
        r.peakkb = usage.ru_maxrss;
    }
    return r;
}

class Folder {
public:
    std::string put(const std::string& name, const std::string& content) const {
        std::ofstream(path / name, std::ios::binary) << content;
        return (path / name).string();
    }
    // Holes read as NUL bytes: 100 MB that take no room on the disk.
    std::string sparse(const std::string& name, const std::string& first, size_t size) const {
        const std::string file = put(name, first);
        fs::resize_file(file, size);
        return file;
    }
    test::TempDir made;
    const fs::path& path = made.path;
};

std::string repeated(const std::string& line, size_t bytes) {
    std::string s;
    s.reserve(bytes);
    while (s.size() + line.size() <= bytes) s += line;
    return s;
}

// One tool, given FILE where the kind of file it reads goes.
struct Tool {
    const char* name;
    std::vector<std::string> args;  // FILE stands for the input
    size_t limit;                   // the size it accepts
    std::string goodline;           // a valid line of its kind
    std::string tail;               // a bad last line, so that the tool stops after reading
    std::string garbled;            // control bytes and NUL where the tool quotes the input
    const char* garbledsays;
};

std::vector<std::string> with(const Tool& t, const std::string& file, const Folder& f) {
    std::vector<std::string> a;
    for (const std::string& arg : t.args)
        a.push_back(arg == "FILE" ? file : arg == "OUT" ? (f.path / "out").string() : arg);
    return a;
}

const std::string BIN = ZR_BIN_DIR;
const std::string MAP = std::string(ZR_DATA_DIR) + "/zrtab05.pcx";

const std::string GARBLE("\x1b[31m\0\x07x", 9);

const Tool TOOLS[] = {
    {"zr-headless",
     {BIN + "/zr-headless", "--dir", "/nonexistent", "FILE"},
     256 * 1024,
     "key A\n",
     "bogus x\n",
     "key " + GARBLE + "\n",
     "\\x1b[31m\\x00\\x07x"},
    // Its message names the line, not the bytes.
    {"zr-sim",
     {BIN + "/zr-sim", MAP, "--cursor", "A,0,1,1", "--keys", "FILE"},
     4 << 20,
     "0 1 1\n",
     "x\n",
     GARBLE + " 1 1\n",
     ":1: wants FRAME SCAN DOWN"},
    {"zr-mapmake",
     {BIN + "/zr-mapmake", "FILE", "OUT"},
     1 << 20,
     "; a comment line\n",
     "bogus\n",
     "legend\n" + GARBLE + " wall 0 1 2 3\n",
     "\\x1b[31m\\x00\\x07x"},
    {"zr-setmake",
     {BIN + "/zr-setmake", "FILE", "OUT"},
     1 << 20,
     "; a comment line\n",
     "bogus\n",
     GARBLE + " 1\n",
     "\\x1b[31m\\x00\\x07x"},
};

// The sanitizers' own bookkeeping would be counted with the tool's memory.
void expectsmall(const ToolRun& r) {
#if defined(__SANITIZE_ADDRESS__)
    (void)r;
#else
    EXPECT_LT(r.peakkb, MOSTKB);
#endif
}

// The message is for a terminal: no control byte but line ends, no NUL, no byte past ASCII,
// and short whatever the input.
void expectshortandprintable(const ToolRun& r) {
    EXPECT_LE(r.err.size(), MOSTMESSAGE) << r.err.substr(0, 200);
    for (const char c : r.err) {
        const auto u = static_cast<unsigned char>(c);
        ASSERT_TRUE(c == '\n' || (u >= 0x20 && u < 0x7F)) << "byte " << int(u) << " in: " << r.err;
    }
}

TEST(ToolInputs, EndlessHugeAndGarbledFilesAreRefusedSmall) {
    for (const Tool& tool : TOOLS) {
        Folder f;
        ::mkfifo((f.path / "fifo").c_str(), 0644);
        struct Input {
            const char* what;
            std::string file;
            const char* says;  // part of the message
        };
        const Input inputs[] = {
            {"endless device", "/dev/zero", "device"},
            {"FIFO", (f.path / "fifo").string(), "FIFO"},
            {"100 MB on one line", f.sparse("huge", "x", HUGE), "larger than"},
            {"one byte over the limit", f.put("over", std::string(tool.limit + 1, ';')),
             "larger than"},
            // Within the limit: read whole, then refused at its last line.
            {"the limit filled",
             f.put("full", repeated(tool.goodline, tool.limit - 64) + tool.tail), ":"},
            {"control bytes and NUL", f.put("garbled", tool.garbled), tool.garbledsays},
        };
        for (const Input& in : inputs) {
            SCOPED_TRACE(std::string(tool.name) + ", " + in.what);
            const ToolRun r = runtool(with(tool, in.file, f));
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find(in.says), std::string::npos) << r.err;
            expectsmall(r);
            expectshortandprintable(r);
            EXPECT_FALSE(fs::exists(f.path / "out"));
        }
    }
}

// The script holds the most ticks it may and fills its size with key presses: all of it becomes
// steps in memory before the bad last line is found.
TEST(ToolInputs, TheLargestScriptStaysSmall) {
    Folder f;
    const std::string head = "frames 1000000\n";
    const std::string file =
        f.put("s", head + repeated("key A\n", 256 * 1024 - head.size() - 16) + "bogus x\n");
    const ToolRun r = runtool({BIN + "/zr-headless", "--dir", "/nonexistent", file});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("unknown command 'bogus'"), std::string::npos) << r.err;
    expectsmall(r);
}

}  // namespace
}  // namespace zr::testing
