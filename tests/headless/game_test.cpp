// The whole game on the scripted platform, in this process: however a run ends (the player
// leaves, the script runs out in a menu, a battle or a key capture, a file is missing), zrmain()
// returns its status with scan mode left and the display closed, and the settings file is whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/theprog.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "session/replay.h"
#include "walledgame.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::readbytes;
using test::writebytes;

const char* const FAREWELL = "X-GLOB vous signale que le fond de l'air est frais.\n";

// A in team row 0 colour 0 on the arrows, B in team row 1 colour 1 on W, S, A, D; map 0.
Bytes twoplayers() {
    Bytes s(276, 0);
    s[0] = 1;
    s[24 + 4] = 2;
    const uint8_t keys[10] = {72, 80, 75, 77, 54, 17, 31, 30, 32, 42};
    for (int k = 0; k < 10; ++k) s[144 + k] = keys[k];
    return s;
}

ino_t inode(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A 30 x 20 walled map, the backdrop and the two players' settings.
class GameRun : public test::WalledGame {
protected:
    GameRun() : WalledGame(30, 20) {}
    void SetUp() override {
        WalledGame::SetUp();
        writebytes(dir_ / "zrset.dat", twoplayers());
    }
};

struct RunCase {
    const char* what;
    const char* script;
    const char* removed;  // a file of the folder taken away first, or ""
    int status;
    bool closed;   // the script ran out, rather than the player leaving
    bool written;  // the menu was left to play or quit, which writes the settings
};

TEST_F(GameRun, EveryEndUnwindsToTheStatusWithTheKeyboardAndDisplayGivenBack) {
    const RunCase cases[] = {
        {"Escape in the menu", "key Escape\n", "", 0, false, true},
        {"script ends in the menu", "key Right\nkey Right\n", "", 0, true, false},
        {"script ends in a battle", "key Enter\nframes 30\n", "", 0, true, true},
        {"script ends with Escape held in a battle", "key Enter\nframes 5\ndown Escape\n", "", 0,
         true, true},
        {"script ends back in the menu after a battle",
         "key Enter\nframes 5\nkey Enter\nkey Down\n", "", 0, true, true},
        {"script ends in a key capture", "key Tab\nkey Tab\nkey Tab\nkey Space\nkey w\nkey d\n", "",
         0, true, false},
        {"a battle, then Escape", "key Enter\nframes 5\nkey Escape\n", "", 0, false, true},
        {"no settings file", "key Escape\n", "zrset.dat", 3, false, false},
        {"no map", "key Escape\n", "zrtab1.pcx", 4, false, false},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        writebytes("zrset.dat", twoplayers());
        const ino_t before = inode("zrset.dat");
        Bytes removed;
        if (*c.removed) {
            removed = readbytes(c.removed);
            fs::remove(c.removed);
        }
        const ScriptParse script = parsescript(c.script);
        ASSERT_EQ(script.error, "");
        HeadlessPlatform hp(script.steps, 7);
        setPlatform(&hp);
        ::testing::internal::CaptureStdout();
        const int status = zrmain();
        const std::string out = ::testing::internal::GetCapturedStdout();
        setPlatform(nullptr);

        EXPECT_EQ(status, c.status);
        EXPECT_EQ(out, c.status == 0 ? FAREWELL : "");
        EXPECT_EQ(hp.closing(), c.closed);
        EXPECT_FALSE(hp.inScanMode()) << "scan mode left";
        EXPECT_FALSE(hp.isOpen()) << "display closed";
        if (*c.removed) {
            writebytes(c.removed, removed);
            continue;
        }
        EXPECT_EQ(readbytes("zrset.dat"), twoplayers());
        EXPECT_EQ(inode("zrset.dat") != before, c.written) << "whether the settings were written";
    }
}

// A stop signal in a battle ends it as a closed window does: the run unwinds to status 0 and the
// recording holds the battle whole, up to the last frame played, not the last checkpoint. The
// signal is raised from a dump, whose moment in the battle is the script's.
TEST_F(GameRun, StopSignalInABattleRecordsItWhole) {
    for (const int signal : {SIGTERM, SIGINT}) {
        const ScriptParse script = parsescript("key Enter\nframes 700\ndump now\nframes 5000\n");
        ASSERT_EQ(script.error, "");
        HeadlessPlatform hp(script.steps, 7, dir_.string());
        setPlatform(&hp);
        hp.setDumpSource([signal] {
            std::raise(signal);
            return std::vector<uint8_t>(1, 0);
        });
        RunSetup setup;
        const std::string recording = (dir_ / "battle.zrr").string();
        setup.record = ReplayTarget::files(recording);
        ::testing::internal::CaptureStdout();
        const int status = zrmain(setup);
        const std::string out = ::testing::internal::GetCapturedStdout();
        setPlatform(nullptr);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, FAREWELL);
        EXPECT_FALSE(hp.isOpen()) << "display closed";
        Replay r;
        std::string error;
        ASSERT_TRUE(readreplay(recording, r, error)) << error;
        EXPECT_EQ(r.how, BattleEnd::Closed);
        // The frames up to the dump, not the 512 of the checkpoint before it, nor the script's.
        EXPECT_GE(r.frames, 700u);
        EXPECT_LT(r.frames, 710u);
        // Closed, the platform gives the signals back as they were.
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

}  // namespace
}  // namespace zr
