// Strange game folders, as players make them: each ends with its one-line message and status, or
// the game goes on; never a crash, a hang or a sanitizer report, and the settings are never lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "gamefolder.h"

namespace zr::testing {
namespace {

// Leaves the menu at once (written when two team rows hold a cursor).
const char* const leave = "key Escape\n";
// Puts cursor C over A in the first place, then leaves: the file written would differ.
const char* const edit = "key c\nkey Escape\n";
// A short battle on the loaded map, back to the menu, then out.
const char* const play = "key Enter\nframes 40\nkey Enter\nframes 2\nkey Escape\n";

Bytes edited() {
    Bytes s = twoplayers();
    s[0] = 3;
    return s;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes noise(size_t n, uint64_t seed) {
    Bytes b(n);
    for (uint8_t& v : b) {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        v = static_cast<uint8_t>(seed >> 24);
    }
    return b;
}

Bytes picture(const std::function<void(Bytes&)>& draw) {
    Bytes pixels(PAGESIZE, 255), palette(768, 40);
    draw(pixels);
    return encodepcx(pixels.data(), palette.data());
}

void fifo(const GameFolder& f, const std::string& name) { mkfifo((f / name).c_str(), 0644); }

void expectclean(const Outcome& o) {
    // How it ended, for the record: the status and the message, if any.
    std::printf("ended: status %d%s%s", o.status,
                o.err.empty() ? "\n" : ", stderr: ", o.err.c_str());
    EXPECT_FALSE(o.hung) << "the program hung";
    EXPECT_EQ(o.signal, 0) << "ended by signal " << o.signal << "\n" << o.err;
    EXPECT_EQ(o.err.find("Sanitizer"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("runtime error"), std::string::npos) << o.err;
}

// How a run must end: a refusal is one line on stderr, nothing on stdout and the status; a game
// that goes on ends with the farewell and status 0, at most one line of notice on stderr.
void expectend(const Outcome& o, int status) {
    expectclean(o);
    EXPECT_EQ(o.status, status) << o.err;
    if (status == 0) {
        EXPECT_EQ(o.out, farewell);
        EXPECT_LE(lines(o.err), 1) << o.err;
    } else {
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(lines(o.err), 1) << o.err;
    }
}

// ---- the settings file ----

enum class After { Same, Written, Absent };

struct SettingsCase {
    const char* name;
    std::function<void(const GameFolder&)> make;
    const char* script;
    int status;
    After after;
    Bytes written = {};  // the file expected after a written exit
    bool asplayer = false;
    bool readonlyfolder = false;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class HostileSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(HostileSettings, EndsAsDocumentedAndKeepsTheFile) {
    const SettingsCase& c = GetParam();
    GameFolder f;
    f.standard();
    c.make(f);
    struct stat before {};
    const bool existed = lstat((f / "zrset.dat").c_str(), &before) == 0;
    const Bytes old = S_ISREG(before.st_mode) ? f.get("zrset.dat") : Bytes{};
    if (c.readonlyfolder) chmod(f.path.c_str(), 0555);

    RunOptions options;
    options.asplayer = c.asplayer;
    const Outcome o = headless(f, c.script, options);
    expectend(o, c.status);
    chmod(f.path.c_str(), 0755);

    struct stat now {};
    switch (c.after) {
        case After::Absent:
            EXPECT_FALSE(f.has("zrset.dat"));
            break;
        case After::Same:
            ASSERT_EQ(lstat((f / "zrset.dat").c_str(), &now) == 0, existed);
            EXPECT_EQ(now.st_mode & S_IFMT, before.st_mode & S_IFMT) << "the entry changed kind";
            if (S_ISREG(now.st_mode)) {
                EXPECT_EQ(f.get("zrset.dat"), old) << "settings changed";
            }
            break;
        case After::Written:
            EXPECT_EQ(f.get("zrset.dat"), c.written);
            break;
    }
    // An atomic write leaves nothing of its own behind once the program has ended.
    int known = 0;
    for (const char* name : {"zrtab1.pcx", "zrpic.pcx", "zrset.dat"}) known += f.has(name);
    EXPECT_EQ(f.entries(), known) << "stray files in the game folder:\n" << f.names();
}

const Bytes two = twoplayers();

INSTANTIATE_TEST_SUITE_P(
    Folders, HostileSettings,
    ::testing::Values(
        SettingsCase{"Control", [](auto&) {}, edit, 0, After::Written, edited()},
        SettingsCase{"Missing", [](auto& f) { unlink((f / "zrset.dat").c_str()); }, leave, 3,
                     After::Absent},
        // Short files fill the tables as far as they go; with no two team rows the menu cannot
        // be left, and the script's end closes the game without writing.
        SettingsCase{"Empty", [](auto& f) { f.put("zrset.dat", {}); }, leave, 0, After::Same},
        SettingsCase{"OneByte", [](auto& f) { f.put("zrset.dat", {1}); }, leave, 0, After::Same},
        SettingsCase{"Bytes275",
                     [](auto& f) { f.put("zrset.dat", Bytes(two.begin(), two.end() - 1)); }, leave,
                     0, After::Written, two},
        SettingsCase{"Bytes276", [](auto&) {}, leave, 0, After::Written, two},
        SettingsCase{"Bytes277", [](auto& f) { f.put("zrset.dat", concat(two, {0x55})); }, leave, 0,
                     After::Written, two},
        SettingsCase{"Bytes100000",
                     [](auto& f) { f.put("zrset.dat", concat(two, noise(100000 - 276, 7))); }, play,
                     0, After::Written, two},
        // Places above 26 read as empty, keys above 127 as undefined, map -1 as the first map.
        SettingsCase{"AllFF", [](auto& f) { f.put("zrset.dat", Bytes(276, 0xFF)); }, play, 0,
                     After::Same},
        SettingsCase{"Directory",
                     [](auto& f) {
                         unlink((f / "zrset.dat").c_str());
                         mkdir((f / "zrset.dat").c_str(), 0755);
                     },
                     leave, 3, After::Same},
        SettingsCase{"Fifo",
                     [](auto& f) {
                         unlink((f / "zrset.dat").c_str());
                         fifo(f, "zrset.dat");
                     },
                     leave, 3, After::Same},
        SettingsCase{"Unreadable",
                     [](auto& f) { chmod((f / "zrset.dat").c_str(), 0); },
                     leave,
                     3,
                     After::Same,
                     {},
                     true},
        // The game plays; the settings cannot be written and the old file stays whole.
        SettingsCase{"ReadOnlyFolder", [](auto&) {}, edit, 0, After::Same, {}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- maps and the backdrop ----

struct MapCase {
    const char* name;
    std::function<void(const GameFolder&, const std::string&)> make;  // makes the named entry
    bool valid;  // loads as a map (a battlefield) when it is the only one
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

// The hostile entry as the only map: a valid one is played, anything else means no map at all.
// Beside a good map it is skipped (or played) and the game goes on.
class HostileMaps : public ::testing::TestWithParam<MapCase> {};

TEST_P(HostileMaps, AloneEndsAsDocumented) {
    GameFolder f;
    f.standard();
    unlink((f / "zrtab1.pcx").c_str());
    GetParam().make(f, "zrtab1.pcx");
    const Outcome o = headless(f, play);
    expectend(o, GetParam().valid ? 0 : 4);
    EXPECT_EQ(f.get("zrset.dat"), twoplayers());
}

TEST_P(HostileMaps, BesideAGoodMapTheGameGoesOn) {
    GameFolder f;
    f.standard();
    f.put("zrtab2.pcx", f.get("zrtab1.pcx"));
    unlink((f / "zrtab1.pcx").c_str());
    GetParam().make(f, "zrtab1.pcx");
    const Outcome o = headless(f, play);
    expectend(o, 0);
    EXPECT_EQ(f.get("zrset.dat"), twoplayers());
}

TEST_P(HostileMaps, ZrSimReadsItOrRefusesIt) {
    GameFolder f;
    GetParam().make(f, "map.pcx");
    const Outcome o = run({binary("zr-sim"), f / "map.pcx", "--cursor", "A,0,1,1", "--cursor",
                           "B,1,2,1", "--frames", "30"});
    expectclean(o);
    if (GetParam().valid) {
        // 2: a square named is a wall of this map, which only the noisy picture may have.
        EXPECT_TRUE(o.status == 0 ||
                    (o.status == 2 && std::string(GetParam().name) == "NoisyPicture20MB"))
            << o.err;
        if (o.status == 0) {
            EXPECT_EQ(o.out.rfind("howmany ", 0), 0u) << o.out;
        }
    } else {
        EXPECT_EQ(o.status, 4) << o.err;
        EXPECT_EQ(lines(o.err), 1) << o.err;
    }
}

auto file(Bytes bytes) {
    return [bytes](const GameFolder& f, const std::string& name) { f.put(name, bytes); };
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileMaps,
    ::testing::Values(
        MapCase{"Empty", file({}), false}, MapCase{"Bytes127", file(Bytes(127, 0)), false},
        MapCase{"OnlyHeader",
                [](const GameFolder& f, const std::string& name) {
                    const Bytes m = mappicture(40, 24);
                    f.put(name, Bytes(m.begin(), m.begin() + 128));
                },
                false},
        MapCase{"All255", file(Bytes(70000, 0xFF)), false},
        MapCase{"OneByOne", file(mappicture(1, 1)), false},
        MapCase{"TwoByFifty", file(mappicture(2, 50)), false},
        MapCase{"FiftyByTwo", file(mappicture(50, 2)), false},
        MapCase{"CornersNoRectangle", file(picture([](Bytes& p) {
                    p[50 * SCREENW + 100] = 48;  // first pixel in raster order
                    p[60 * SCREENW + 90] = 48;   // last, left of the first
                })),
                false},
        MapCase{"TwoHundredByOneFifty", file(mappicture(200, 150, 5, 5)), true},
        // Not a picture at all.
        MapCase{"Noise20MB",
                [](const GameFolder& f, const std::string& name) {
                    f.put(name, noise(20'000'000, 99));
                },
                false},
        // A picture's header and palette marker around 20 MB of noise: the pixels decode to a
        // battlefield of stray colours, which load as walls, and a little ground.
        MapCase{"NoisyPicture20MB",
                [](const GameFolder& f, const std::string& name) {
                    Bytes b = mappicture(40, 24);
                    b.resize(128);
                    b = concat(b, noise(20'000'000, 5));
                    b[b.size() - 769] = 0x0C;
                    f.put(name, b);
                },
                true},
        MapCase{
            "Directory",
            [](const GameFolder& f, const std::string& name) { mkdir((f / name).c_str(), 0755); },
            false},
        MapCase{"Fifo", [](const GameFolder& f, const std::string& name) { fifo(f, name); }, false},
        MapCase{"DanglingLink",
                [](const GameFolder& f, const std::string& name) {
                    EXPECT_EQ(symlink("nowhere.pcx", (f / name).c_str()), 0);
                },
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// Names that only look like maps are not maps: alone, they leave the folder without any.
TEST(HostileFolder, NamesThatAlmostMatchAreNoMaps) {
    for (const char* name : {"zrtab1234.pcx", "zrtab.pcx.bak", "zrtab1.pcx~", "xzrtab1.pcx"}) {
        SCOPED_TRACE(name);
        GameFolder f;
        f.standard();
        f.put(name, f.get("zrtab1.pcx"));
        unlink((f / "zrtab1.pcx").c_str());
        expectend(headless(f, play), 4);
    }
}

TEST(HostileFolder, NoMapAtAllIsRefusedBeforeTheSettingsAreTouched) {
    GameFolder f;
    f.standard();
    unlink((f / "zrtab1.pcx").c_str());
    expectend(headless(f, edit), 4);
    EXPECT_EQ(f.get("zrset.dat"), twoplayers());
}

// A backdrop that cannot be read leaves a blank picture, and the player is told; one that is cut
// short is decoded as far as it goes, as any picture. The game goes on.
TEST(HostileFolder, BackdropMissingTruncatedOrFifoTheGameGoesOn) {
    struct Case {
        const char* name;
        std::function<void(const GameFolder&)> make;
        bool told;
    };
    const std::vector<Case> cases = {
        {"missing", [](const GameFolder& f) { unlink((f / "zrpic.pcx").c_str()); }, true},
        {"truncated",
         [](const GameFolder& f) {
             const Bytes b = backdrop();
             f.put("zrpic.pcx", Bytes(b.begin(), b.begin() + 1000));
         },
         false},
        // No picture's header: nothing of it is read.
        {"short of its palette", [](const GameFolder& f) { f.put("zrpic.pcx", Bytes(300, 0xC5)); },
         true},
        {"fifo",
         [](const GameFolder& f) {
             unlink((f / "zrpic.pcx").c_str());
             fifo(f, "zrpic.pcx");
         },
         true},
        {"directory",
         [](const GameFolder& f) {
             unlink((f / "zrpic.pcx").c_str());
             mkdir((f / "zrpic.pcx").c_str(), 0755);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder f;
        f.standard();
        c.make(f);
        const Outcome o = headless(f, play);
        expectend(o, 0);
        EXPECT_EQ(o.err.find("zrpic.pcx cannot be read") != std::string::npos, c.told) << o.err;
        EXPECT_EQ(f.get("zrset.dat"), twoplayers());
    }
}

}  // namespace
}  // namespace zr::testing
