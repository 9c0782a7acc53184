// The battle runner end to end: maps written with the PCX writer, the tool run as a process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "display/pcxwrite.h"

namespace zr {
namespace {

namespace fs = std::filesystem;

constexpr int MAPLEFT = 100, MAPTOP = 40;  // where the maps lie in their pictures

struct SimRun {
    int status = -1;
    std::string out, err;
};

struct Square {
    uint8_t health, content, snapshot, map;
    uint16_t gradient[6];
};
static_assert(sizeof(Square) == 16);

class ZrSim : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("zrsim-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // A map picture from rows of text: # wall (colour 32), . free ground (colour 48).
    std::string map(const std::vector<std::string>& rows, const std::string& name = "map.pcx") {
        std::vector<uint8_t> pixels(64000, 255), palette(768);
        for (size_t i = 0; i < palette.size(); i++) palette[i] = uint8_t(i * 7);
        for (size_t y = 0; y < rows.size(); y++) {
            for (size_t x = 0; x < rows[y].size(); x++) {
                pixels[(MAPTOP + y) * 320 + MAPLEFT + x] = rows[y][x] == '#' ? 32 : 48;
            }
        }
        EXPECT_TRUE(writepcx(path(name), pixels.data(), palette.data()));
        return path(name);
    }
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(path(name)) << text;
        return path(name);
    }
    static std::vector<uint8_t> bytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::vector<Square> squares(const std::string& p) {
        const std::vector<uint8_t> b = bytes(p);
        std::vector<Square> out(b.size() / 16);
        if (!b.empty()) std::memcpy(out.data(), b.data(), out.size() * 16);
        EXPECT_EQ(b.size() % 16, 0u);
        return out;
    }

