// Recordings: a battle recorded frame by frame is rerun to the same states, and a rerun that
// drifts says at which mark; damaged files are refused with one line; the recorder allocates only
// at its checkpoints and leaves a readable file at each; the game's folder keeps its newest
// twenty; the viewer plays, pauses, steps, changes speed and leaves without a game folder.
#include "session/replay.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "allocations.h"
#include "display/pcx.h"
#include "display/pcxwrite.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "session/recording.h"
#include "session/viewer.h"
#include "sim/hash.h"
#include "sim/setup.h"
#include "tempdir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<uint8_t> mapbytes() {
    std::vector<uint8_t> pixels(PAGESIZE, 255), palette(768);
    const int w = 50, h = 30;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool wall = x == 0 || y == 0 || x == w - 1 || y == h - 1 || (y == 15 && x < 30);
            pixels[size_t((20 + y) * SCREENW + 40 + x)] = uint8_t(wall ? 33 : 50 + (x + y) % 8);
        }
    for (int i = 0; i < 768; ++i) palette[size_t(i)] = uint8_t(i * 3);
    return encodepcx(pixels.data(), palette.data());
}

// A battle of three cursors set up as the game does it, and its start.
BattleStart setup(BattleState& s) {
    const std::vector<uint8_t> map = mapbytes();
    Palettes pal;
    std::vector<uint8_t> scratch(PAGESIZE);
    EXPECT_TRUE(chargetab(map.data(), map.size(), scratch.data(), pal, s));
    Settings set;
    set.tabwherecursor[0][0][0] = 1;
    set.tabwherecursor[1][3][0] = 2;
    set.tabwherecursor[1][3][1] = 3;
    setallcursor(s.cursor, set.tabkeycursor, set.tabwherecursor);
    EXPECT_TRUE(randomcursor(s, 4242));
    BattleStart start = capturestart(s, set, 20, 4243);
    EXPECT_TRUE(putmenenhanced(s, 20, 4243));
    start.mapname = "zrtab001.pcx";
    start.map = map;
    start.hash = statehash(s);
    return start;
}

// Steering that holds keys for a while, as players do, with some taps.
FrameInputs steering(uint32_t f) {
    FrameInputs in;
    in.dirs[0] = uint8_t((f / 40) % 16);
    in.dirs[1] = uint8_t(f % 97 < 30 ? DIRLEFT | DIRDOWN : 0);
    in.dirs[2] = uint8_t((f / 13) % 3 == 0 ? DIRUP : DIRRIGHT);
    return in;
}

// Plays `frames` frames into a recorder, the way the battle loop tells its observer.
Replay record(uint32_t frames, BattleEnd how, std::vector<uint64_t>* live = nullptr) {
    auto s = std::make_unique<BattleState>();
    ReplayRecorder rec(setup(*s));
    for (uint32_t f = 0; f < frames; ++f) {
        const FrameInputs in = steering(f);
        step(*s, in);
        rec.stepped(*s, in);
        if (live) live->push_back(statehash(*s));
    }
    return rec.finish(how, *s);
}

// Reruns a recording; the hash after every frame.
std::vector<uint64_t> rerun(const Replay& r, DriftCheck* drift = nullptr) {
    auto s = std::make_unique<BattleState>();
    std::string error;
    EXPECT_TRUE(buildbattle(r.start, *s, nullptr, error)) << error;
    ReplaySource source(r);
    std::vector<uint64_t> hashes;
    while (!source.done()) {
        step(*s, source.advance());
        if (drift) drift->check(source.frame(), *s);
        hashes.push_back(statehash(*s));
    }
    return hashes;
}

TEST(Replay, RerunGivesTheLiveFramesAndItsEnding) {
    for (BattleEnd how : {BattleEnd::Enter, BattleEnd::Escape, BattleEnd::Closed}) {
        std::vector<uint64_t> live;
        const Replay r = record(700, how, &live);
        EXPECT_EQ(r.marks.size(), 700u / 64);
        const std::vector<uint8_t> bytes = encodereplay(r);
        Replay back;
        std::string error;
        ASSERT_TRUE(decodereplay(bytes.data(), bytes.size(), back, error)) << error;
        EXPECT_EQ(back, r);
        DriftCheck drift(back);
        EXPECT_EQ(rerun(back, &drift), live);
        EXPECT_FALSE(drift.drifted()) << drift.message();
        // After the last frame the source asks for the recorded ending (a closed window as
        // Escape, which ends any battle).
        ReplaySource source(back);
        while (!source.done()) source.advance();
        const FrameInputs end = source.advance();
        EXPECT_EQ(end.enter, how == BattleEnd::Enter);
        EXPECT_EQ(end.escape, how != BattleEnd::Enter);
    }
    // Held keys are runs: 700 frames of three steered cursors take far fewer changes.
    EXPECT_LT(record(700, BattleEnd::Enter).changes.size(), 200u);
}

