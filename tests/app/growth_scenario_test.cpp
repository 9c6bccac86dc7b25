// Scenario tests of the battle's experience through `tilekeep sim`: kills fill the bar and raise
// the level, and the values survive a quit and a continue. Boards of level-3 units kill every
// enemy of stage 1's first waves before it reaches the castle.

#include "tests/app/scenario.h"

using namespace scenario;
using json = nlohmann::json;

namespace
{
using GrowthScenario = Scenario;

// Wave 1 of stage 1 brings four enemies; resumed at 2 of 5, the third kill raises the level.
TEST_F(GrowthScenario, KillsDuringAWaveRaiseTheBarAndTheLevel)
{
    RunResult r = Run("autopick on\nset inGameLevel int 0\nset levelUpPoint int 5\nset expPoint float 2\n" +
                      Setup(QuietBoard(3), 1) +
                      "dump\nswipe 0 3 left\nuntil battle 30\nseconds 5\ndump\nuntil idle 60\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["exp"], json({{"level", 0}, {"point", 2.0}, {"threshold", 5}, {"rewards", 0}}));

    EXPECT_NE(r.dumps[1]["exp"], r.dumps[0]["exp"]) << "the first kills move the bar mid-wave";

    const json& after = r.dumps[2];
    ASSERT_EQ(after["wave"], 2);
    ASSERT_EQ(after["castleHp"], 1000.0) << "every enemy was killed, none crashed";
    EXPECT_EQ(after["exp"], json({{"level", 1}, {"point", 1.0}, {"threshold", 11}, {"rewards", 1}}));
    EXPECT_EQ(after["store"]["inGameLevel"], 1);
    EXPECT_EQ(after["store"]["levelUpPoint"], 11);
    EXPECT_EQ(after["store"]["expPoint"], 1.0);
    EXPECT_NE(r.err.find("level up: 1"), std::string::npos) << r.err;
}

// Quit after a won wave, continued from the lobby: the experience is back; a fresh start from the
// lobby begins at level 0 again.
TEST_F(GrowthScenario, TheExperienceSurvivesAQuitAndAContinue)
{
    RunResult first =
        Run("set inGameLevel int 3\nset levelUpPoint int 23\nset expPoint float 7\n" +
                Setup(QuietBoard(3), 1) + "swipe 0 3 left\nuntil battle 30\nuntil idle 60\ndump\n",
            SaveArg(dir));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const json& quit = first.dumps.at(0)["exp"];
    ASSERT_EQ(quit["level"], 3);
    ASSERT_GT(quit["point"].get<double>(), 7.0) << quit;

    scene = "SelectScene";
    RunResult continued = Run("press ContinueButton\nuntil idle 30\ndump\n", SaveArg(dir));
    ASSERT_EQ(continued.exitCode, 0) << continued.err;
    const json& back = continued.dumps.at(0);
    EXPECT_EQ(back["wave"], 2);
    EXPECT_EQ(back["exp"]["level"], quit["level"]);
    EXPECT_EQ(back["exp"]["point"], quit["point"]);
    EXPECT_EQ(back["exp"]["threshold"], quit["threshold"]);

    // The saved battle is discarded before a fresh start.
    RunResult fresh = Run("press CancelButton\npress StartButton\nuntil idle 30\ndump\n", SaveArg(dir));
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(fresh.dumps.at(0)["exp"],
              json({{"level", 0}, {"point", 0.0}, {"threshold", 5}, {"rewards", 0}}));
}
} // namespace
