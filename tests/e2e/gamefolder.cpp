/*
 * Makes a throwaway folder under /tmp, fills it with generated pictures and settings, runs
 * zr-headless there through the shell and hands back what came out. The game folder and the shots
 * folder lie side by side under one root, and the script and captured output go into the root too,
 * so the game folder itself holds just what the tests or the game put there. A picture can be
 * fetched with shot only after a run has written it. The destructor removes the whole root.
 */
#include "gamefolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "display/pcxwrite.h"

namespace zr::e2e {

namespace fs = std::filesystem;

// Each team row takes 24 bytes, six colours of four slots: place(1, 2, 3, 2) writes 2 into byte 24
// + 8 + 3 = 35. A cursor of 0 empties the place.
void SettingsBytes::place(int team, int colour, int slot, int cursor) {
    bytes[team * 24 + colour * 4 + slot] = static_cast<uint8_t>(cursor);
}

// Cursors count from 1 here, five bytes each after the 144 bytes of places: cursor 3 starts at 144
// + 5 * 2 = 154.
void SettingsBytes::keys(int cursor, int up, int down, int left, int right, int shift) {
    int at = 144 + 5 * (cursor - 1);
    for (int k : {up, down, left, right, shift}) bytes[at++] = static_cast<uint8_t>(k);
}

// Low byte first, in the last two bytes. The cast to unsigned comes before the shift, so -1 is
// stored as 255, 255.
void SettingsBytes::mapnumber(int16_t n) {
    bytes[274] = static_cast<uint8_t>(n);
    bytes[275] = static_cast<uint8_t>(static_cast<uint16_t>(n) >> 8);
}

SettingsBytes twoplayers() {
    SettingsBytes s;
    s.place(0, 0, 0, 1);
    s.place(1, 1, 0, 2);
    s.keys(1, 72, 80, 75, 77, 54);
    s.keys(2, 17, 31, 30, 32, 42);
    return s;
}

Rgb shown(uint8_t r8, uint8_t g8, uint8_t b8) {
    auto up = [](uint8_t v8) {
        // The top two of the six bits fill the low end, so full white stays 255, while 200 becomes
        // 50 and then 200 | 3 = 203.
        const int v = v8 >> 2;
        return static_cast<uint8_t>((v << 2) | (v >> 4));
    };
    return {up(r8), up(g8), up(b8)};
}

GameFolder::GameFolder() {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/zr_e2e_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    root_ = made;
    path = root_ / "game";
    shots = root_ / "shots";
    fs::create_directories(path);
    fs::create_directories(shots);
    // A backdrop of diagonal stripes in a grey ramp.
    std::vector<uint8_t> pixels(64000), palette(768);
    for (int i = 0; i < 64000; ++i) pixels[i] = static_cast<uint8_t>((i % 320 + i / 320) % 256);
    for (int c = 0; c < 768; ++c) palette[c] = static_cast<uint8_t>(c / 3);
    writepcx((path / "zrpic.pcx").string(), pixels.data(), palette.data());
}

GameFolder::~GameFolder() {
    // With an error code these calls report failure without throwing out of the destructor. The
    // owner's permissions come back first, since a test may have taken them away and the removal
    // would then fail.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

void GameFolder::map(const std::string& name, int w, int h, Rgb ground, bool wallsOnly) {
    std::vector<uint8_t> pixels(64000, 255), palette(768, 0);
    // A 60 x 40 map starts at column 130, row 80; the pixels around it keep colour 255.
    const int x0 = (320 - w) / 2, y0 = (200 - h) / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool wall =
                wallsOnly || x == 0 || y == 0 || x == w - 1 || y == h - 1 || (x == 2 && y == 2);
            pixels[(y0 + y) * 320 + x0 + x] = wall ? 32 : 48;
        }
    }
    palette[32 * 3] = 200, palette[32 * 3 + 1] = 200, palette[32 * 3 + 2] = 200;
    palette[48 * 3] = ground.r, palette[48 * 3 + 1] = ground.g, palette[48 * 3 + 2] = ground.b;
    palette[255 * 3] = palette[255 * 3 + 1] = palette[255 * 3 + 2] = 255;
    ASSERT_TRUE(writepcx((path / name).string(), pixels.data(), palette.data()));
}

void GameFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as empty.
std::vector<uint8_t> GameFolder::read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 0 when the file cannot be examined. Comparing the number before and after a run tells a replaced
// file from one left alone, even when the content is equal.
uint64_t GameFolder::inode(const std::string& name) const {
    struct stat st {};
    if (stat((path / name).c_str(), &st) != 0) return 0;
    return st.st_ino;
}

namespace {
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

// The script stream is closed at the end of its block, so the text is on file before the command
// starts. The fixed seed lets the same script give the same pictures again.
RunResult GameFolder::run(const std::string& script, const std::string& prefix) {
    { std::ofstream(root_ / "script.txt") << script; }
    const std::string cmd = prefix + " " ZR_BIN_DIR "/zr-headless --seed 7 --dir '" +
                            path.string() + "' --shots '" + shots.string() + "' '" +
                            (root_ / "script.txt").string() + "' > '" + (root_ / "out").string() +
                            "' 2> '" + (root_ / "err").string() + "'";
    RunResult r;
    const int raw = std::system(cmd.c_str());
    // A shell that did not exit normally gives -1, which no exit status can equal.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(root_ / "out");
    r.err = slurp(root_ / "err");
    return r;
}

std::vector<Rgb> GameFolder::shot(const std::string& name) const {
    // Raw output of three bytes per pixel matches the layout of Rgb, so it can be read straight
    // into the vector.
    const std::string cmd = "convert '" + (shots / (name + ".png")).string() + "' -depth 8 rgb:-";
    std::vector<Rgb> px(64000);
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return {};
    const size_t n = std::fread(px.data(), 3, px.size() + 1, pipe);
    pclose(pipe);
    if (n != px.size()) return {};
    return px;
}

}  // namespace zr::e2e
