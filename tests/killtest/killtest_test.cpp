// Pulling the plug: zr-headless is killed (SIGKILL) at random moments of sessions that leave the
// menu again and again, each exit writing other settings. Whenever it dies, the settings file is
// the old or the new 276 bytes, never a mix, a stub or nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "../hostile/gamefolder.h"

namespace zr::testing {
namespace {

constexpr int MAPS = 3;

// From the map panel: a step right and a battle, a step left and a battle, six times over, then
// out. Every exit of the menu writes the map number it shows.
std::string session() {
    std::string s = "key Tab\nkey Tab\n";
    for (int k = 0; k < 6; ++k)
        s +=
            "key Right\nkey Enter\nframes 3\nkey Enter\nkey Left\nkey Enter\nframes 3\nkey Enter\n";
    return s + "key Escape\n";
}

int16_t mapnumber(const Bytes& s) { return static_cast<int16_t>(s[274] | s[275] << 8); }

TEST(Killtest, SettingsAreTheOldOrTheNewFileWheneverTheGameDies) {
    GameFolder f;
    f.standard();
    for (int m = 2; m <= MAPS; ++m)
        f.put("zrtab" + std::to_string(m) + ".pcx", mappicture(30 + m, 20));
    const ScriptFile script(session());
    ASSERT_TRUE(script.ok);
    const std::vector<std::string> argv = {binary("zr-headless"), "--dir", f.path, script.path};

    // One whole session first: it must end well, and its length sets the range of the kills.
    const auto t0 = std::chrono::steady_clock::now();
    const Outcome whole = run(argv);
    const auto length = std::chrono::steady_clock::now() - t0;
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(f.get("zrset.dat"), twoplayers(0));

    std::mt19937 random(20261217);
    long span = std::chrono::duration_cast<std::chrono::microseconds>(length).count();
    int killed = 0, finished = 0, killedafterwrite = 0;
    for (int n = 0; n < 120; ++n) {
        const Bytes old = f.get("zrset.dat");
        ASSERT_EQ(old.size(), 276u);
        const int16_t m = mapnumber(old);
        const pid_t pid = start(argv);
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, std::max<long>(span, 1))(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            ++killed;
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ++finished, span = span * 9 / 10;  // sessions run shorter than the first one did
        else
            ADD_FAILURE() << "session " << n << " ended with status " << status;

        // This session could only write its neighbouring map numbers.
        const Bytes now = f.get("zrset.dat");
        bool known = now == old;
        for (int k = std::max(0, m - 1); k <= std::min(MAPS - 1, m + 1); ++k)
            known = known || now == twoplayers(static_cast<int16_t>(k));
        ASSERT_TRUE(known) << "session " << n << " left " << now.size() << " bytes of settings";
        killedafterwrite += WIFSIGNALED(status) && now != old;
    }
    EXPECT_GT(killed, 0);

    // A session that runs to its end after all this writes over whatever a kill left behind.
    const Outcome last = run(argv);
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(f.get("zrset.dat").size(), 276u);
    EXPECT_EQ(f.entries(), 2 + MAPS) << "files left over in the game folder:\n" << f.names();
    std::printf(
        "killtest: %d sessions killed (%d after writing new settings), %d finished; settings "
        "intact after every one\n",
        killed, killedafterwrite, finished);
}

}  // namespace
}  // namespace zr::testing
