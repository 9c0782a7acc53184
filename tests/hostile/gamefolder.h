// Game folders made from nothing but our own writers, and the programs run in them as children
// with a time limit, so that a hang or a crash is seen as such. Shared by the hostile-file, kill
// and soak tests.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/pcxwrite.h"
#include "display/vga.h"

namespace zr::testing {

using Bytes = std::vector<uint8_t>;

inline const std::string farewell = "X-GLOB vous signale que le fond de l'air est frais.\n";

inline std::string binary(const std::string& name) { return std::string(ZR_BIN_DIR) + "/" + name; }

inline Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writebytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline int lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n + (!text.empty() && text.back() != '\n');
}

// Two players as the shipped default has them: A in team row 0 colour 0 on the arrows (right
// Shift), B in team row 1 colour 1 on W, S, A, D (left Shift), map number 0.
inline Bytes twoplayers(int16_t map = 0) {
    Bytes s(276, 0);
    s[0] = 1;
    s[24 + 4] = 2;
    const uint8_t a[5] = {72, 80, 75, 77, 54}, b[5] = {17, 31, 30, 32, 42};
    for (int k = 0; k < 5; ++k) s[144 + k] = a[k], s[149 + k] = b[k];
    s[274] = static_cast<uint8_t>(map & 0xFF);
    s[275] = static_cast<uint8_t>((map >> 8) & 0xFF);
    return s;
}

// A picture of colour 255 with the rectangle w x h at (left, top): a wall border of colour 32,
// free ground of 48..63 inside, and a grey palette.
inline Bytes mappicture(int w, int h, int left = 20, int top = 10) {
    Bytes pixels(PAGESIZE, 255), palette(768);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (top + y < SCREENH && left + x < SCREENW)
                pixels[(top + y) * SCREENW + left + x] =
                    x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 32 : 48 + (x * 7 + y) % 16;
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3);
    return encodepcx(pixels.data(), palette.data());
}

// A full picture for the backdrop: bands of colour with a palette of its own.
inline Bytes backdrop() {
    Bytes pixels(PAGESIZE), palette(768);
    for (int k = 0; k < PAGESIZE; ++k) pixels[k] = static_cast<uint8_t>((k / SCREENW) + (k % 7));
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i * 5);
    return encodepcx(pixels.data(), palette.data());
}

// A folder of its own under /tmp, removed with everything in it at the end.
class GameFolder {
public:
    GameFolder() {
        char dir[] = "/tmp/zr-test-XXXXXX";
        if (mkdtemp(dir)) path = dir;
        chmod(path.c_str(), 0755);
    }
    ~GameFolder() {
        chmod(path.c_str(), 0755);
        nftw(
            path.c_str(),
            [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
    void put(const std::string& name, const Bytes& bytes) const { writebytes(*this / name, bytes); }
    Bytes get(const std::string& name) const { return readbytes(*this / name); }
    bool has(const std::string& name) const {
        struct stat st;
        return lstat((*this / name).c_str(), &st) == 0;
    }

    // Entries of the folder, . and .. aside: their names, one a line, and how many.
    std::string names() const {
        std::string all;
        if (DIR* d = opendir(path.c_str())) {
            while (const dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    all += std::string(e->d_name) + "\n";
            closedir(d);
        }
        return all;
    }
    int entries() const { return lines(names()); }

    // A playable folder: one small map, the backdrop and the two-player settings.
    void standard() const {
        put("zrtab1.pcx", mappicture(40, 24));
        put("zrpic.pcx", backdrop());
        put("zrset.dat", twoplayers());
    }

    std::string path;
};

struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit by itself
    int signal = 0;   // the signal that ended it, if one did
    bool hung = false;
    std::string out, err;
};

struct RunOptions {
    std::string dir;        // the working folder of the child ("" keeps ours)
    bool asplayer = false;  // drop root to an ordinary user, so that file modes hold
    int seconds = 120;      // then the child counts as hung and is killed
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts a program with no input, its output into out and err (or thrown away when -1); the
// caller waits for it.
inline pid_t start(const std::vector<std::string>& argv, const RunOptions& options = {},
                   int out = -1, int err = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int nul = ::open("/dev/null", O_RDWR);
        dup2(nul, 0);
        dup2(out >= 0 ? out : nul, 1);
        dup2(err >= 0 ? err : nul, 2);
        if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) _exit(126);
        if (options.asplayer && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

inline Outcome run(const std::vector<std::string>& argv, const RunOptions& options = {}) {
    char outname[] = "/tmp/zr-out-XXXXXX", errname[] = "/tmp/zr-err-XXXXXX";
    const int out = mkstemp(outname), err = mkstemp(errname);
    const pid_t pid = start(argv, options, out, err);
    Outcome o;
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            o.hung = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status) && !o.hung) o.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status) && !o.hung) o.signal = WTERMSIG(status);
    close(out);
    close(err);
    o.out = slurp(outname);
    o.err = slurp(errname);
    unlink(outname);
    unlink(errname);
    return o;
}

// A script file of its own, readable by anyone, removed with the object.
class ScriptFile {
public:
    explicit ScriptFile(const std::string& text) {
        char name[] = "/tmp/zr-script-XXXXXX";
        const int fd = mkstemp(name);
        path = name;
        ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) close(fd);
        chmod(name, 0644);
    }
    ~ScriptFile() { unlink(path.c_str()); }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;
    std::string path;
    bool ok = false;
};

// zr-headless for a script given as text, run in `folder`.
inline Outcome headless(const GameFolder& folder, const std::string& script,
                        RunOptions options = {}) {
    const ScriptFile file(script);
    if (!file.ok) return {};
    std::string program = binary("zr-headless");
    if (options.asplayer && geteuid() == 0) {
        // The ordinary user may not reach our build folder: give it a copy it can run.
        program = folder.path + ".zr-headless";
        writebytes(program, readbytes(binary("zr-headless")));
        chmod(program.c_str(), 0755);
    }
    Outcome o = run({program, "--dir", folder.path, file.path}, options);
    if (program != binary("zr-headless")) unlink(program.c_str());
    return o;
}

}  // namespace zr::testing
