// Recordings made by the whole game (zr-headless on our shipped maps) rerun by zr-sim to the live
// battle's hashes at every 64th frame and to the squares the battle left, for the first and the
// second battle of a run; the pinned recordings under tests/replay/pinned rerun to their hashes
// and results; a 2,000-frame battle comes out of zr-replay as a GIF that ImageMagick reads with
// the game's colours at the pixel.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "display/palette.h"
#include "display/pcx.h"
#include "display/render.h"
#include "gifout.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "session/replay.h"
#include "sim/hash.h"
#include "sim/setup.h"
#include "tempdir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<uint8_t> slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ran {
    int status = -1;
    std::string out, err;
};

Ran sh(const std::string& command, const TempDir& dir) {
    const std::string cmd = command + " > '" + dir.file("out") + "' 2> '" + dir.file("err") + "'";
    const int raw = std::system(cmd.c_str());
    Ran r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::vector<uint8_t> out = slurp(dir.file("out")), err = slurp(dir.file("err"));
    r.out.assign(out.begin(), out.end());
    r.err.assign(err.begin(), err.end());
    return r;
}

// The 276 bytes of a settings file: cursor n (1..26) placed in a team row and colour, keys by
// cursor, the map number.
struct SettingsFile {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(276, 0);
    void place(int team, int colour, int cursor) {
        bytes[size_t(team * 24 + colour * 4)] = uint8_t(cursor);
    }
    void keys(int cursor, std::vector<uint8_t> k) {
        std::copy(k.begin(), k.end(), bytes.begin() + 144 + (cursor - 1) * 5);
    }
    void mapnumber(int n) { bytes[274] = uint8_t(n); }
};

struct GameCase {
    const char* name;
    int map;             // map number: zrtab01.pcx is 0
    int colours;         // cursors A.. in teams and colours 0..colours-1
    const char* config;  // zr.cfg: the colours the computer steers
};

TEST(Recordings, GameBattlesRerunToTheLiveSquares) {
    const GameCase cases[] = {
        {"two people on the first map", 0, 2, ""},
        {"four colours, two of them the computer's", 3, 4,
         "computer.2 = normal\ncomputer.3 = hard\n"},
        {"six colours, five the computer's", 7, 6,
         "computer.1 = easy\ncomputer.2 = normal\ncomputer.3 = hard\ncomputer.4 = hard\n"
         "computer.5 = easy\n"},
    };
    // Two battles of one run: the second starts from the counters, the frame counter and the
    // squares the first left. The arrows steer A, W/A/S/D steer B.
    const std::string script =
        "key enter\nframes 150\ndown up\ndown w\nframes 40\nup up\ndown left\nframes 90\n"
        "up left\nup w\nframes 100\nkey enter\ndump first\n"
        "key enter\nframes 80\ndown right\ndown s\nframes 300\nup right\nup s\nframes 170\n"
        "key enter\ndump second\nkey escape\n";
    for (const GameCase& c : cases) {
        TempDir dir;
        const fs::path game = dir.path / "game";
        fs::create_directories(game);
        for (const char* f : {"zrpic.pcx", "zrtab01.pcx", "zrtab04.pcx", "zrtab08.pcx"})
            fs::copy_file(fs::path(ZR_DATA_DIR) / f, game / f);
        SettingsFile set;
        for (int k = 0; k < c.colours; ++k) set.place(k, k, k + 1);
        set.keys(1, {72, 80, 75, 77, 54});
        set.keys(2, {17, 31, 30, 32, 42});
        // The map number counts the maps in the folder.
        set.mapnumber(c.map == 0 ? 0 : c.map == 3 ? 1 : 2);
        ASSERT_TRUE(replacefile((game / "zrset.dat").string(), set.bytes, nullptr));
        ASSERT_TRUE(replacefile((game / "zr.cfg").string(), c.config,
                                std::char_traits<char>::length(c.config), nullptr));
        std::ofstream(dir.file("script")) << script;
        const Ran live = sh(std::string(ZR_BIN_DIR) + "/zr-headless --seed 11 --dir '" +
                                game.string() + "' --shots '" + dir.path.string() + "' --record '" +
                                dir.file("battle.zrr") + "' '" + dir.file("script") + "'",
                            dir);
        ASSERT_EQ(live.status, 0) << c.name << ": " << live.err;
        struct Battle {
            const char* file;
            const char* dump;
        } battles[] = {{"battle.zrr", "first.bin"}, {"battle.zrr.2", "second.bin"}};
        uint64_t counters[2] = {};
        for (int b = 0; b < 2; ++b) {
            Replay r;
            std::string error;
            ASSERT_TRUE(readreplay(dir.file(battles[b].file), r, error)) << c.name << error;
            EXPECT_EQ(r.how, BattleEnd::Enter) << c.name;
            EXPECT_GE(r.marks.size(), 5u) << c.name;
            counters[b] = uint64_t(uint16_t(r.start.parity)) << 16 | uint16_t(r.start.frame);
            // zr-sim checks every mark: the live hash every 64th frame and at the end.
            const Ran rerun =
                sh(std::string(ZR_BIN_DIR) + "/zr-sim --replay '" + dir.file(battles[b].file) +
                       "' --dump '" + dir.file("rerun.bin") + "'",
                   dir);
            EXPECT_EQ(rerun.status, 0) << c.name << " battle " << b + 1 << ": " << rerun.err;
            const std::vector<uint8_t> left = slurp(dir.file(battles[b].dump));
            EXPECT_FALSE(left.empty());
            EXPECT_EQ(slurp(dir.file("rerun.bin")), left) << c.name << " battle " << b + 1;
        }
        EXPECT_NE(counters[0], counters[1]) << "the second battle starts where the first ended";
        EXPECT_FALSE(fs::exists(dir.file("battle.zrr.3")));
    }
}

