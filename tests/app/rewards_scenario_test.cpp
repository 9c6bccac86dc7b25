// Scenario tests of the level-up choice, the boxes and the wave reward through `tilekeep sim`: the
// panels open on their own, stop the clock, show their offers in the dump and take a press.

#include "tests/app/scenario.h"

#include <algorithm>

using namespace scenario;
using json = nlohmann::json;

namespace
{
using RewardsScenario = Scenario;

bool Shown(const json& dump, const std::string& panel)
{
    const json& panels = dump["panels"];
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

// The first kill of wave 1 raises the level: the choice stops the clock, and its pick applies the
// power and gives the battle its speed back.
TEST_F(RewardsScenario, AKillsLevelUpOffersThreePowersAndThePickRestoresTheSpeed)
{
    struct Case
    {
        const char* name;
        const char* beforeBattle;
        double speed;
    } cases[] = {{"normal speed", "", 1.0}, {"double speed", "press SpeedButton\n", 2.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunResult r = Run("set inGameLevel int 0\nset levelUpPoint int 5\nset expPoint float 4\n" +
                          Setup(QuietBoard(3), 1) + c.beforeBattle +
                          "swipe 0 3 left\nuntil panel LevelUpRewardPanel 60\ndump\npress Offer1\ndump\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json &open = r.dumps.at(0), &picked = r.dumps.at(1);
        EXPECT_EQ(open["phase"], "battle");
        EXPECT_EQ(open["timeScale"], 0.0);
        EXPECT_EQ(open["exp"]["level"], 1);
        ASSERT_EQ(open["offers"].size(), 3u) << open["offers"];
        for (const char* button : {"Offer1", "Offer2", "Offer3", "RerollButton"})
            EXPECT_NE(std::find(open["buttons"].begin(), open["buttons"].end(), button),
                      open["buttons"].end())
                << button;
        EXPECT_EQ(picked["timeScale"], c.speed);
        EXPECT_EQ(picked["offers"], json::array());
        EXPECT_NE(picked["powers"], open["powers"]) << "the first offer, " << open["offers"][0];
    }
}

TEST_F(RewardsScenario, ALevelUpInTheStagesLastWaveOpensNothing)
{
    RunResult r =
        Run("set 1Stage_ProgressWave int 10\nset inGameLevel int 0\nset levelUpPoint int 5\n"
            "set expPoint float 4\n" +
            Setup(QuietBoard(3), 1, 100000) + "swipe 0 3 left\nuntil battle 30\nseconds 20\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    ASSERT_EQ(d["wave"], d["maxWave"]);
    EXPECT_GE(d["exp"]["level"], 1) << "the level rose";
    EXPECT_FALSE(Shown(d, "LevelUpRewardPanel"));
    EXPECT_NE(d["timeScale"], 0.0);
}

// One swipe finishes two lines of treasure pieces: the boxes open one after the other, and the
// board is refilled once, after the second choice.
TEST_F(RewardsScenario, TwoBoxesMergedInOneMoveOpenInTurnAndTheBoardSettlesOnce)
{
    Board board = QuietBoard();
    for (auto at : {std::pair{0, 3}, {2, 3}, {1, 4}})
        board[at] = {"None", 1};
    for (auto at : {std::pair{0, 4}, {2, 4}, {1, 3}})
        board[at] = {"None", 2};
    RunResult r =
        Run("set LatestStage int 2\n" + Setup(board, 3) +
            "swipe 1 4 down\nuntil panel CommonRewardPanel 10\ndump\npress Offer1\nseconds 0.4\ndump\n"
            "until panel CommonRewardPanel 10\ndump\npress Offer1\nuntil idle 10\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    const json &first = r.dumps[0], &between = r.dumps[1], &second = r.dumps[2], &after = r.dumps[3];
    EXPECT_EQ(first["timeScale"], 0.0);
    EXPECT_EQ(first["offers"].size(), 3u);
    EXPECT_EQ(first["board"].size(), 36u);
    EXPECT_EQ(first["store"]["MergeBoxValue"], 1);

    EXPECT_FALSE(Shown(between, "CommonRewardPanel"));
    EXPECT_EQ(between["board"].size(), 35u) << "the first box is gone and nothing refills yet";

    EXPECT_EQ(second["store"]["MergeBoxValue"], 2);
    EXPECT_EQ(second["offers"][0]["grade"], "B") << "the level-3 box's first offer";
    EXPECT_EQ(second["board"].size(), 35u);

    EXPECT_EQ(after["board"].size(), 36u) << "refilled after the second choice";
    EXPECT_EQ(after["timeScale"], 1.0);
}

// Wave 20 of a 30-wave stage won with strong units: the reward offers the extra row and the
// diagonal swipes, and one drawn power.
TEST_F(RewardsScenario, AWonBossWave20OffersThePurpleRowsAndOneDrawnPower)
{
    std::string grants;
    for (int i = 0; i < 10; ++i)
        grants += "grant GroupDamage3 20\n";
    RunResult r =
        Run("set LatestStage int 10\nset 10Stage_ProgressWave int 20\n" + Setup(QuietBoard(5), 1, 100000) +
            grants +
            "swipe 0 3 left\nuntil battle 30\nuntil panel CommonRewardPanel 300\ndump\npress Offer1\n"
            "until idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json &reward = r.dumps.at(0), &after = r.dumps.at(1);
    ASSERT_EQ(reward["offers"].size(), 3u);
    EXPECT_EQ(reward["offers"][0]["type"], "AddRow");
    EXPECT_EQ(reward["offers"][1]["type"], "StepDirection");
    EXPECT_EQ(reward["offers"][0]["grade"], "P");
    EXPECT_EQ(reward["offers"][1]["grade"], "P");
    EXPECT_NE(reward["offers"][2]["type"], "AddRow");
    EXPECT_EQ(reward["timeScale"], 0.0);

    EXPECT_EQ(after["powers"]["general"]["addRow"], true);
    EXPECT_EQ(after["gridHeight"], 7);
    EXPECT_EQ(after["board"].size(), 42u) << "the grown board refilled";
    EXPECT_EQ(after["store"]["10Stage_ProgressWave"], 21);
    EXPECT_EQ(json::parse(after["store"]["EnforceData"].get<std::string>())["addRow"], true)
        << "the wave is saved after the choice";
}
} // namespace