    SimRun sim(const std::string& args) {
        SimRun r;
        const std::string cmd =
            std::string(ZR_BIN_DIR) + "/zr-sim " + args + " >" + path("out") + " 2>" + path("err");
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        const std::vector<uint8_t> o = bytes(path("out")), e = bytes(path("err"));
        r.out.assign(o.begin(), o.end());
        r.err.assign(e.begin(), e.end());
        return r;
    }
};

const std::vector<std::string> CORRIDOR = {
    "#####",
    "#...#",
    "#####",
};

// A worked case: cursor A (colour 0) at the west end of a three-square corridor, B (colour 1)
// at the east end. The set-up puts A's first man on (1,1), who steps east; B's man half-attacks
// him (8191 - 25); the fill puts a second colour-0 man on (1,1). Every other square is a wall.
TEST_F(ZrSim, SetUpOfTheCorridorWorkedByHand) {
    const SimRun r = sim(map(CORRIDOR) + " --cursor A,0,1,1 --cursor b,1,3,1 --dump " + path("d") +
                         " --page " + path("p"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytes(path("p")), std::vector<uint8_t>(64000, 0)) << "no frame: the cleared page";
    EXPECT_EQ(r.out, "howmany 1 1 0 0 0 0\n") << "counted by the set-up's one movement step";
    const std::vector<Square> d = squares(path("d"));
    ASSERT_EQ(d.size(), 15u);
    const uint8_t men[3][4] = {
        {0xFF, 0x5F, 0x5F, 0x30},  // colour 0, 8191, put by the fill
        {0xE6, 0x5F, 0x30, 0x30},  // colour 0, 8166, stepped here from (1,1)
        {0xFF, 0x7F, 0x7F, 0x30},  // colour 1, 8191
    };
    for (int x = 1; x <= 3; x++) {
        const Square& s = d[5 + x];
        EXPECT_EQ((std::vector<uint8_t>{s.health, s.content, s.snapshot, s.map}),
                  std::vector<uint8_t>(men[x - 1], men[x - 1] + 4))
            << "square " << x;
        for (int c = 2; c < 6; c++) EXPECT_EQ(s.gradient[c], 16000) << "colour " << c;
    }
    for (int i : {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14}) {
        EXPECT_EQ(d[i].content, 0x20);
        EXPECT_EQ(d[i].map, 0x20);
        for (uint16_t g : d[i].gradient) EXPECT_EQ(g, 0xBB80);
    }
}

// Then A is steered onto B's square: a tap in frame 0 (onto its own man at (2,1), whom the man at
// (1,1) heals back to 8191), held through frame 1 (onto B's man), and a last step into the wall
// in frame 2, refused. From frame 1 on, the man at (2,1) sees A's zero on B's man and hits him
// with 400 every frame: 20 hits leave 191, the 21st (frame 21) converts him to colour 0 with
// health (8191 & 0xFF) | 800 = 1023, and his new friend at (2,1) heals him by 50 in frames 22
// and 23: 1123. B's colour has no man left, so B is no longer drawn.
TEST_F(ZrSim, ACursorSteeredOntoAnEnemyConvertsHim) {
    const std::string keys = file("keys", "# tap, then hold\n0 77 1\n0 77 0\n\n1 77 1\n2 77 0\n");
    const SimRun r =
        sim(map(CORRIDOR) + " --cursor A,0,1,1 --cursor B,1,3,1 --keyset A,72,80,75,77" +
            " --frames 24 --keys " + keys + " --dump " + path("d") + " --page " + path("p"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "howmany 3 0 0 0 0 0\n");
    const std::vector<Square> d = squares(path("d"));
    ASSERT_EQ(d.size(), 15u);
    EXPECT_EQ(d[6].content, 0x5F);
    EXPECT_EQ(d[6].health, 0xFF);
    EXPECT_EQ(d[7].content, 0x5F);
    EXPECT_EQ(d[7].health, 0xFF);
    EXPECT_EQ((d[8].content << 8) | d[8].health, 0x4000 | 1123);
    EXPECT_EQ(d[8].snapshot, 0x44);
    EXPECT_EQ(d[8].gradient[0], 1) << "A's square after the last sweep";

    // The last page (frame 23, page 1): every square a 4x4 block of its content byte (5x3
    // squares centred on an 80x50 grid: origin 37, 23), A's dots on top, nothing else.
    const std::vector<uint8_t> page = bytes(path("p"));
    ASSERT_EQ(page.size(), 64000u);
    int dots = 0;
    for (int py = 0; py < 200; py++) {
        for (int px = 0; px < 320; px++) {
            const uint8_t v = page[py * 320 + px];
            const int x = px / 4 - 37, y = py / 4 - 23;
            if (x < 0 || x >= 5 || y < 0 || y >= 3) {
                ASSERT_EQ(v, 0) << px << "," << py;
            } else if (v == 20 || v == 21) {
                dots++;
                EXPECT_LE(std::abs(x - 3), 3) << "a dot far from A";
            } else {
                ASSERT_EQ(v, d[y * 5 + x].content) << px << "," << py;
            }
        }
    }
    EXPECT_GT(dots, 0) << "A is drawn";
}

TEST_F(ZrSim, AnOpenFieldKeepsItsMenAndFollowsTheKeys) {
    std::vector<std::string> rows(12, "#" + std::string(18, '.') + "#");
    rows.front() = rows.back() = std::string(20, '#');
    const std::string m = map(rows);
    // A: right goes down before frame 0 and up before frame 3, which still counts it pressed;
    // down is tapped before frame 5.
    const std::string keys = file("keys", "0 77 1\n3 77 0\n5 80 1\n5 80 0\n");
    const std::string args = m + " --cursor A,0,5,5 --cursor B,1,14,5 --keyset A,72,80,75,77";

    // 180 free squares, 20 percent, two colours: 18 men each.
    const SimRun before = sim(args + " --dump " + path("d0"));
    ASSERT_EQ(before.status, 0) << before.err;
    const SimRun after = sim(args + " --frames 30 --keys " + keys + " --dump " + path("d1"));
    ASSERT_EQ(after.status, 0) << after.err;
    const SimRun again = sim(args + " --frames 30 --keys " + keys + " --dump " + path("d2"));
    EXPECT_EQ(again.out, after.out);
    EXPECT_EQ(bytes(path("d2")), bytes(path("d1"))) << "same inputs, same battlefield";

    for (const std::string name : {"d0", "d1"}) {
        SCOPED_TRACE(name);
        const std::vector<Square> d = squares(path(name));
        ASSERT_EQ(d.size(), 240u);
        int men[6] = {};
        for (const Square& s : d) {
            if (s.content >= 0x40) men[(s.content >> 5) - 2]++;
        }
        EXPECT_EQ(men[0] + men[1], 36) << "men neither die nor appear";
        if (name == "d0") {
            EXPECT_EQ(men[0], 18);
            EXPECT_EQ(men[1], 18);
        }
        for (int i = 0; i < 240; i++) {
            if (d[i].map == 0x20) {
                EXPECT_EQ(d[i].content, 0x20) << "walls stay walls";
            }
        }
    }
    std::istringstream line(after.out);
    std::string word;
    int h[6];
    line >> word >> h[0] >> h[1] >> h[2] >> h[3] >> h[4] >> h[5];
    EXPECT_EQ(word, "howmany");
    EXPECT_EQ(h[0] + h[1], 36);

    // Only a planted square holds 1 right after its colour's sweep: A ends on (9, 6).
    const std::vector<Square> d = squares(path("d1"));
    for (int i = 0; i < 240; i++) {
        EXPECT_EQ(d[i].gradient[0] == 1, i == 6 * 20 + 9) << "square " << i % 20 << "," << i / 20;
        EXPECT_EQ(d[i].gradient[1] == 1, i == 5 * 20 + 14) << "square " << i % 20 << "," << i / 20;
    }
}

TEST_F(ZrSim, HelpAndBench) {
    const SimRun help = sim("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--cursor L,C,X,Y"), std::string::npos);
    const SimRun bench = sim(map(CORRIDOR) + " --cursor A,0,1,1 --frames 50 --bench");
    EXPECT_EQ(bench.status, 0) << bench.err;
    EXPECT_NE(bench.err.find("frames per second"), std::string::npos) << bench.err;
}

TEST_F(ZrSim, RefusesBadInputWithOneLine) {
    const std::string m = map(CORRIDOR);
    const std::string notamap = file("notamap.pcx", "plain text, not a picture\n");
    std::vector<std::string> blank(3, "");
    const std::string empty = map(blank, "empty.pcx");  // all 255: no map rectangle
    const std::string badkeys = file("badkeys", "0 77 1\n0 200 1\n");
    const std::string fewkeys = file("fewkeys", "0 77\n");
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {"", 2},
        {m, 2},  // no cursor
        {m + " --cursor A,0,1,1 --cursor a,1,3,1", 2},
        {m + " --cursor A,6,1,1", 2},
        {m + " --cursor A,0,1", 2},
        {m + " --cursor 1,0,1,1", 2},
        {m + " --cursor A,0,0,1", 2},  // on the border
        {m + " --cursor A,0,4,1", 2},  // on the border
        {m + " --cursor A,0,1,2", 2},  // on the border
        {m + " --cursor A,0,1,1 --keyset A,1,2,3,128", 2},
        {m + " --cursor A,0,1,1 --keyset A,1,2,3", 2},
        {m + " --cursor A,0,1,1 --percent 101", 2},
        {m + " --cursor A,0,1,1 --frames -1", 2},
        {m + " --cursor A,0,1,1 --frames 5x", 2},
        {m + " --cursor A,0,1,1 --frames", 2},
        {m + " --cursor A,0,1,1 --colour 3", 2},
        {m + " --cursor A,0,1,1 --no-draw --page " + path("page"), 2},  // no page to write
        {m + " " + m + " --cursor A,0,1,1", 2},
        {m + " --cursor A,0,1,1 --record " + path("rec.zrr"), 2},  // a network battle's only
        {m + " --cursor A,0,1,1 --keys " + path("nokeys"), 2},
        {m + " --cursor A,0,1,1 --keys " + badkeys, 2},
        {m + " --cursor A,0,1,1 --keys " + fewkeys, 2},
        {path("missing.pcx") + " --cursor A,0,1,1", 4},
        {notamap + " --cursor A,0,1,1", 4},
        {empty + " --cursor A,0,1,1", 4},
        {m + " --cursor A,0,1,1 --dump " + path("no/such/folder/d"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const SimRun r = sim(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

}  // namespace
}  // namespace zr