// A game folder of the shipped backdrop and first map, two people.
fs::path shippedgame(const TempDir& dir) {
    const fs::path game = dir.path / "game";
    fs::create_directories(game);
    for (const char* f : {"zrpic.pcx", "zrtab01.pcx"})
        fs::copy_file(fs::path(ZR_DATA_DIR) / f, game / f);
    SettingsFile set;
    set.place(0, 0, 1);
    set.place(1, 1, 2);
    EXPECT_TRUE(replacefile((game / "zrset.dat").string(), set.bytes, nullptr));
    return game;
}

std::string headless(const TempDir& dir, const fs::path& game, const std::string& script) {
    std::ofstream(dir.file("script")) << script;
    return std::string(ZR_BIN_DIR) + "/zr-headless --dir '" + game.string() + "' --shots '" +
           dir.path.string() + "' --record '" + dir.file("battle.zrr") + "' '" +
           dir.file("script") + "'";
}

// A battle ended by the window closing (here: the script used up) keeps all its frames.
TEST(Recordings, ClosedBattleIsWholeUpToItsLastFrame) {
    TempDir dir;
    const fs::path game = shippedgame(dir);
    const Ran live = sh(headless(dir, game, "key enter\nframes 300\ndown up\nframes 450\n"), dir);
    ASSERT_EQ(live.status, 0) << live.err;
    Replay r;
    std::string error;
    ASSERT_TRUE(readreplay(dir.file("battle.zrr"), r, error)) << error;
    EXPECT_EQ(r.how, BattleEnd::Closed);
    EXPECT_GE(r.frames, 740u);  // not cut back to the checkpoint at 512
    const Ran rerun =
        sh(std::string(ZR_BIN_DIR) + "/zr-sim --replay '" + dir.file("battle.zrr") + "'", dir);
    EXPECT_EQ(rerun.status, 0) << rerun.err;
}

// Killed outright in the middle of a long battle, the game leaves a readable recording: the
// battle up to its last checkpoint.
TEST(Recordings, KilledGameLeavesAReadableRecording) {
    TempDir dir;
    const fs::path game = shippedgame(dir);
    const std::string run = headless(dir, game, "key enter\nframes 900000\n");
    FILE* p = popen(("echo $$; exec " + run + " > /dev/null 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    struct Game {
        FILE* pipe;
        int pid = 0;
        ~Game() {
            if (pid > 0) ::kill(pid, SIGKILL);
            if (pipe) pclose(pipe);
        }
    } running{p};
    ASSERT_EQ(std::fscanf(p, "%d", &running.pid), 1);
    const int pid = running.pid;
    // The first checkpoint appears whole (it is renamed into place); the kill comes once the
    // game has rewritten it at least once more.
    // A bound on a broken game, not a wait: a working one writes both within a second or two.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::error_code ec;
    while (!fs::exists(dir.file("battle.zrr"), ec)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no first checkpoint";
        ::sched_yield();
    }
    const auto first = fs::file_size(dir.file("battle.zrr"), ec);
    while (fs::file_size(dir.file("battle.zrr"), ec) == first) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no second checkpoint";
        ::sched_yield();
    }
    ::kill(pid, SIGKILL);
    running.pid = 0;
    pclose(p);
    running.pipe = nullptr;
    Replay r;
    std::string error;
    ASSERT_TRUE(readreplay(dir.file("battle.zrr"), r, error)) << error;
    EXPECT_EQ(r.how, BattleEnd::Closed);
    EXPECT_EQ(r.frames % ReplayRecorder::CHECKPOINT, 0u);
    const Ran rerun =
        sh(std::string(ZR_BIN_DIR) + "/zr-sim --replay '" + dir.file("battle.zrr") + "'", dir);
    EXPECT_EQ(rerun.status, 0) << rerun.err;
}

