// The computer players: the same battle gives the same bytes however and wherever it runs, a
// recording of its frame inputs replays it without the computer, and every level still beats a
// colour that stands still.
#include "ai/computer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ai/match.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/vga.h"
#include "input/computersource.h"
#include "sim/cursors.h"
#include "sim/hash.h"
#include "sim/setup.h"
#include "sim/step.h"

namespace zr {
namespace {

std::string shippedmap(const char* name) { return std::string(ZR_DATA_DIR) + "/" + name; }

// A shipped map into `s`. Without it a test stops at once (wrap the call in
// ASSERT_NO_FATAL_FAILURE): a battle on a field that failed to load is no battle at all.
void loadmap(const char* name, std::unique_ptr<BattleState>& s) {
    const std::string path = shippedmap(name);
    s = std::make_unique<BattleState>();
    auto page = std::make_unique<uint8_t[]>(PAGESIZE);
    Palettes pal;
    ASSERT_TRUE(chargetab(path.c_str(), page.get(), pal, *s)) << path;
}

// A battle of three computer levels and a colour that stands still on a shipped map, its frame
// inputs logged as a recording would keep them, and the hash of the state after every 50 frames.
struct Played {
    std::vector<FrameInputs> inputs;
    std::vector<uint64_t> hashes;
};

Match fourcolours() {
    return arrange({Player::Hard, Player::Normal, Player::Easy, Player::Standing}, 1, 1, 77);
}

// A level against `standing` colours that stand still, the level first.
std::vector<Player> against(Player level, int standing) {
    std::vector<Player> players(size_t(standing) + 1, Player::Standing);
    players[0] = level;
    return players;
}

void setup(BattleState& s, ComputerPlayers& computer, const Match& m) {
    // No frame at all: the tournaments' set-up and the computer's start, nothing more.
    play(s, computer, m, 20, 0);
}

Played runbattle(const BattleState& map, int frames) {
    auto s = std::make_unique<BattleState>(map);
    auto computer = std::make_unique<ComputerPlayers>();
    setup(*s, *computer, fourcolours());
    Played r;
    for (int f = 0; f < frames; ++f) {
        FrameInputs in;
        computer->steer(*s, in);
        r.inputs.push_back(in);
        step(*s, in);
        if (f % 50 == 49) r.hashes.push_back(statehash(*s));
    }
    return r;
}

class ComputerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(loadmap("zrtab07.pcx", map)); }
    std::unique_ptr<BattleState> map;
};

TEST_F(ComputerTest, SameBattleSameBytesOnTwoRunsAndInTwoThreads) {
    const Played first = runbattle(*map, 600);
    const Played second = runbattle(*map, 600);
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.inputs, second.inputs);

    Played a, b;
    std::thread ta([&] { a = runbattle(*map, 600); });
    std::thread tb([&] { b = runbattle(*map, 600); });
    ta.join();
    tb.join();
    EXPECT_EQ(a.hashes, first.hashes);
    EXPECT_EQ(b.hashes, first.hashes);

    // The computer did steer: some of its cursors' bits are set.
    int moves = 0;
    for (const FrameInputs& in : first.inputs)
        for (uint8_t d : in.dirs) moves += d != 0;
    EXPECT_GT(moves, 100);
}

TEST_F(ComputerTest, RecordedInputsReplayTheBattleWithoutTheComputer) {
    const Played played = runbattle(*map, 600);
    auto s = std::make_unique<BattleState>(*map);
    auto unused = std::make_unique<ComputerPlayers>();
    setup(*s, *unused, fourcolours());
    std::vector<uint64_t> replayed;
    for (size_t f = 0; f < played.inputs.size(); ++f) {
        step(*s, played.inputs[f]);
        if (f % 50 == 49) replayed.push_back(statehash(*s));
    }
    EXPECT_EQ(replayed, played.hashes);
}

// The keyboard's source below the computer's: what it gives for the people's cursors, Enter and
// Escape comes through, the computer's cursors take the computer's bits.
class Fixed : public InputSource {
public:
    FrameInputs in;
    FrameInputs next(const BattleState&) override { return in; }
};

