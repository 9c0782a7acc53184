// A platform for the menus: console codes from a queue, scan bytes handed to the scan-mode
// handler one batch per idle(), a fixed clock, and a hook that looks at the screen before every
// console read (the moment a panel waits with its highlight drawn).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/cursors.h"
#include "display/pcx.h"
#include "display/pcxwrite.h"
#include "display/vga.h"
#include "frame/memory.h"
#include "menus/mapchoice.h"
#include "platform/quiet.h"

namespace zr::test {

class MenuPlatform : public QuietPlatform {
public:
    std::deque<int> codes;                   // for getch()
    std::deque<std::vector<uint8_t>> scans;  // one batch per idle() in scan mode
    std::function<void()> beforeRead;        // called as each getch() starts
    std::function<void()> beforeIdle;        // called as each idle() starts
    std::vector<int> delays;
    ScanByteHandler handler = nullptr;
    int reads = 0;

    MenuPlatform() { seconds = 1234; }

    void enterScanMode(ScanByteHandler h) override {
        handler = h;
        codes.clear();  // strokes typed before scan mode never reach the console read
    }
    void leaveScanMode() override { handler = nullptr; }
    int getch() override {
        if (beforeRead) beforeRead();
        // A menu that outlives its script would wait forever; end the test instead.
        if (codes.empty()) throw std::runtime_error("read past the end of the key codes");
        ++reads;
        int c = codes.front();
        codes.pop_front();
        return c;
    }
    void idle() override {
        if (beforeIdle) beforeIdle();
        if (scans.empty()) throw std::runtime_error("waited past the end of the scan bytes");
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
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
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

// Every test runs in a fresh empty folder with the menus' tables cleared and page 2 as the
// drawing page; the folder goes when the test ends.
class MenuTest : public ::testing::Test {
protected:
    MenuPlatform fake;
    std::filesystem::path folder;
    std::filesystem::path previous;

    void SetUp() override {
        setPlatform(&fake);
        if (bigtab == nullptr) allocseg();
        previous = std::filesystem::current_path();
        std::string templ = (std::filesystem::temp_directory_path() / "zrmenusXXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder = templ;
        std::filesystem::current_path(folder);
        std::memset(tabwherecursor, 0, sizeof tabwherecursor);
        std::memset(tabkeycursor, 0, sizeof tabkeycursor);
        std::memset(vgapages, 0, sizeof vgapages);
        chosentab = 0;
        sizex = sizey = 0;
        setpage(2);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
        setPlatform(nullptr);
    }

public:
    static uint8_t pixel(int x, int y, int page = 2) { return vgapages[page][y * SCREENW + x]; }

    // The panel whose outline is lit, from a stretch of outline that no other box shares; -1
    // when none is.
    static int activepanel() {
        const int probe[4][2] = {{50, 0}, {250, 0}, {250, 199}, {50, 199}};
        int found = -1;
        for (int p = 0; p < 4; p++)
            if (pixel(probe[p][0], probe[p][1]) == 1) found = found == -1 ? p : -2;
        return found;
    }
};

}  // namespace zr::test