// Each pinned recording reruns without drift and to the results kept beside it.
TEST(PinnedRecordings, RerunToTheirHashesAndResults) {
    const fs::path pinned = fs::path(ZR_SOURCE_DIR) / "tests/replay/pinned";
    int seen = 0;
    TempDir dir;
    for (const auto& e : fs::directory_iterator(pinned)) {
        if (e.path().extension() != ".zrr") continue;
        ++seen;
        const Ran r =
            sh(std::string(ZR_BIN_DIR) + "/zr-sim --replay '" + e.path().string() + "'", dir);
        EXPECT_EQ(r.status, 0) << e.path() << ": " << r.err;
        fs::path expected = e.path();
        expected.replace_extension(".expected");
        const std::vector<uint8_t> want = slurp(expected);
        EXPECT_EQ(r.out, std::string(want.begin(), want.end())) << e.path();
    }
    EXPECT_GE(seen, 3);
}

// A battle on a shipped map, recorded as the game records it: 2,000 frames of steering.
Replay twothousand() {
    auto s = std::make_unique<BattleState>();
    const std::vector<uint8_t> map = slurp(fs::path(ZR_DATA_DIR) / "zrtab03.pcx");
    Palettes pal;
    std::vector<uint8_t> scratch(PAGESIZE);
    EXPECT_TRUE(chargetab(map.data(), map.size(), scratch.data(), pal, *s));
    Settings set;
    for (int k = 0; k < 4; ++k) set.tabwherecursor[k][k][0] = uint8_t(k + 1);
    setallcursor(s->cursor, set.tabkeycursor, set.tabwherecursor);
    EXPECT_TRUE(randomcursor(*s, 99));
    BattleStart start = capturestart(*s, set, 20, 99);
    EXPECT_TRUE(putmenenhanced(*s, 20, 99));
    start.mapname = "zrtab03.pcx";
    start.map = map;
    start.hash = statehash(*s);
    ReplayRecorder rec(start);
    for (uint32_t f = 0; f < 2000; ++f) {
        FrameInputs in;
        for (int c = 0; c < 4; ++c) in.dirs[c] = uint8_t(((f / 50 + 3 * c) * 5) % 16);
        step(*s, in);
        rec.stepped(*s, in);
    }
    return rec.finish(BattleEnd::Escape, *s);
}

std::string rgbof(const DACREG& c) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d", dacto8(c.RGB[0]), dacto8(c.RGB[1]),
                  dacto8(c.RGB[2]));
    return text;
}

TEST(Recordings, GifOfATwoThousandFrameBattleHasTheGameColours) {
    TempDir dir;
    const Replay r = twothousand();
    ASSERT_TRUE(replacefile(dir.file("b.zrr"), encodereplay(r), nullptr));
    const Ran made = sh(std::string(ZR_BIN_DIR) + "/zr-replay '" + dir.file("b.zrr") + "' --gif '" +
                            dir.file("b.gif") + "' --every 2",
                        dir);
    ASSERT_EQ(made.status, 0) << made.err;
    // Pictures of frames 0, 2, ... 2,000, each 320 x 200.
    const Ran frames =
        sh("identify -format '%w %h\\n' '" + dir.file("b.gif") + "' | sort | uniq -c", dir);
    ASSERT_EQ(frames.status, 0) << frames.err;
    EXPECT_EQ(frames.out, "   1001 320 200\n");

    // The expected pictures drawn here from the same recording, through the game's colours.
    auto s = std::make_unique<BattleState>();
    Palettes pal;
    initpal(pal);
    std::string error;
    ASSERT_TRUE(buildbattle(r.start, *s, &pal, error)) << error;
    ReplaySource source(r);
    auto page = std::make_unique<uint8_t[]>(PAGESIZE);
    int checked = 0;
    for (uint32_t f = 0; f <= 2000; ++f) {
        if (f == 0 || f == 1000 || f == 2000) {
            drawbattle(*s, page.get());
            // Points across the battlefield, and the first pixel of a man of colour 0 (red).
            std::vector<int> points = {0, 160 * 320 + 3, 100 * 320 + 160, 60 * 320 + 40,
                                       140 * 320 + 250};
            for (int i = 0; i < PAGESIZE; ++i)
                if (pal.colortab[page[size_t(i)]].RGB[0] == 63 &&
                    pal.colortab[page[size_t(i)]].RGB[1] == 0 &&
                    pal.colortab[page[size_t(i)]].RGB[2] == 0) {
                    points.push_back(i);
                    break;
                }
            std::string format, want;
            for (int p : points) {
                const std::string at =
                    "p{" + std::to_string(p % 320) + "," + std::to_string(p / 320) + "}";
                format += "%[fx:round(255*" + at + ".r)],%[fx:round(255*" + at +
                          ".g)],%[fx:round(255*" + at + ".b)] ";
                want += rgbof(pal.colortab[page[size_t(p)]]) + " ";
            }
            const Ran got = sh("identify -format '" + format + "' '" + dir.file("b.gif") + "[" +
                                   std::to_string(f / 2) + "]'",
                               dir);
            EXPECT_EQ(got.out, want) << "frame " << f;
            EXPECT_GT(points.size(), 5u) << "a man of colour 0 is in the picture at " << f;
            ++checked;
        }
        if (f < 2000) step(*s, source.advance());
    }
    EXPECT_EQ(checked, 3);
}