TEST_F(ComputerTest, LayeredOverTheKeyboardItTakesOnlyItsOwnCursors) {
    auto s = std::make_unique<BattleState>(*map);
    auto computer = std::make_unique<ComputerPlayers>();
    const Match m = arrange({Player::Hard, Player::Standing}, 0, 1, 5);
    setup(*s, *computer, m);
    Fixed keys;
    for (uint8_t& d : keys.in.dirs) d = DIRALL;
    ComputerSource layered(keys, *computer);
    const int mine = m.startslot[0], people = m.startslot[1];
    bool differed = false;
    for (int f = 0; f < 200; ++f) {
        const FrameInputs in = layered.next(*s);
        EXPECT_EQ(in.dirs[people], DIRALL);
        EXPECT_EQ(in.dirs[25], DIRALL);  // no cursor there: passed on as given
        differed = differed || in.dirs[mine] != DIRALL;
        step(*s, in);
    }
    EXPECT_TRUE(differed);
    keys.in.escape = true;
    EXPECT_TRUE(layered.next(*s).escape);
    keys.in.escape = false;
    keys.in.enter = true;
    EXPECT_TRUE(layered.next(*s).enter);
}

// A computer colour steers every cursor its colour has in the team rows, as the game's set-up
// places them; a people's cursor of another colour is left alone.
// A tournament player given several cursors gets them all, of its colour.
TEST_F(ComputerTest, SteersEveryCursorOfItsColour) {
    auto s = std::make_unique<BattleState>(*map);
    KEYTABLE keys = {};
    WHERETABLE where = {};
    where[0][2][0] = 4;  // colour 2: cursors 4, 9 and 13 in team row 0
    where[0][2][1] = 9;
    where[0][2][3] = 13;
    where[1][5][0] = 1;  // colour 5 in row 1, steered by people
    setallcursor(s->cursor, keys, where);
    ASSERT_TRUE(randomcursor(*s, 11));
    ASSERT_TRUE(putmenenhanced(*s, 20, 11));
    ComputerChoice choice;
    choice.level[2] = ComputerLevel::Hard;
    auto computer = std::make_unique<ComputerPlayers>();
    computer->start(*s, choice, s->rng.state);
    const int mine[3] = {3, 8, 12};
    int moves[3] = {}, people = 0;
    for (int f = 0; f < 800; ++f) {
        FrameInputs in;
        computer->steer(*s, in);
        for (int i = 0; i < 3; ++i) moves[i] += in.dirs[mine[i]] != 0;
        people += in.dirs[0] != 0;
        step(*s, in);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(computer->plan(mine[i]).steered) << "cursor " << mine[i];
        EXPECT_GT(moves[i], 0) << "cursor " << mine[i];
    }
    EXPECT_FALSE(computer->plan(0).steered);
    EXPECT_EQ(people, 0);

    Match m = arrange({Player::Hard, Player::Standing}, 1, 1, 5);
    m.cursors[0] = 3;
    setup(*s, *computer, m);
    int live = 0;
    for (int i = 0; i < 26; ++i) {
        const CURSOR& c = s->cursor[i];
        if (!c.actif) continue;
        ++live;
        EXPECT_EQ(computer->plan(i).steered, c.color == m.colour[0]) << "cursor " << i;
    }
    EXPECT_EQ(live, 4);
    EXPECT_GT(s->stillhowmany(m.colour[0]), 0);
    EXPECT_GT(s->stillhowmany(m.colour[1]), 0);
}

