// Scenario tests through `tilekeep sim`: the campaign bot plays the stages in order, spends in the
// collection through its buttons between battles and waits for stamina when it runs out.

#include "tests/app/scenario.h"

#include <algorithm>
#include <string>

using namespace scenario;
using json = nlohmann::json;

namespace
{
struct CampaignScenario : Scenario
{
    CampaignScenario() { scene = "SelectScene"; }

    static bool Printed(const RunResult& r, const std::string& line)
    {
        return std::find(r.lines.begin(), r.lines.end(), line) != r.lines.end();
    }
};

TEST_F(CampaignScenario, PlaysAStageSpendingFirstAndWaitingForStamina)
{
    // Enough for the Orc's next level, and stamina for no battle.
    RunResult r = Run("set OrcPiece int 7\nset Coins int 300\nset Stamina int 2\ncampaign 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Printed(r, "battle 1: stage 1 cleared"));
    EXPECT_TRUE(Printed(r, "stage 1: 1 attempt"));
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back().rfind(
                  "campaign: 1 stage cleared in 1 battle, 60 min waited for stamina, 1 level bought", 0),
              0u)
        << r.lines.back();
    const json& d = r.dumps.at(0);
    EXPECT_EQ(d["scene"], "SelectScene") << "back in the lobby after the result panel";
    EXPECT_EQ(d["store"]["Orclevel"], 2) << "levelled through the collection before the battle";
    EXPECT_EQ(d["store"]["LatestStage"], 2);
}

TEST_F(CampaignScenario, ALostStageIsPlayedAgainUntilCleared)
{
    RunResult r = Run("set LatestStage int 3\ncampaign 1\n", "--seed 2");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int battles = 0;
    for (const std::string& line : r.lines)
        if (line.starts_with("battle "))
        {
            ++battles;
            EXPECT_TRUE(line.find(": stage 3 ") != std::string::npos) << line;
        }
    EXPECT_GT(battles, 1);
    EXPECT_TRUE(Printed(r, "stage 3: " + std::to_string(battles) + " attempts"));
}
} // namespace