TEST(Replay, DriftIsReportedAtTheFirstMarkAfterIt) {
    const Replay good = record(400, BattleEnd::Enter);
    struct Case {
        uint32_t frame;  // the frame whose input is changed
        uint32_t firstbad;
    } cases[] = {{0, 64}, {130, 192}, {383, 384}, {390, 400}};
    for (const Case& c : cases) {
        Replay bad = good;
        // Cursor A turns the other way from this frame on.
        size_t at = 0;
        while (at < bad.changes.size() && bad.changes[at].frame < c.frame) ++at;
        bad.changes.insert(bad.changes.begin() + long(at),
                           InputChange{c.frame, 0, uint8_t(DIRALL ^ steering(c.frame).dirs[0])});
        DriftCheck drift(bad);
        rerun(bad, &drift);
        EXPECT_EQ(drift.firstbad(), c.firstbad) << c.frame;
        EXPECT_NE(drift.message().find(std::to_string(c.firstbad)), std::string::npos);
    }
}

TEST(Replay, DamagedFilesAreRefusedWithOneLine) {
    const Replay r = record(200, BattleEnd::Escape);
    const std::vector<uint8_t> good = encodereplay(r);
    // Offsets: magic 4, version 1, start length 4, start, frames 4, ending 1, inputs length 4.
    const size_t startlen = good[5] | good[6] << 8 | good[7] << 16;
    const size_t frames = 9 + startlen, ending = frames + 4, inputs = ending + 1;
    const size_t inputlen = good[inputs] | good[inputs + 1] << 8;
    const size_t marks = inputs + 4 + inputlen;
    auto with = [&](size_t at, std::vector<uint8_t> patch) {
        std::vector<uint8_t> b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + long(at));
        return b;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> huge(MAXREPLAYBYTES + 1, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "truncated"},
        {"magic only", cut(4), "truncated"},
        {"cut in the start", cut(200), "truncated"},
        {"cut in the inputs", cut(inputs + 6), "truncated"},
        {"cut in the hashes", cut(good.size() - 9), "truncated"},
        {"cut before the end hash", cut(good.size() - 1), "truncated"},
        {"not a recording", with(0, {'P', 'K'}), "not a recording"},
        {"later version", with(4, {2}), "wrong version"},
        {"damaged start", with(9 + 2, {'/'}), "corrupt"},
        {"start length inside the start", with(5, {uint8_t(startlen - 1)}), "corrupt"},
        {"unknown ending", with(ending, {7}), "ending"},
        {"frames over a day", with(frames, {0xFF, 0xFF, 0xFF, 0x7F}), "oversized"},
        {"fewer frames than inputs", with(frames, {10, 0, 0, 0}), "corrupt"},
        {"cursor past Z", with(inputs + 4 + 2, {26}), "input change"},
        {"a change that changes nothing", with(inputs + 4 + 3, {0}), "input change"},
        {"hash count", with(marks, {9}), "hashes for"},
        {"bytes after the end", trailing, "after the end"},
        {"over the size limit", huge, "oversized"},
    };
    for (const Case& c : cases) {
        Replay out;
        std::string error;
        EXPECT_FALSE(decodereplay(c.bytes.data(), c.bytes.size(), out, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
    // Every cut is refused, none read past its end (the sanitizer build watches).
    for (size_t n = 0; n < good.size(); n += 61) {
        Replay out;
        std::string error;
        EXPECT_FALSE(decodereplay(good.data(), n, out, error)) << n;
    }
    // The reader names the file and refuses what is not a file.
    TempDir dir;
    Replay out;
    std::string error;
    EXPECT_FALSE(readreplay(dir.path.string(), out, error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(replacefile(dir.file("x.zrr"), cut(30), nullptr));
    EXPECT_FALSE(readreplay(dir.file("x.zrr"), out, error));
    EXPECT_NE(error.find("x.zrr: truncated"), std::string::npos) << error;
    // One byte over the limit is told with the limit, not the limit plus one.
    ASSERT_TRUE(replacefile(dir.file("big.zrr"), cut(30), nullptr));
    std::filesystem::resize_file(dir.file("big.zrr"), MAXREPLAYBYTES + 1);
    EXPECT_FALSE(readreplay(dir.file("big.zrr"), out, error));
    EXPECT_NE(error.find("larger than " + std::to_string(MAXREPLAYBYTES) + " bytes"),
              std::string::npos)
        << error;
}

TEST(Replay, WriterKeepsAReadableFileAtEveryCheckpointAndAllocatesOnlyThere) {
    TempDir dir;
    const std::string path = dir.file("battle.zrr");
    auto s = std::make_unique<BattleState>();
    ReplayWriter writer(setup(*s), path);
    for (uint32_t f = 0; f < 1100; ++f) {
        const FrameInputs in = steering(f);
        step(*s, in);
        const long before = test::allocations();
        writer.stepped(*s, in);
        const uint32_t played = f + 1;
        if (played % ReplayRecorder::CHECKPOINT != 0) {
            EXPECT_EQ(test::allocations(), before) << "frame " << played;
            continue;
        }
        // A kill now would leave this file: the battle so far, whole, as a closed one. It is
        // written beside the battle; the test waits for it before the next frame is counted.
        writer.flush();
        Replay r;
        std::string error;
        ASSERT_TRUE(readreplay(path, r, error)) << error;
        EXPECT_EQ(r.frames, played);
        EXPECT_EQ(r.how, BattleEnd::Closed);
        EXPECT_EQ(r.endhash, statehash(*s));
    }
    // Before the first checkpoint of a battle nothing is written; at its end, all of it.
    EXPECT_TRUE(writer.finish(BattleEnd::Enter, *s));
    Replay r;
    std::string error;
    ASSERT_TRUE(readreplay(path, r, error)) << error;
    EXPECT_EQ(r.frames, 1100u);
    EXPECT_EQ(r.how, BattleEnd::Enter);
    DriftCheck drift(r);
    rerun(r, &drift);
    EXPECT_FALSE(drift.drifted()) << drift.message();
}

// A battle longer than a recording may hold is recorded up to the limits, which every reader
// takes; it goes on unrecorded, said once. (The readers' limits are a day of play and 16 MiB:
// smaller ones here.)
TEST(Replay, WriterEndsTheRecordingAtTheLimitsAndKeepsItReadable) {
    auto s = std::make_unique<BattleState>();
    const size_t empty = encodereplay(ReplayRecorder(setup(*s)).replay()).size();
    struct Case {
        uint32_t frames;  // the frame limit
        size_t bytes;     // the size limit
        uint32_t played;
        BattleEnd how, recorded;
        uint32_t kept;  // the frames recorded; 0: as many as fit in the bytes
    } cases[] = {
        {600, MAXREPLAYBYTES, 1100, BattleEnd::Enter, BattleEnd::Closed, 600},
        {1024, MAXREPLAYBYTES, 1100, BattleEnd::Escape, BattleEnd::Closed, 1024},  // a checkpoint
        {600, MAXREPLAYBYTES, 600, BattleEnd::Enter, BattleEnd::Enter, 600},  // ends at the limit
        {MAXREPLAYFRAMES, empty + 300, 1100, BattleEnd::Enter, BattleEnd::Closed, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("battle.zrr");
        ReplayWriter writer(setup(*s), path, false, {c.frames, c.bytes});
        std::vector<uint64_t> live;
        testing::internal::CaptureStderr();
        for (uint32_t f = 0; f < c.played; ++f) {
            const FrameInputs in = steering(f);
            step(*s, in);
            writer.stepped(*s, in);
            live.push_back(statehash(*s));
        }
        EXPECT_TRUE(writer.finish(c.how, *s));
        const std::string said = testing::internal::GetCapturedStderr();
        Replay r;
        std::string error;
        ASSERT_TRUE(readreplay(path, r, error)) << error;
        if (c.kept != 0) {
            EXPECT_EQ(r.frames, c.kept);
        }
        EXPECT_GT(r.frames, 0u);
        EXPECT_LT(r.frames, c.kept != 0 ? c.kept + 1 : c.played) << "the bytes limit cut nothing";
        EXPECT_LE(encodereplay(r).size(), c.bytes);
        EXPECT_EQ(r.how, c.recorded) << c.frames;
        EXPECT_EQ(r.endhash, live[r.frames - 1]);
        const std::string line = "zr: the recording ends at frame " + std::to_string(r.frames) +
                                 ", the most a recording holds; the battle goes on unrecorded\n";
        EXPECT_EQ(said, c.played > r.frames ? line : "") << c.frames;
        DriftCheck drift(r);
        rerun(r, &drift);
        EXPECT_FALSE(drift.drifted()) << drift.message();
    }
}

// Any file the map pattern matches is played: a name the start may not carry as it is (a field of
// the listings, a part of file names) is kept with '_' for its unusable bytes, and replays.
TEST(Replay, MapFileNamesWithSpacesOrControlBytesGiveReadableRecordings) {
    const std::pair<std::string, std::string> cases[] = {
        {"zrtab 1 .pcx", "zrtab_1_.pcx"},
        {"zrtab\t1\x7F.pcx", "zrtab_1_.pcx"},
        {"zrtab\n\r.pcx", "zrtab__.pcx"},
        {"zrtab01.pcx", "zrtab01.pcx"},
        {"zrtab\xC3\xA9t\xC3\xA9.pcx", "zrtab\xC3\xA9t\xC3\xA9.pcx"},
        {"zrtab " + std::string(245, 'x') + ".pcx", "zrtab_" + std::string(245, 'x') + ".pcx"},
    };
    for (const auto& [file, kept] : cases) {
        TempDir dir;
        const std::string path = dir.file(file);
        ASSERT_TRUE(replacefile(path, mapbytes(), nullptr));
        auto s = std::make_unique<BattleState>();
        BattleStart start = setup(*s);
        std::string error;
        ASSERT_TRUE(completestart(start, path, *s, error)) << error;
        EXPECT_EQ(start.mapname, kept);
        ReplayRecorder rec(start);
        Replay back;
        const std::vector<uint8_t> bytes = encodereplay(rec.finish(BattleEnd::Enter, *s));
        ASSERT_TRUE(decodereplay(bytes.data(), bytes.size(), back, error)) << error;
        EXPECT_EQ(back.start, start);
    }
}

TEST(Replay, FolderKeepsTheNewestTwentyOfItsOwnNames) {
    TempDir dir;
    const std::string folder = dir.file("state/zr/replays");
    ReplayTarget target = ReplayTarget::folder(folder);
    std::vector<std::string> made;
    for (int i = 0; i < 25; ++i) {
        // One a minute, two of them in the same second.
        const std::time_t when = 1700000000 + 60 * (i < 24 ? i : 23);
        const std::string path = target.nextpath("zrtab03.pcx", when);
        ASSERT_TRUE(replacefile(path, "x", 1, nullptr));
        made.push_back(path);
        ASSERT_TRUE(gamenamed(fs::path(path).filename().string())) << path;
    }
    EXPECT_NE(made[24], made[23]);
    // A player's names, kept whatever their age.
    for (const char* name : {"best.zrr", "2023-11-14_221320_zrtab03-kept.zr"})
        ASSERT_TRUE(replacefile(folder + "/" + name, "y", 1, nullptr));
    target.prune();
    int own = 0;
    for (const auto& e : fs::directory_iterator(folder)) own += gamenamed(e.path().filename());
    EXPECT_EQ(own, KEEPREPLAYS);
    EXPECT_FALSE(fs::exists(made[0]));
    EXPECT_FALSE(fs::exists(made[4]));
    EXPECT_TRUE(fs::exists(made[5]));
    EXPECT_TRUE(fs::exists(made[24]));
    EXPECT_TRUE(fs::exists(folder + "/best.zrr"));
    // Numbered files for a tool's run.
    ReplayTarget files = ReplayTarget::files(dir.file("run.zrr"));
    EXPECT_EQ(files.nextpath("m.pcx", 0), dir.file("run.zrr"));
    EXPECT_EQ(files.nextpath("m.pcx", 0), dir.file("run.zrr.2"));
    EXPECT_EQ(files.nextpath("m.pcx", 0), dir.file("run.zrr.3"));
}

// Two games (each its own target, as two processes) start a battle in the same second on the same
// map: both are given the same free name, and the one that writes second takes the next number
// instead of replacing the other's recording.
TEST(Replay, BattlesStartedInTheSameSecondKeepAFileEach) {
    TempDir dir;
    const std::string folder = dir.file("replays");
    ReplayTarget one = ReplayTarget::folder(folder), two = ReplayTarget::folder(folder);
    const std::time_t when = 1700000000;
    const std::string path = one.nextpath("zrtab03.pcx", when);
    ASSERT_EQ(two.nextpath("zrtab03.pcx", when), path);
    auto a = std::make_unique<BattleState>(), b = std::make_unique<BattleState>();
    ReplayWriter first(setup(*a), path, one.fresh()), second(setup(*b), path, two.fresh());
    // The second battle is steered otherwise, and each is written at its checkpoint and its end.
    for (uint32_t f = 0; f < 700; ++f) {
        FrameInputs in = steering(f);
        step(*a, in);
        first.stepped(*a, in);
        first.flush();
        in.dirs[0] = uint8_t(DIRALL ^ in.dirs[0]);
        step(*b, in);
        second.stepped(*b, in);
        second.flush();
    }
    ASSERT_TRUE(second.finish(BattleEnd::Escape, *b));
    ASSERT_TRUE(first.finish(BattleEnd::Enter, *a));
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(second.path(), numbered(path, 2));
    for (const auto& [writer, battle, how] :
         {std::tuple{&first, a.get(), BattleEnd::Enter}, {&second, b.get(), BattleEnd::Escape}}) {
        Replay r;
        std::string error;
        ASSERT_TRUE(readreplay(writer->path(), r, error)) << error;
        EXPECT_EQ(r.how, how);
        EXPECT_EQ(r.endhash, statehash(*battle));
        EXPECT_TRUE(gamenamed(fs::path(writer->path()).filename().string()));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    // A third finds the first two names taken; numbers go on past a number.
    EXPECT_EQ(ReplayTarget::folder(folder).nextpath("zrtab03.pcx", when), numbered(path, 3));
    // A map whose name ends in a number keeps it: the second battle on level-1 does not take the
    // name of the first on level-2.
    ReplayTarget three = ReplayTarget::folder(folder);
    const std::string level1 = three.nextpath("level-1.pcx", when);
    ASSERT_TRUE(replacefile(level1, std::vector<uint8_t>{1}, nullptr));
    const std::string again = three.nextpath("level-1.pcx", when);
    EXPECT_TRUE(again.ends_with("_level-1-2.zrr")) << again;
    EXPECT_NE(again, three.nextpath("level-2.pcx", when));
}

// The viewer on the scripted platform, in a folder with no game files.
struct Viewing {
    TempDir dir;
    int status = -1;
    std::vector<std::string> titles;
};

void view(const Replay& r, const std::string& script, Viewing& v) {
    const std::string path = v.dir.file("battle.zrr");
    ASSERT_TRUE(replacefile(path, encodereplay(r), nullptr));
    const ScriptParse parsed = parsescript(script);
    ASSERT_EQ(parsed.error, "");
    // The title after each step of the script that the viewer took.
    HeadlessPlatform headless(parsed.steps, 0, v.dir.path.string());
    setPlatform(&headless);
    v.status = watchreplay(path);
    v.titles.push_back(headless.title());
    setPlatform(nullptr);
}

TEST(Replay, ViewerPlaysPausesStepsAndChangesSpeed) {
    const Replay r = record(300, BattleEnd::Enter);
    struct Case {
        const char* name;
        std::string script;
        const char* title;  // the last title shown
    } cases[] = {
        {"plays at the game's speed", "frames 50\n", "frame 50 of 300 - 1x"},
        {"pauses and steps", "frames 10\nkey space\nframes 5\nkey right\nkey right\nframes 3\n",
         "frame 12 of 300 - 1x - paused"},
        {"faster", "key scan:13\nframes 10\n", "frame 22 of 300 - 2x"},
        {"fastest, held at 16x",
         "key scan:13\nkey scan:13\nkey scan:13\nkey scan:13\nkey scan:13\nkey scan:13\nframes 4\n",
         "frame 126 of 300 - 16x"},
        {"slower", "key scan:12\nkey scan:12\nframes 8\n", "frame 2 of 300 - 1/4x"},
        {"escape leaves", "frames 20\nkey escape\nframes 100\n", "frame 20 of 300 - 1x"},
        {"the end leaves", "key scan:13\nkey scan:13\nkey scan:13\nkey scan:13\nframes 400\n",
         "frame 300 of 300 - 16x"},
    };
    for (const Case& c : cases) {
        Viewing v;
        view(r, c.script, v);
        EXPECT_EQ(v.status, 0) << c.name;
        ASSERT_FALSE(v.titles.empty());
        EXPECT_NE(v.titles.back().find(c.title), std::string::npos)
            << c.name << ": " << v.titles.back();
        // Nothing written beside the recording: no settings, no options, no recordings.
        EXPECT_EQ(std::distance(fs::directory_iterator(v.dir.path), fs::directory_iterator()), 1)
            << c.name;
    }
    Viewing v;
    Replay damaged = r;
    damaged.endhash ^= 1;
    view(damaged, "key scan:13\nkey scan:13\nkey scan:13\nkey scan:13\nframes 400\n", v);
    EXPECT_EQ(v.status, 3) << "a drifted rerun says so";
}

}  // namespace
}  // namespace zr