// The GIF goes out as it is made: each picture reaches the sink when it is added, none is held
// back for the end (a long battle's GIF is larger than memory). A sink that cannot take the
// bytes fails the picture and the file.
TEST(Recordings, GifGoesOutPictureByPicture) {
    Palettes pal;
    initpal(pal);
    std::vector<uint8_t> page(PAGESIZE);
    std::vector<uint8_t> out;
    GifOut gif(2, pal.colortab, 1.0, [&out](const uint8_t* data, size_t size) {
        out.insert(out.end(), data, data + size);
        return true;
    });
    size_t before = out.size();
    for (int k = 0; k < 5; ++k) {
        for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t((i * 7 + i / 320 * k) % 256);
        ASSERT_TRUE(gif.add(page.data()));
        // Most of the picture is out: a picture of varied pixels takes thousands of bytes.
        EXPECT_GT(out.size(), before + 2000) << "picture " << k;
        before = out.size();
    }
    ASSERT_TRUE(gif.finish());
    EXPECT_EQ(gif.bytes(), out.size());
    ASSERT_GT(out.size(), 6u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 6), "GIF89a");
    EXPECT_EQ(out.back(), 0x3B);  // the trailer

    size_t room = 3000;
    GifOut full(1, pal.colortab, 1.0, [&room](const uint8_t*, size_t size) {
        if (size > room) return false;
        room -= size;
        return true;
    });
    bool added = true;
    for (int k = 0; k < 5 && added; ++k) added = full.add(page.data());
    EXPECT_FALSE(added);
    EXPECT_FALSE(full.finish());
}

// zr-replay --gif that cannot write its file (here: over the file size limit the shell sets)
// says so in one line with status 1, and leaves the old file as it was and nothing beside it.
TEST(Recordings, GifThatCannotBeWrittenIsOneLineAndStatusOne) {
    TempDir dir;
    ASSERT_TRUE(replacefile(dir.file("b.zrr"), encodereplay(twothousand()), nullptr));
    ASSERT_TRUE(replacefile(dir.file("b.gif"), "old", 3, nullptr));
    const std::string replay = std::string(ZR_BIN_DIR) + "/zr-replay '" + dir.file("b.zrr") + "'";
    // SIGXFSZ ignored: a write over the limit fails with EFBIG, as on a full disk.
    const Ran big =
        sh("trap '' XFSZ; ulimit -f 200; " + replay + " --gif '" + dir.file("b.gif") + "'", dir);
    EXPECT_EQ(big.status, 1) << big.err;
    EXPECT_EQ(std::count(big.err.begin(), big.err.end(), '\n'), 1) << big.err;
    EXPECT_NE(big.err.find("File too large"), std::string::npos) << big.err;
    const std::vector<uint8_t> old = slurp(dir.file("b.gif"));
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
    const Ran gone = sh(replay + " --gif '" + dir.file("no/such/folder/b.gif") + "'", dir);
    EXPECT_EQ(gone.status, 1) << gone.err;
    EXPECT_EQ(std::count(gone.err.begin(), gone.err.end(), '\n'), 1) << gone.err;
    int left = 0;
    for (const auto& e : fs::directory_iterator(dir.path))
        left += e.path().filename() != "out" && e.path().filename() != "err";
    EXPECT_EQ(left, 2) << "b.zrr and b.gif only";
}

}  // namespace
}  // namespace zr
