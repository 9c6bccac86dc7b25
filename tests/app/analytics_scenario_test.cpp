// Scenario tests of the analytics events through `tilekeep sim`, read back from the run's
// `<save>.analytics.jsonl`: a lost battle, a continue, a replayed stage, and every event of the
// game's list raised by some scenario.

#include "tests/app/scenario.h"

#include "core/analytics_events.h"

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace scenario;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
struct AnalyticsScenario : Scenario
{
    // The events of every run on this test's save so far.
    std::vector<json> Events() const
    {
        std::vector<json> events;
        std::ifstream in(dir / "save.db.analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            events.push_back(json::parse(line));
        return events;
    }

    std::vector<json> Named(const std::string& name) const
    {
        std::vector<json> named;
        for (const json& e : Events())
            if (e["name"] == name)
                named.push_back(e);
        return named;
    }

    // A battle whose castle falls in its first wave.
    static std::string Lose() { return Setup(QuietBoard(1), 1, 100) + "swipe 0 3 left\nuntil lost 40\n"; }

    // A run on the test's save whose output is not read (an autoplay prints its waves).
    int Play(const std::string& script, const std::string& startScene)
    {
        const fs::path in = dir / "play.txt";
        std::ofstream(in) << script;
        const std::string cmd = std::string("'") + TILEKEEP_BINARY + "' sim --scene " + startScene + " " +
                                SaveArg(dir) + " --script '" + in.string() + "' > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(AnalyticsScenario, ALossSendsTwoStageFailsAndAContinueSendsStagePlayAgain)
{
    scene = "SelectScene"; // the battle is set up once, by the script
    RunResult r = Run(Lose() + "press AdsContinueButton\nad earn\nuntil idle 30\ndump\n", SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["scene"], "StageScene");
    std::vector<std::pair<std::string, std::string>> seen;
    for (const json& e : Events())
        seen.emplace_back(e["name"], e.value("parameter", ""));
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"stage_play", "play"},
                                                                      {"stage_fail", "fail"},
                                                                      {"stage_fail", "wave"},
                                                                      {"ad_revive", ""},
                                                                      {"stage_play", "play"}}));
    const std::vector<json> fails = Named("stage_fail");
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_EQ(fails[0]["value"], 1) << "the stage";
    EXPECT_EQ(fails[1]["value"], 1) << "the wave";
}

TEST_F(AnalyticsScenario, AReplayedStageIsReportedAsItselfNotAsTheLatestOpened)
{
    scene = "SelectScene";
    RunResult r =
        Run("set LatestStage int 3\nset Loading string false\nload SelectScene\n"
            "press PreviousStageButton\npress PreviousStageButton\npress StartButton\nuntil idle 30\ndump\n",
            SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["stage"], 1);
    const std::vector<json> plays = Named("stage_play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0]["value"], 1);
}

// Each event of the list, with its parameter, comes from a scenario a player can play.
TEST_F(AnalyticsScenario, EveryEventOfTheListIsRaisedByAScenario)
{
    afterTutorial = false;
    // A new player's tutorial, then its first battle lost and continued.
    ASSERT_EQ(Play("autoplay 1\n", "SelectScene"), 0);
    ASSERT_EQ(Play(Lose() + "press AdsContinueButton\nad earn\nuntil idle 30\n", "StageScene"), 0);
    // Stage 1's last wave won; a level-up's choice rolled again.
    ASSERT_EQ(Play("set 1Stage_ProgressWave int 10\n" + Setup(QuietBoard(3), 1, 50000) +
                       "swipe 0 3 left\nuntil cleared 300\n",
                   "StageScene"),
              0);
    ASSERT_EQ(Play("set levelUpPoint int 5\nset expPoint float 4\n" + Setup(QuietBoard(3), 1) +
                       "swipe 0 3 left\nuntil panel LevelUpRewardPanel 60\nseconds 0.5\npress RerollButton\n",
                   "StageScene"),
              0);
    // The lobby: grade-B and grade-P unlocks, the two named families, the wallet's advertisements.
    std::string lobby = "set OctopusPiece int 50\nset DeathChillerPiece int 50\nset DarkElfPiece int 50\n"
                        "set Loading string false\ndelete unitState\nload SelectScene\nseconds 1\n";
    for (const char* pack : {"CoinPackButton", "GemPackButton", "StaminaPackButton"})
        lobby += "press " + std::string(pack) +
                 "\npress FreeButton\nad earn\nframes 30\npress RewardCloseButton\nframes 30\n";

    ASSERT_EQ(Play(lobby, "SelectScene"), 0);
    // The store's three chest advertisements, each asked for and closed unwatched.
    for (const char* chest : {"BronzeAdsButton", "SilverAdsButton", "GoldAdsButton"})
        ASSERT_EQ(Play("set Loading string false\nload SelectScene\nseconds 1\npress StoreTab\npress " +
                           std::string(chest) + "\nframes 20\npress ChestCheckButton\nad close\n",
                       "SelectScene"),
                  0)
            << chest;

    std::set<std::pair<std::string, std::string>> raised;
    for (const json& e : Events())
        raised.emplace(e["name"], e.value("parameter", ""));
    for (const GameEvent& event : GameEvents::kAll)
    {
        const std::string name(event.name);
        EXPECT_TRUE(raised.count({name, std::string(event.parameter)})) << name << " " << event.parameter;
    }
    // Nothing is sent that the list does not hold.
    for (const auto& [name, parameter] : raised)
        EXPECT_TRUE(std::any_of(GameEvents::kAll.begin(), GameEvents::kAll.end(),
                                [&](const GameEvent& e)
                                { return e.name == name && e.parameter == parameter; }))
            << name;
}
} // namespace
