// Scenario tests of the idle reward through `tilekeep sim` with the fake clock: two openings in one
// visit show the reward of the first, and taking it pays the coins and pieces while the time since
// that first opening still counts; the label stops at 16:00:00; a restart keeps the reward set
// aside; a clock set back gives nothing to take; the development key "/"; and how the panel looks.

#include "tests/app/scenario.h"

#include <map>
#include <string>

using namespace scenario;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
struct TimeRewardScenario : Scenario
{
    TimeRewardScenario() { scene = "SelectScene"; }

    // The lobby without its loading bar, at this stage, for a player who took the reward at the
    // start of the run.
    static std::string Lobby(int stage)
    {
        return "set Loading string false\nset LatestStage int " + std::to_string(stage) +
               "\nload SelectScene\n";
    }
    // Opens the panel and waits for its opening and the count-up to end.
    static constexpr const char* kOpen = "press TimeRewardButton\nseconds 1\n";
};

// A dump's goods: the coins, and the pieces summed over the families.
struct Goods
{
    int coins = 0;
    int pieces = 0;
    std::map<std::string, int> families;
};

Goods GoodsOf(const json& dump)
{
    Goods goods;
    for (const json& item : dump["timeReward"]["goods"])
    {
        const int amount = item["amount"].get<int>();
        EXPECT_GT(amount, 0) << item;
        const std::string kind = item["kind"].get<std::string>();
        if (kind == "Coin")
            goods.coins += amount;
        else
        {
            goods.pieces += amount;
            goods.families[kind] += amount;
        }
    }
    return goods;
}

TEST_F(TimeRewardScenario, TheFirstOpeningsRewardIsShownUntilTakenAndTheTimeSinceStillCounts)
{
    RunResult r = Run(Lobby(12) + "dump\nclock +7200\n" + kOpen +
                      "dump\npress TimeRewardCloseButton\nseconds 1\n" + "clock +3600\n" + kOpen +
                      "dump\npress TimeRewardTakeButton\nseconds 1\ndump\n" + kOpen + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 5u);
    EXPECT_FALSE(r.dumps[0]["timeReward"]["waiting"].get<bool>()) << "nothing earned at the start";
    EXPECT_FALSE(r.dumps[0]["timeReward"]["shown"].get<bool>());

    // After 2 hours at stage 12: 80 coins per 10 minutes, 12 G per 30 minutes, 2 B per hour.
    const json& first = r.dumps[1]["timeReward"];
    EXPECT_TRUE(first["shown"].get<bool>());
    EXPECT_EQ(first["level"], "Reward Level [12 Lv]");
    EXPECT_TRUE(first["take"].get<bool>());
    const Goods shown = GoodsOf(r.dumps[1]);
    EXPECT_EQ(shown.coins, 960);
    EXPECT_EQ(shown.pieces, 48 + 4);

    // An hour later the label has counted on, and the reward is the one set aside.
    const json& second = r.dumps[2]["timeReward"];
    EXPECT_TRUE(second["time"].get<std::string>().starts_with("Reward Accumulated [03:00:0"))
        << second["time"];
    EXPECT_EQ(second["goods"], first["goods"]);

    // Taken: the coins in the wallet, each family's pieces on its Piece key, the panel gone.
    const json& taken = r.dumps[3];
    EXPECT_FALSE(taken["timeReward"]["shown"].get<bool>());
    EXPECT_EQ(taken["wallet"]["coins"], 960);
    for (const auto& [family, pieces] : shown.families)
        EXPECT_EQ(taken["store"][family + "Piece"], pieces) << family;
    EXPECT_TRUE(taken["timeReward"]["waiting"].get<bool>()) << "the hour since the first opening earned";

    // The clock went on from the first opening: the next reward is that hour's.
    const json& next = r.dumps[4]["timeReward"];
    EXPECT_TRUE(next["time"].get<std::string>().starts_with("Reward Accumulated [01:00:0")) << next["time"];
    const Goods again = GoodsOf(r.dumps[4]);
    EXPECT_EQ(again.coins, 480);
    EXPECT_EQ(again.pieces, 24 + 2);
}

