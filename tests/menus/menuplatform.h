// A platform for the menus: console codes from a queue, scan bytes handed to the scan-mode
// handler one batch per idle(), a fixed clock, and a hook that looks at the screen before every
// console read (the moment a panel waits with its highlight drawn). The values the menus work on
// belong to each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/palette.h"
#include "display/pcxwrite.h"
#include "display/vga.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "menus/settings.h"
#include "platform/platform.h"
#include "platform/quiet.h"
#include "sim/state.h"

namespace zr::test {

class MenuPlatform : public QuietPlatform {
public:
    std::deque<int> codes;                   // for getch()
    std::deque<std::vector<uint8_t>> scans;  // one batch per idle() in scan mode
    std::function<void()> beforeRead;        // called as each getch() starts
    std::function<void()> beforeIdle;        // called as each idle() starts
    std::vector<int> delays;
    ScanHandler handler;
    int reads = 0;
    // When the codes or the scan bytes run out: the window is closed (as the headless platform
    // does at the end of its script) rather than the test ended.
    bool closeWhenDone = false;

    MenuPlatform() { seconds = 1234; }

    void enterScanMode(ScanHandler h) override {
        handler = h;
        codes.clear();  // strokes typed before scan mode never reach the console read
    }
    void leaveScanMode() override { handler = {}; }
    int getch() override {
        if (closing()) return KEYCLOSED;
        if (beforeRead) beforeRead();
        if (codes.empty()) {
            // A menu that outlives its script would wait forever; end the test instead.
            if (!closeWhenDone) throw std::runtime_error("read past the end of the key codes");
            setclosing();
            return KEYCLOSED;
        }
        ++reads;
        int c = codes.front();
        codes.pop_front();
        return c;
    }
    void idle() override {
        if (closing()) return;
        if (beforeIdle) beforeIdle();
        if (scans.empty()) {
            if (!closeWhenDone) throw std::runtime_error("waited past the end of the scan bytes");
            setclosing();
            return;
        }
        std::vector<uint8_t> batch = scans.front();
        scans.pop_front();
        for (uint8_t b : batch)
            if (handler) handler(b);
    }
    void delay(int ms) override { delays.push_back(ms); }

    // Console codes of the keys, as the panels read them.
    void type(std::initializer_list<int> cs) { codes.insert(codes.end(), cs); }
    void up() { type({0, 72}); }
    void down() { type({0, 80}); }
    void left() { type({0, 75}); }
    void right() { type({0, 77}); }
};

inline std::vector<uint8_t> readfile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writefile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The settings as the file holds them.
inline std::vector<uint8_t> settingsimage(const Settings& s) {
    uint8_t bytes[SETTINGSSIZE];
    encodesettings(s, bytes);
    return {bytes, bytes + SETTINGSSIZE};
}

// The names in a folder.
inline std::vector<std::string> folderentries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A map picture: a w x h battlefield at the top-left corner, free ground in colour `ground`
// with a wall in colour 32 along its top row, colour 255 around it. Palette entry 48 + i is
// (i, tag, 0) in 8-bit components, so each map's colours can be told apart.
inline void writemap(const std::string& name, int w, int h, uint8_t ground = 48, uint8_t tag = 0) {
    std::vector<uint8_t> pixels(PAGESIZE, 255);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) pixels[y * SCREENW + x] = y == 0 ? 32 : ground;
    std::vector<uint8_t> palette(768, 0);
    for (int i = 32; i < 64; i++) {
        palette[3 * i] = uint8_t(4 * (i - 32));
        palette[3 * i + 1] = tag;
    }
    ASSERT_TRUE(writepcx(name, pixels.data(), palette.data()));
}

inline uint8_t pixel(const Screen& vga, int x, int y, int page = 2) {
    return vga.page(int16_t(page))[y * SCREENW + x];
}

// The panel whose outline is lit, from a stretch of outline that no other box shares; -1 when
// none is.
inline int activepanel(const Screen& vga) {
    const int probe[4][2] = {{50, 0}, {250, 0}, {250, 199}, {50, 199}};
    int found = -1;
    for (int p = 0; p < 4; p++)
        if (pixel(vga, probe[p][0], probe[p][1]) == 1) found = found == -1 ? p : -2;
    return found;
}

// Every test runs in a fresh empty folder with values of its own, as the game holds them: the
// menus' state, the screen with page 2 as the drawing page, the palettes, the battle and the key
// tables. The folder goes when the test ends.
class MenuTest : public ::testing::Test {
protected:
    MenuPlatform fake;
    std::filesystem::path folder;
    std::filesystem::path previous;

    MenuState st;
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();
    Palettes pal;
    std::unique_ptr<BattleState> battle = std::make_unique<BattleState>();
    KeyTables keys;
    Menus m{st, *screen, pal, *battle, keys};

    Screen& vga = *screen;
    Settings& set = st.set;

    void SetUp() override {
        setPlatform(&fake);
        previous = std::filesystem::current_path();
        std::string templ = (std::filesystem::temp_directory_path() / "zrmenusXXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder = templ;
        std::filesystem::current_path(folder);
        vga.setpage(2);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
        setPlatform(nullptr);
    }

    uint8_t pixel(int x, int y, int page = 2) const { return test::pixel(vga, x, y, page); }
    int activepanel() const { return test::activepanel(vga); }
};

}  // namespace zr::test