// Five hard colours on the largest shipped map think more than a frame may: no frame's thinking
// (nor its foresight's play of copies of the battle) goes past its share of work, the rest waits
// for the next frames, and every colour still steers.
TEST(ComputerWork, NoFrameThinksMoreThanItsShare) {
    std::unique_ptr<BattleState> map;
    ASSERT_NO_FATAL_FAILURE(loadmap("zrtab01.pcx", map));
    auto s = std::make_unique<BattleState>(*map);
    auto computer = std::make_unique<ComputerPlayers>();
    const Match m = arrange(
        {Player::Hard, Player::Hard, Player::Hard, Player::Hard, Player::Hard, Player::Standing}, 0,
        1, 1);
    setup(*s, *computer, m);
    int32_t most = 0, mostlook = 0;
    int moves[5] = {};
    for (int f = 0; f < 1500; ++f) {
        FrameInputs in;
        computer->steer(*s, in);
        most = std::max(most, computer->work());
        mostlook = std::max(mostlook, computer->lookwork());
        for (int p = 0; p < 5; ++p) moves[p] += in.dirs[m.startslot[p]] != 0;
        step(*s, in);
    }
    EXPECT_LE(most, ComputerPlayers::FRAMEWORK);
    // Foresight played its copies, within their own share.
    EXPECT_GT(mostlook, 0);
    EXPECT_LE(mostlook, ComputerPlayers::LOOKWORK);
    for (int p = 0; p < 5; ++p) EXPECT_GT(moves[p], 20) << "player " << p;
}

// On zrtab12 the hard colour's men meet the standing colour's at the doors of its room and
// the men there change hands back and forth for good: its strikes alone stall (unfinished after
// 10,000 frames). Once it has not held more men for a while it lays siege, and wins well within
// the frames it stalled for, without any frame's thinking going past its share.
TEST(ComputerWork, ASiegeWinsWhereStrikesStallWithinTheShare) {
    std::unique_ptr<BattleState> s;
    ASSERT_NO_FATAL_FAILURE(loadmap("zrtab12.pcx", s));
    auto computer = std::make_unique<ComputerPlayers>();
    const Match m = arrange({Player::Hard, Player::Standing}, 22, 12, 1);
    setup(*s, *computer, m);
    int32_t most = 0;
    int frames = 0, besieged = -1;
    for (; frames < 5000 && soleholder(*s) < 0; ++frames) {
        FrameInputs in;
        computer->steer(*s, in);
        most = std::max(most, computer->work());
        if (besieged < 0 && computer->besieging(m.colour[0])) besieged = frames;
        step(*s, in);
    }
    EXPECT_EQ(soleholder(*s), int{m.colour[0]}) << "after " << frames << " frames";
    EXPECT_GE(besieged, 0);
    EXPECT_LE(most, ComputerPlayers::FRAMEWORK);
}

