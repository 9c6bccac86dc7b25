// Scenario tests through `tilekeep sim`: the clear rewards of a stage played to its end, of a battle
// left between waves and continued, and of a fresh battle after Home; the result panel's picture.

#include "tests/app/scenario.h"

#include <string>

using namespace scenario;
using json = nlohmann::json;

namespace
{
struct ClearRewardScenario : Scenario
{
    static int Pieces(const json& clearReward)
    {
        int total = 0;
        for (const json& family : clearReward["pieces"])
            total += family["pieces"].get<int>();
        return total;
    }
};

// Stage 1's ten waves pay 50 to 500 coins and, from wave 6, 2 G pieces each.
constexpr int kStage1Coins = 2750;
constexpr int kStage1Pieces = 10;

TEST_F(ClearRewardScenario, AStagePlayedToItsEndShowsItsSumsAndPaidThem)
{
    fs::path shot = dir / "shot.png";
    RunResult r = Run("autoplay\nseconds 1\ndump\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    ASSERT_TRUE(Has(d["panels"], "StageClearPanel"));
    EXPECT_EQ(d["clearReward"]["panel"], "win");
    EXPECT_EQ(d["clearReward"]["coins"], kStage1Coins) << "the last wave is paid too";
    EXPECT_EQ(Pieces(d["clearReward"]), kStage1Pieces);
    EXPECT_EQ(d["wallet"]["coins"], kStage1Coins) << "the coins are in the wallet";
    EXPECT_EQ(d["store"]["VictoryValue"], 10) << "every won wave counts for the quests, the last too";
    for (const json& family : d["clearReward"]["pieces"])
    {
        const std::string name = family["name"];
        EXPECT_EQ(d["store"][name + "Piece"], family["pieces"]) << name << " credited";
        EXPECT_FALSE(Has(d["panels"], "PieceItem_" + name)) << name << ": a goods item is no panel";
    }
    EXPECT_TRUE(Has(d["buttons"], "ContinueButton"));
    // The stage clear panel: the banner, the wave, the coins and each family's pieces, the damage
    // rows beside their total, and the way back.
    ExpectMatchesGolden(shot, "result_panel");

    RunResult left = Run("autoplay\npress ContinueButton\nframes 3\ndump\n", SaveArg(dir));
    ASSERT_EQ(left.exitCode, 0) << left.err;
    EXPECT_EQ(left.dumps.at(0)["scene"], "SelectScene");
    EXPECT_FALSE(left.dumps.at(0)["store"].contains("CumulativeCoin"));
    EXPECT_FALSE(left.dumps.at(0)["store"].contains("CumulativeUnitPieces"));
}

// The battle saved between waves, the game left for the lobby and the battle continued there: the
// result shows the whole stage.
TEST_F(ClearRewardScenario, ABattleLeftAndContinuedShowsTheSumsOfBothParts)
{
    RunResult r = Run("autoplay 5\nuntil idle 60\ndump\nload SelectScene\nautoplay\ndump\n", SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& left = r.dumps.at(0);
    EXPECT_EQ(left["wave"], 6);
    EXPECT_EQ(left["clearReward"]["coins"], 750);
    EXPECT_TRUE(left["store"].contains("unitState"));

    // Won or lost, the result holds every wave won in either part: 50 coins a wave number, and 2 G
    // pieces for each of waves 6 to 10.
    const json& end = r.dumps.at(1);
    ASSERT_FALSE(end["clearReward"]["panel"].is_null());
    const int won = end["clearReward"]["panel"] == "win" ? 10 : end["wave"].get<int>() - 1;
    ASSERT_GE(won, 5) << "the first part won five waves";
    EXPECT_EQ(end["clearReward"]["coins"], 25 * won * (won + 1));
    EXPECT_EQ(Pieces(end["clearReward"]), 2 * (won - 5));
    EXPECT_EQ(end["wallet"]["coins"], end["clearReward"]["coins"]);
}

// The lost wave played again after an advertisement is the same battle: its sums go on.
TEST_F(ClearRewardScenario, AContinueAfterALossKeepsTheSums)
{
    RunResult r = Run("set CumulativeCoin int 300\nset CumulativeUnitPieces string "
                      "{\"list\":[{\"unitId\":3,\"pieceCount\":2}]}\nset 1Stage_ProgressWave int 4\n" +
                      Setup(QuietBoard(1), 1, 100) +
                      "swipe 0 3 left\nuntil lost 40\ndump\npress AdsContinueButton\nframes 3\nad earn\n"
                      "until idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["clearReward"]["coins"], 300);
    EXPECT_EQ(r.dumps.at(0)["clearReward"]["panel"], "lose");
    const json& again = r.dumps.at(1);
    EXPECT_EQ(again["wave"], 4);
    EXPECT_EQ(again["clearReward"], (json{{"coins", 300},
                                          {"pieces", json::array({{{"name", "Orc"}, {"pieces", 2}}})},
                                          {"panel", nullptr}}));
}

// Home keeps the sums in the store; the next battle, a fresh one, starts from none.
TEST_F(ClearRewardScenario, AFreshStartAfterHomeShowsNoOldSums)
{
    RunResult r = Run("autoplay 3\nuntil idle 60\npress PauseButton\nframes 30\npress HomeButton\nframes 5\n"
                      "dump\npress StartButton\nframes 5\ndump\n",
                      SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& lobby = r.dumps.at(0);
    EXPECT_EQ(lobby["scene"], "SelectScene");
    EXPECT_EQ(lobby["store"]["CumulativeCoin"], 300) << "the waves won before Home";
    EXPECT_EQ(lobby["clearReward"], nullptr);

    const json& fresh = r.dumps.at(1);
    EXPECT_EQ(fresh["scene"], "StageScene");
    EXPECT_EQ(fresh["wave"], 1);
    EXPECT_EQ(fresh["clearReward"], (json{{"coins", 0}, {"pieces", json::array()}, {"panel", nullptr}}));
    EXPECT_FALSE(fresh["store"].contains("CumulativeCoin"));
    EXPECT_EQ(fresh["wallet"]["coins"], 300) << "what was paid stays paid";
}
} // namespace
