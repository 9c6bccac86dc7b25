// Powers granted through the sim change what the fight and the board do, and come back on resume.

#include "tests/app/scenario.h"

namespace
{
using namespace scenario;

struct PowersScenario : Scenario
{
    // One battle wave on a quiet level-3 board, with the grants made before it starts.
    RunResult Wave(const std::string& grants, const std::string& after = "dump\n")
    {
        return Run(Setup(QuietBoard(3), 1) + grants + "swipe 0 3 left\nuntil battle 30\n" + after);
    }
    // The autoplay's last line (how the stage ended) for a script run with a seed.
    std::string Outcome(const std::string& script, int seed)
    {
        fs::path in = dir / "script.txt", out = dir / "out.txt";
        std::ofstream(in) << script;
        std::string cmd = std::string("'") + TILEKEEP_BINARY + "' sim --seed " + std::to_string(seed) + " " +
                          StoreArg("") + " --script '" + in.string() + "' > '" + out.string() +
                          "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream o(out);
        std::string last;
        for (std::string l; std::getline(o, l);)
            last = l;
        return last;
    }
};

TEST_F(PowersScenario, GrantedPowersChangeTheFight)
{
    // One level-2 Ogre among level-1 units, which do not attack.
    Board board = QuietBoard(1);
    board[{2, 5}] = {"Ogre", 2};
    auto fight = [&](const std::string& grants)
    {
        RunResult r = Run(Setup(board, 1) + grants + "swipe 0 0 left\nuntil battle 30\nseconds 8\ndump\n");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.dumps.at(0);
    };
    const json bare = fight("");
    const json strong = fight("grant GroupDamage3 20\n");
    ASSERT_GT(bare["attacks"]["Ogre"].get<int>(), 0);
    auto perShot = [](const json& d)
    { return d["store"]["OgreDPS"].get<double>() / d["attacks"]["Ogre"].get<double>(); };
    EXPECT_NEAR(perShot(strong) / perShot(bare), 1.2, 0.03) << "20% more from the same board";

    // The shortest gap between two Ogre shots, from a dump every 3 frames.
    auto gap = [&](const std::string& grants)
    {
        std::string watch;
        for (int i = 0; i < 240; ++i)
            watch += "frames 3\ndump\n";
        RunResult r = Run(Setup(board, 1) + grants + "swipe 0 0 left\nuntil battle 30\n" + watch);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        double last = -1, shortest = 1e9;
        int seen = 0;
        for (const json& d : r.dumps)
            if (int n = d["attacks"].value("Ogre", 0); n > seen)
            {
                double t = d["time"].get<double>();
                if (last >= 0)
                    shortest = std::min(shortest, t - last);
                last = t;
                seen = n;
            }
        return shortest;
    };
    // 1.2 s at first, 30% off with the two powers.
    EXPECT_NEAR(gap("grant GroupAtkSpeed3 15\ngrant GroupAtkSpeed3 15\n") / gap(""), 0.7, 0.05);
    EXPECT_EQ(strong["powers"]["general"]["increaseAtkDamage"], 20.0);
}

TEST_F(PowersScenario, CastleAndMovePowersShowOnTheCastleAndTheNextWave)
{
    RunResult r = Wave("dump\ngrant CastleMaxHp\ngrant StepLimit\ndump\n", "until idle 90\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[1]["castleMaxHp"].get<double>(), r.dumps[0]["castleMaxHp"].get<double>() + 200);
    EXPECT_EQ(r.dumps[2]["wave"], 2);
    EXPECT_EQ(r.dumps[2]["moves"], 6 + 1) << "a move more every wave";
}

TEST_F(PowersScenario, ABattleWithPowersResumesWithEveryValueAndIcon)
{
    RunResult r = Wave("grant GroupDamage1 5\ngrant GroupDamage2 10\ngrant Slow\ngrant OgreAttackPowerBoost\n"
                       "grant LevelUpPattern 2\ngrant CastleMaxHp\n",
                       "until idle 90\ndump\nload StageScene\nuntil idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    const json& before = r.dumps[0];
    const json& after = r.dumps[1];
    EXPECT_TRUE(before["store"].contains("EnforceData")) << "saved at the wave's start";
    EXPECT_EQ(after["powers"], before["powers"]);
    EXPECT_EQ(after["powers"]["icons"].size(), 4u);
    EXPECT_EQ(after["powers"]["families"]["Ogre"], json::array({7}));
    EXPECT_EQ(after["castleMaxHp"], before["castleMaxHp"]);
}

TEST_F(PowersScenario, GarbageInTheRecordResumesCleanly)
{
    for (const char* garbage : {"{not json", "[]", "{\"slowCount\": \"x\"}"})
    {
        RunResult r =
            Run(std::string("set EnforceData string ") + garbage + "\n" + Setup(QuietBoard(3), 1) + "dump\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.dumps[0]["powers"]["general"], json::object()) << garbage;
        EXPECT_NE(r.err.find("EnforceData"), std::string::npos) << "logged";
    }
}

TEST_F(PowersScenario, BadGrantsAreRefusedWithTheirLine)
{
    for (const char* line : {"grant groupdamage1", "grant Nothing", "grant Slow x", "grant"})
    {
        RunResult r = Run(std::string(line) + "\n");
        EXPECT_EQ(r.exitCode, 2) << line;
        EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
    }
    scene = "SelectScene";
    EXPECT_EQ(Run("grant Slow\n").exitCode, 2) << "no battle, nothing to grant to";
}

// The autoplay takes its level-up and box offers too, which clear the early stages on their own;
// stage 12 shows what the granted powers add.
TEST_F(PowersScenario, AutoplayWithPowersGoesFarBeyondTheBareDeck)
{
    const std::string start = "set LatestStage int 12\nload StageScene\nautopick on\nuntil idle 30\n";
    std::string grants;
    for (int i = 0; i < 5; ++i)
        grants += "grant GroupDamage3 20\n";
    for (int i = 0; i < 4; ++i)
        grants += "grant Slow\ngrant CastleMaxHp\n";
    grants += "grant GroupAtkSpeed3 15\ngrant GroupAtkSpeed3 15\ngrant CastleRecovery\ngrant StepLimit\n";
    // The lobby's draw of the day's quests comes first from the same random source.
    EXPECT_EQ(Outcome(start + "autoplay\n", 1), "stage 12 lost at wave 6");
    EXPECT_EQ(Outcome(start + grants + "autoplay\n", 1), "stage 12 cleared");
}
} // namespace