// Battles of the arena that stalled, unfinished after 10,000 frames, and the siege now wins:
// - zrtab05, battle 8 (seed 1): easy's cursors step every second frame, and at that pace a
//   siege's turn ended before they got to its place; in a siege they keep the pace its turns are
//   timed for.
// - zrtab08, battle 14 (seed 1): hard won a man now and then at a front where men change hands
//   both ways, so it never counted itself stalled soon enough, and the standing colour's men
//   settled in pockets behind its lines; a few men more now count as no gain against a standing
//   cursor.
// - zrtab10, battle 18 (seed 2): turns of 100 frames at the far end, then a push for the standing
//   cursor, left it unfinished; turns twice as long there, with no push, win it.
TEST(ComputerWork, SiegesWinBattlesThatStalled) {
    const struct {
        const char* map;
        Player level;
        int battle;
        uint32_t seed;
    } cases[] = {{"zrtab05.pcx", Player::Easy, 8, 1},
                 {"zrtab08.pcx", Player::Hard, 14, 1},
                 {"zrtab10.pcx", Player::Hard, 18, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        std::unique_ptr<BattleState> s;
        ASSERT_NO_FATAL_FAILURE(loadmap(c.map, s));
        auto computer = std::make_unique<ComputerPlayers>();
        const Match m = arrange({c.level, Player::Standing}, c.battle, 12, c.seed);
        setup(*s, *computer, m);
        int frames = 0, besieged = -1;
        for (; frames < 10000 && soleholder(*s) < 0; ++frames) {
            FrameInputs in;
            computer->steer(*s, in);
            if (besieged < 0 && computer->besieging(m.colour[0])) besieged = frames;
            step(*s, in);
        }
        EXPECT_EQ(soleholder(*s), int{m.colour[0]}) << "after " << frames << " frames";
        EXPECT_GE(besieged, 0);
    }
}

// Battles of the arena (seed 1) that stalled, unfinished after 10,000 frames, and the siege's
// lead rounds now win: the men fought the standing colour only where the way to its cursor ran
// into its men (a narrow front, or the mouth of a corridor it fills beyond its cursor) while it
// had sides open to free ground, which the colour's men, following their gradient into the
// nearest enemies, never went round to.
// - zrtab08, battle 14, easy against one standing colour;
// - zrtab10, battle 18, hard and easy against two standing colours.
// No frame's thinking goes past its share meanwhile.
TEST(ComputerWork, LeadRoundsWinBattlesThatStalled) {
    const struct {
        const char* map;
        Player level;
        int battle, standing;
    } cases[] = {{"zrtab08.pcx", Player::Easy, 14, 1},
                 {"zrtab10.pcx", Player::Hard, 18, 2},
                 {"zrtab10.pcx", Player::Easy, 18, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + playername(c.level));
        std::unique_ptr<BattleState> s;
        ASSERT_NO_FATAL_FAILURE(loadmap(c.map, s));
        auto computer = std::make_unique<ComputerPlayers>();
        const Match m = arrange(against(c.level, c.standing), c.battle, 12, 1);
        setup(*s, *computer, m);
        int frames = 0;
        int32_t most = 0;
        for (; frames < 10000 && soleholder(*s) < 0; ++frames) {
            FrameInputs in;
            computer->steer(*s, in);
            most = std::max(most, computer->work());
            step(*s, in);
        }
        EXPECT_EQ(soleholder(*s), int{m.colour[0]}) << "after " << frames << " frames";
        EXPECT_TRUE(computer->hasled(m.colour[0]));
        EXPECT_LE(most, ComputerPlayers::FRAMEWORK);
    }
}

// With no enemy at hand, a colour makes for the enemies from the first frame (on zrtab01 the
// armies start far apart): where its cursors go now, at first where they stand, counts only when
// it has no enemies' place to go to, or it waited there until its patience ran out.
TEST(ComputerWork, MakesForTheEnemiesFromTheStart) {
    std::unique_ptr<BattleState> map;
    ASSERT_NO_FATAL_FAILURE(loadmap("zrtab01.pcx", map));
    auto s = std::make_unique<BattleState>();
    auto computer = std::make_unique<ComputerPlayers>();
    for (Player level : {Player::Easy, Player::Normal, Player::Hard})
        for (int b = 0; b < 2; ++b) {
            SCOPED_TRACE(std::string(playername(level)) + " battle " + std::to_string(b));
            const Match m = arrange({level, Player::Standing}, b, 1, 1);
            *s = *map;
            setup(*s, *computer, m);
            const CURSOR& ours = s->cursor[m.startslot[0]];
            const CURSOR& theirs = s->cursor[m.startslot[1]];
            const auto apart = [&] {
                return std::max(std::abs(ours.x - theirs.x), std::abs(ours.y - theirs.y));
            };
            const int before = apart();
            ASSERT_GT(before, 60);
            for (int f = 0; f < 200; ++f) {
                FrameInputs in;
                computer->steer(*s, in);
                step(*s, in);
            }
            EXPECT_LT(apart(), before - 40);
        }
}

// Hard keeps to one front: on zrtab01 against five standing colours (the arena's battle 0,
// seed 1) its cursor went from one side of the field to the other at each thought, 27 times in
// 3,000 frames, when its foresight counted the men's shades and kept its course only on ties.
TEST(ComputerWork, HardKeepsToOneFront) {
    std::unique_ptr<BattleState> s;
    ASSERT_NO_FATAL_FAILURE(loadmap("zrtab01.pcx", s));
    auto computer = std::make_unique<ComputerPlayers>();
    const Match m = arrange(against(Player::Hard, 5), 0, 12, 1);
    setup(*s, *computer, m);
    const CursorPlan& plan = computer->plan(m.startslot[0]);
    int16_t x = plan.targetx, y = plan.targety;
    int jumps = 0;
    for (int f = 0; f < 3000; ++f) {
        FrameInputs in;
        computer->steer(*s, in);
        step(*s, in);
        if (std::max(std::abs(plan.targetx - x), std::abs(plan.targety - y)) > 40) ++jumps;
        x = plan.targetx, y = plan.targety;
    }
    EXPECT_LE(jumps, 8);
}

TEST(ComputerLevels, NamesGoBothWays) {
    for (ComputerLevel l :
         {ComputerLevel::Off, ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard}) {
        ComputerLevel back = ComputerLevel::Off;
        EXPECT_TRUE(parselevel(levelname(l), back));
        EXPECT_EQ(back, l);
    }
    ComputerLevel l;
    for (const char* bad : {"", "Hard", "hard ", "medium", "3"}) EXPECT_FALSE(parselevel(bad, l));
}

// A small tournament: every level wins against a colour that stands still on two shipped maps,
// with the colours and start squares swapped.
TEST(ComputerTournament, EveryLevelBeatsAStandingColour) {
    const char* maps[] = {"zrtab04.pcx", "zrtab02.pcx"};
    std::vector<std::unique_ptr<BattleState>> loaded;
    for (const char* name : maps) {
        loaded.emplace_back();
        ASSERT_NO_FATAL_FAILURE(loadmap(name, loaded.back()));
    }
    auto s = std::make_unique<BattleState>();
    auto computer = std::make_unique<ComputerPlayers>();
    for (Player level : {Player::Easy, Player::Normal, Player::Hard})
        for (int b = 0; b < 4; ++b) {
            const Match m = arrange({level, Player::Standing}, b, 2, 3);
            *s = *loaded[size_t(m.map)];
            const Outcome r = play(*s, *computer, m, 20, 3000);
            EXPECT_EQ(r.winner, 0) << describe(m, r) << " on " << maps[m.map];
        }
}

// A player left with no man has lost, though nobody holds every man: on zrtab04 with six colours
// (the arena's battle 6, seed 1) easy starts inside a standing colour's army and all its six men
// are won within 100 frames, while five colours that never move keep theirs.
TEST(ComputerTournament, APlayerWithNoManLeftHasLost) {
    std::unique_ptr<BattleState> s;
    ASSERT_NO_FATAL_FAILURE(loadmap("zrtab04.pcx", s));
    auto computer = std::make_unique<ComputerPlayers>();
    const Match m = arrange(against(Player::Easy, 5), 6, 12, 1);
    const Outcome r = play(*s, *computer, m, 20, 200);
    EXPECT_EQ(r.winner, -1);
    EXPECT_TRUE(r.lost(0));
    for (int p = 1; p < 6; ++p) EXPECT_FALSE(r.lost(p)) << "player " << p;
    EXPECT_NE(describe(m, r).find("unfinished after 200 frames, easy (colour 0) out"),
              std::string::npos)
        << describe(m, r);
}

// Hard against normal on the small zrtab11, colours and start squares swapped: hard's foresight
// wins at least three battles in four (it won 11 of these 12; weighing by strikes as normal does,
// 6).
TEST(ComputerTournament, HardOutplaysNormal) {
    std::unique_ptr<BattleState> map;
    ASSERT_NO_FATAL_FAILURE(loadmap("zrtab11.pcx", map));
    auto s = std::make_unique<BattleState>();
    auto computer = std::make_unique<ComputerPlayers>();
    int hard = 0, normal = 0;
    for (int b = 0; b < 12; ++b) {
        const Match m = arrange({Player::Hard, Player::Normal}, b, 1, 1);
        *s = *map;
        const Outcome r = play(*s, *computer, m, 20, 3000);
        hard += r.winner == 0;
        normal += r.winner == 1;
    }
    EXPECT_GE(hard, 9) << "normal won " << normal;
}

}  // namespace
}  // namespace zr
