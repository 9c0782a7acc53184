// A battle start captured the way the game sets a battle up, written, read back and rebuilt gives
// the live battle's first frame and then the same frames; a later battle of the run (counters,
// frame counter and cursor leftovers carried over) too; damaged or hostile bytes are refused with
// one line.
#include "session/battlestart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/pcx.h"
#include "display/pcxwrite.h"
#include "sim/hash.h"
#include "sim/setup.h"
#include "sim/step.h"

namespace zr {
namespace {

// A 60 x 40 map (4x4 squares) with a border and an inner wall, encoded by our own writer.
std::vector<uint8_t> mapbytes(int w = 60, int h = 40) {
    std::vector<uint8_t> pixels(PAGESIZE, 255), palette(768);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool wall = x == 0 || y == 0 || x == w - 1 || y == h - 1 || (x == 30 && y > 8);
            pixels[size_t((10 + y) * SCREENW + 20 + x)] = uint8_t(wall ? 32 : 48 + (x * y) % 16);
        }
    for (int i = 0; i < 768; ++i) palette[size_t(i)] = uint8_t(i * 7);
    return encodepcx(pixels.data(), palette.data());
}

Settings settingsof(std::initializer_list<int> where) {
    // where: triples of team, colour, cursor number
    Settings set;
    const int* p = where.begin();
    for (; p != where.end(); p += 3) set.tabwherecursor[p[0]][p[1]][0] = uint8_t(p[2]);
    for (int i = 0; i < 26; ++i) set.tabkeycursor[i] = KEYSET{uint8_t(i), 0, 0, 0, 0};
    return set;
}

// The game's set-up of one battle on a live state that may hold an earlier battle: map, cursors
// from the settings, the draw, the capture, the armies.
// The map is loaded only when `load` (the game's first battle, or a map chosen again); a later
// battle fights on the squares the last one left.
BattleStart setuplive(BattleState& s, const std::vector<uint8_t>& map, const Settings& set,
                      uint32_t drawseconds, uint32_t armyseconds, bool load = true) {
    Palettes pal;
    std::vector<uint8_t> scratch(PAGESIZE);
    if (load) {
        EXPECT_TRUE(chargetab(map.data(), map.size(), scratch.data(), pal, s));
    }
    setallcursor(s.cursor, set.tabkeycursor, set.tabwherecursor);
    EXPECT_TRUE(randomcursor(s, drawseconds));
    BattleStart start = capturestart(s, set, 20, armyseconds);
    EXPECT_TRUE(putmenenhanced(s, 20, armyseconds));
    start.mapname = "zrtab001.pcx";
    start.map = map;
    start.hash = statehash(s);
    return start;
}

FrameInputs inputsat(int f) {
    FrameInputs in;
    for (int c = 0; c < 26; ++c) in.dirs[c] = uint8_t(((f / 9) * (c + 3)) % 16);
    return in;
}

void run(BattleState& s, int from, int frames) {
    for (int f = from; f < from + frames; ++f) step(s, inputsat(f));
}

BattleStart roundtrip(const BattleStart& start) {
    std::vector<uint8_t> bytes;
    encodestart(start, bytes);
    BattleStart back;
    size_t used = 0;
    std::string error;
    EXPECT_TRUE(decodestart(bytes.data(), bytes.size(), back, &used, error)) << error;
    EXPECT_EQ(used, bytes.size());
    return back;
}

TEST(BattleStart, RebuildsFirstAndLaterBattlesOfARun) {
    const std::vector<uint8_t> map = mapbytes();
    auto live = std::make_unique<BattleState>();
    live->frame = 4;
    // Battle one: three colours; cursor E plays and then leaves the placement, so battle two
    // starts with its square, turn and colour left over in its record.
    const Settings first = settingsof({0, 0, 1, 1, 2, 2, 2, 4, 5});
    const Settings second = settingsof({0, 1, 1, 3, 3, 2});
    struct Battle {
        const Settings& set;
        uint32_t draw, armies;  // two clock readings: a second may turn between them
    } battles[] = {{first, 1000, 1000}, {second, 77777, 77778}};
    int from = 0;
    for (const Battle& b : battles) {
        const BattleStart start =
            roundtrip(setuplive(*live, map, b.set, b.draw, b.armies, from == 0));
        auto rebuilt = std::make_unique<BattleState>();
        // Whatever the target held before does not leak into the rebuilt battle.
        std::memset(static_cast<void*>(rebuilt.get()), 0x5A, sizeof(BattleState));
        std::string error;
        ASSERT_TRUE(buildbattle(start, *rebuilt, nullptr, error)) << error;
        EXPECT_EQ(statehash(*rebuilt), statehash(*live));
        run(*live, from, 300);
        run(*rebuilt, from, 300);
        EXPECT_EQ(statehash(*rebuilt), statehash(*live));
        from += 300;
    }
    EXPECT_NE(live->parity, 0);
}

TEST(BattleStart, RefusesDamagedBytesWithOneLine) {
    auto live = std::make_unique<BattleState>();
    const BattleStart good = setuplive(*live, mapbytes(), settingsof({0, 0, 1, 1, 2, 2}), 5, 5);
    std::vector<uint8_t> bytes;
    encodestart(good, bytes);
    const size_t mapat = 1 + 1 + good.mapname.size();  // version, name length, name
    const size_t settingsend = mapat + 4 + good.map.size() + SETTINGSSIZE;
    auto with = [&](size_t at, std::vector<uint8_t> patch) {
        std::vector<uint8_t> b = bytes;
        std::copy(patch.begin(), patch.end(), b.begin() + long(at));
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "truncated"},
        {"cut in the map", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(mapat + 50)),
         "truncated"},
        {"cut before the hash", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), "truncated"},
        {"later version", with(0, {2}), "version 2"},
        {"map over the limit", with(mapat, {0x01, 0x00, 0x10, 0x00}), "over the limit"},
        {"map length past the end", with(mapat, {0xFF, 0xFF, 0x0F, 0x00}), "truncated"},
        {"name with a folder", with(2, {'/'}), "map name"},
        {"name with a control byte", with(3, {0x1B}), "map name"},
        {"army share", with(settingsend, {101, 0}), "army share"},
        {"cursor colour", with(settingsend + 10 + 7, {6}), "colour"},
        // 2,400 squares in one run of zeros; a run of 2,401 overflows them.
        {"square run past the squares", with(settingsend + 10 + 26 * 8 + 2, {0xE1, 0x12}),
         "square runs"},
        {"too many squares", with(settingsend + 10 + 26 * 8, {0x81, 0x80, 0x01}), "too many"},
    };
    for (const Case& c : cases) {
        BattleStart out;
        std::string error;
        EXPECT_FALSE(decodestart(c.bytes.data(), c.bytes.size(), out, nullptr, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
    // Every prefix is refused, none read past its end (the sanitizer build watches).
    for (size_t n = 0; n < bytes.size(); n += 97) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        BattleStart out;
        std::string error;
        EXPECT_FALSE(decodestart(cut.data(), cut.size(), out, nullptr, error)) << n;
    }
}

TEST(BattleStart, RefusesStartsThatAreNoBattle) {
    auto live = std::make_unique<BattleState>();
    const BattleStart good = setuplive(*live, mapbytes(), settingsof({0, 0, 1, 1, 2, 2}), 9, 9);
    struct Case {
        const char* name;
        void (*damage)(BattleStart&);
        const char* says;
    } cases[] = {
        {"map cut short", [](BattleStart& b) { b.map.resize(b.map.size() - 100); }, "valid map"},
        {"cursor on the border", [](BattleStart& b) { b.cursor[0].x = 0; }, "cursor A"},
        {"cursor on the inner wall",
         [](BattleStart& b) {
             b.cursor[1].x = 30;
             b.cursor[1].y = 20;
         },
         "cursor B"},
        {"squares of another map", [](BattleStart& b) { b.snapshot.resize(100); }, "not fit"},
        {"other counters", [](BattleStart& b) { b.parity++; }, "differs"},
        {"other seed", [](BattleStart& b) { b.seed++; }, "differs"},
        {"no cursor selected", [](BattleStart& b) { std::memset(b.settings, 0, WHERESIZE); },
         "no battle"},
    };
    for (const Case& c : cases) {
        BattleStart bad = good;
        c.damage(bad);
        auto s = std::make_unique<BattleState>();
        std::string error;
        EXPECT_FALSE(buildbattle(bad, *s, nullptr, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace zr