TEST_F(TimeRewardScenario, TheLabelStopsAtSixteenHours)
{
    RunResult r = Run(Lobby(1) + "clock +72000\n" + kOpen + "dump\nseconds 3\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const json& d : r.dumps)
        EXPECT_EQ(d["timeReward"]["time"], "Reward Accumulated [16:00:00]");
    // Stage 1, 16 hours and more: 2400 coins and 32 G pieces, no B.
    const Goods goods = GoodsOf(r.dumps[0]);
    EXPECT_EQ(goods.coins, 2400);
    EXPECT_EQ(goods.pieces, 32);
    for (const char* blue : {"Octopus", "Phoenix", "Cobra", "Berserker"})
        EXPECT_EQ(goods.families.count(blue), 0u) << blue;
}

TEST_F(TimeRewardScenario, ARestartKeepsTheRewardSetAside)
{
    const std::string save = SaveArg(dir);
    RunResult before = Run(Lobby(14) + "clock +10800\n" + kOpen + "dump\n", save);
    ASSERT_EQ(before.exitCode, 0) << before.err;
    // The game stops with the panel open; it opens again at the run's start.
    RunResult after = Run(Lobby(14) + kOpen + "dump\npress TimeRewardTakeButton\nseconds 1\ndump\n", save);
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.dumps[0]["timeReward"]["goods"], before.dumps[0]["timeReward"]["goods"]);
    const Goods goods = GoodsOf(before.dumps[0]);
    EXPECT_EQ(goods.coins, 90 * 18);
    EXPECT_EQ(goods.pieces, 14 * 6 + 3 * 3);
    EXPECT_EQ(after.dumps[1]["wallet"]["coins"], goods.coins);
    for (const auto& [family, pieces] : goods.families)
        EXPECT_EQ(after.dumps[1]["store"][family + "Piece"], pieces) << family;
}

TEST_F(TimeRewardScenario, AClockSetBackGivesNothingToTake)
{
    RunResult r = Run(Lobby(12) + "clock set 2025-12-31T08:00:00Z\n" + kOpen + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& reward = r.dumps[0]["timeReward"];
    EXPECT_EQ(reward["time"], "Reward Accumulated [00:00:00]");
    EXPECT_EQ(reward["goods"], json::array());
    EXPECT_FALSE(reward["take"].get<bool>());
    EXPECT_FALSE(Has(r.dumps[0]["buttons"], "TimeRewardTakeButton"));
    EXPECT_FALSE(reward["waiting"].get<bool>());
}

TEST_F(TimeRewardScenario, TheDevelopmentKeyEarnsSixteenHoursAndClosesThePanel)
{
    RunResult r = Run(Lobby(1) + kOpen + "key /\nseconds 1\ndump\n" + kOpen + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.dumps[0]["timeReward"]["shown"].get<bool>());
    EXPECT_TRUE(r.dumps[0]["timeReward"]["waiting"].get<bool>());
    EXPECT_TRUE(
        r.dumps[1]["timeReward"]["time"].get<std::string>().starts_with("Reward Accumulated [16:00:0"));
    EXPECT_EQ(GoodsOf(r.dumps[1]).coins, 2400);
}

TEST_F(TimeRewardScenario, TheBattleHasNoIdleReward)
{
    scene = "StageScene";
    RunResult r = Run(Setup(QuietBoard()) + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps[0]["timeReward"], nullptr);
}

TEST_F(TimeRewardScenario, ThePanelLooks)
{
    const fs::path shot = dir / "time_reward.png";
    RunResult r =
        Run(Lobby(12) + "set Coins int 15300\nclock +10800\n" + kOpen + "screenshot " + shot.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "time_reward_panel");
}
} // namespace
