// Scenario tests of the battle flow through `tilekeep sim`: waves, stages, the castle, the loss and
// the resume. Boards of level-1 units, which do not attack, let every enemy walk into the castle.

#include "tests/app/scenario.h"

#include <algorithm>

using namespace scenario;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
using BattleScenario = Scenario;

int Records(const std::string& unitState)
{
    return static_cast<int>(std::count(unitState.begin(), unitState.end(), ';'));
}

TEST_F(BattleScenario, AFreshStageOneBattleStartsFromTheLobby)
{
    scene = "SelectScene";
    RunResult r = Run("dump\npress StartButton\nuntil idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["scene"], "SelectScene");
    const json& d = r.dumps[1];
    EXPECT_EQ(d["scene"], "StageScene");
    EXPECT_EQ(d["phase"], "puzzle");
    EXPECT_EQ(d["stage"], 1);
    EXPECT_EQ(d["wave"], 1);
    EXPECT_EQ(d["maxWave"], 10);
    EXPECT_EQ(d["castleHp"], 1000.0);
    EXPECT_EQ(d["castleMaxHp"], 1000.0);
    EXPECT_TRUE(d["enemies"].empty());
    EXPECT_EQ(d["board"].size(), 36u);
}

// Wave 1 of stage 1: a SwordMan and a Farmer in each of two passes, all of them walking into the
// castle, which stands; then six moves and the refilled board saved with the progress.
TEST_F(BattleScenario, AWaveMarchesOnTheCastleAndEndsWithSixMovesAndASave)
{
    RunResult r =
        Run(Setup(QuietBoard(1), 1) +
                "swipe 0 3 left\nuntil battle 30\nframes 30\ndump\nseconds 14\ndump\nuntil idle 40\ndump\n",
            SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);

    const json& battle = r.dumps[0];
    EXPECT_EQ(battle["phase"], "battle");
    EXPECT_EQ(battle["moves"], 0);
    ASSERT_FALSE(battle["enemies"].empty());
    for (const auto& e : battle["enemies"])
    {
        EXPECT_TRUE(e["class"] == "SwordMan" || e["class"] == "Farmer") << e;
        EXPECT_GE(e["y"].get<double>(), 8.0) << "enemies enter above the board: " << e;
    }

    // The first pass's Farmer zigzags down in about 13 s; the SwordMan, with no merged unit to
    // fall on, enters far above and comes later.
    EXPECT_EQ(r.dumps[1]["castleHp"], 840.0);

    const json& next = r.dumps[2];
    EXPECT_EQ(next["phase"], "puzzle");
    EXPECT_EQ(next["wave"], 2);
    EXPECT_EQ(next["moves"], 6);
    EXPECT_EQ(next["castleHp"], 1000.0 - 2 * 200 - 2 * 160);
    const json& store = next["store"];
    EXPECT_EQ(store["1Stage_ProgressWave"], 2);
    EXPECT_EQ(store["1Stage_ClearWave"], 1);
    EXPECT_EQ(store["castleHP"], 280.0);
    EXPECT_EQ(Records(store["unitState"]), 36) << "the refilled board is saved";
}

// Stopped after wave 2 and started again: wave 3, with the same board, moves and castle.
TEST_F(BattleScenario, AStoppedBattleResumesAtTheNextWave)
{
    RunResult first =
        Run("autopick on\n" + Setup(QuietBoard(), 1) + "swipe 0 3 left\nuntil battle 30\nuntil idle 40\n",
            SaveArg(dir));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The second wave: start it with one move to keep the run short, and a castle that outlasts
    // the march (units do not fight yet).
    RunResult second = Run("autopick on\nset moveCount int 1\nset castleHP float 5000\nload "
                           "StageScene\nuntil idle 30\nswipe 0 3 left\nuntil "
                           "battle 30\nuntil idle 60\ndump\n",
                           SaveArg(dir));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const json& stopped = second.dumps.at(0);
    EXPECT_EQ(stopped["wave"], 3);

    RunResult resumed = Run("until idle 30\ndump\n", SaveArg(dir));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    const json& d = resumed.dumps.at(0);
    EXPECT_EQ(d["wave"], 3);
    EXPECT_EQ(d["maxWave"], 10);
    EXPECT_EQ(d["board"], stopped["board"]);
    EXPECT_EQ(d["moves"], stopped["moves"]);
    EXPECT_EQ(d["castleHp"], stopped["castleHp"]);
}

// The line after a press that loads a scene acts on the new scene: autoplay right after Continue
// pressed Start in the lobby, which discarded the saved battle.
TEST_F(BattleScenario, TheLineAfterContinueWaitsForTheBattle)
{
    scene = "SelectScene";
    RunResult r = Run("set 1Stage_ProgressWave int 3\nset unitState string " + UnitState(QuietBoard(1)) +
                          "\nset moveCount int 1\nset castleHP float 20000\nload SelectScene\npress "
                          "ContinueButton\ndump\n",
                      SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    EXPECT_EQ(d["scene"], "StageScene");
    EXPECT_EQ(d["wave"], 3);
    EXPECT_EQ(d["store"]["1Stage_ProgressWave"], 3);
    EXPECT_TRUE(d["store"].contains("unitState"));
}

// A boss wave brings only its boss, from x 1 to 4; a boss that crashes into the castle is no boss
// kill, so the wave is fought again.
TEST_F(BattleScenario, ABossWaveBringsOnlyItsBoss)
{
    RunResult r = Run("set 1Stage_ProgressWave int 10\n" + Setup(QuietBoard(1), 1, 20000) +
                          "swipe 0 3 left\nuntil battle 30\nframes 30\ndump\nuntil idle 60\ndump\n",
                      SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& battle = r.dumps.at(0);
    ASSERT_EQ(battle["enemies"].size(), 1u);
    const json& boss = battle["enemies"][0];
    EXPECT_TRUE(boss["boss"].get<bool>());
    double x = boss["x"].get<double>();
    EXPECT_TRUE(x >= 1 && x <= 4 && x == std::floor(x)) << x;
    EXPECT_GT(boss["y"].get<double>(), 8.0);

    const json& after = r.dumps.at(1);
    EXPECT_EQ(after["castleHp"], 10000.0);
    EXPECT_EQ(after["wave"], 10) << "the stage's last wave without its boss killed comes again";
    EXPECT_EQ(after["moves"], 6);
}

TEST_F(BattleScenario, ALostBattleOffersOneContinueThenReturnsToTheLobby)
{
    RunResult r = Run(
        Setup(QuietBoard(1), 1, 100) +
            "swipe 0 3 left\nuntil lost 40\ndump\nseconds 10.2\ndump\npress LobbyButton\nframes 3\ndump\n",
        SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    const json& lost = r.dumps[0];
    EXPECT_EQ(lost["timeScale"], 0.0);
    EXPECT_EQ(lost["castleHp"], 0.0);
    auto has = [](const json& list, const char* name)
    { return std::find(list.begin(), list.end(), name) != list.end(); };
    EXPECT_TRUE(has(lost["panels"], "LosePanel"));
    EXPECT_TRUE(has(lost["buttons"], "AdsContinueButton"));
    EXPECT_TRUE(has(lost["buttons"], "LobbyButton"));
    EXPECT_FALSE(has(r.dumps[1]["buttons"], "AdsContinueButton"))
        << "the offer runs out after 10 s of real time";

    const json& lobby = r.dumps[2];
    EXPECT_EQ(lobby["scene"], "SelectScene");
    EXPECT_EQ(lobby["timeScale"], 1.0) << "the lobby does not start frozen";
    EXPECT_FALSE(lobby["store"].contains("unitState")) << "the battle is discarded";

    std::ifstream events(dir / "save.db.analytics.jsonl");
    std::vector<json> fails;
    std::string line;
    while (std::getline(events, line))
        if (json e = json::parse(line); e["name"] == "stage_fail")
            fails.push_back(e);
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_EQ(fails[0]["parameter"], "fail");
    EXPECT_EQ(fails[0]["value"], 1);
    EXPECT_EQ(fails[1]["parameter"], "wave");
    EXPECT_EQ(fails[1]["value"], 1);
}

struct StageCase
{
    const char* name;
    int stage;
    int waves;
};

void PrintTo(const StageCase& c, std::ostream* os)
{
    *os << c.name;
}

class BattleStage : public BattleScenario, public ::testing::WithParamInterface<StageCase>
{
};

// The battle plays the stage the lobby selected, which starts as "LatestStage".
TEST_P(BattleStage, PlaysTheLatestStageWithItsWaveCount)
{
    RunResult r = Run("set LatestStage int " + std::to_string(GetParam().stage) +
                      "\nload StageScene\nuntil idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["stage"], GetParam().stage);
    EXPECT_EQ(r.dumps.at(0)["wave"], 1);
    EXPECT_EQ(r.dumps.at(0)["maxWave"], GetParam().waves);
}

INSTANTIATE_TEST_SUITE_P(Stages, BattleStage,
                         ::testing::Values(StageCase{"first", 1, 10}, StageCase{"fifth", 5, 20},
                                           StageCase{"ninth", 9, 20}, StageCase{"tenth", 10, 30},
                                           StageCase{"twentieth", 20, 30}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
// The enemy introduction card only tells: the counters' buttons under its frame work as without it,
// clicked where a finger would be (window pixels of a 540 x 960 window).
struct HudPress
{
    const char* button;
    int x, y;
    const char* expect; // what the press shows
};

void PrintTo(const HudPress& p, std::ostream* os)
{
    *os << p.button;
}

class IntroCardScenario : public Scenario, public ::testing::WithParamInterface<HudPress>
{
};

TEST_P(IntroCardScenario, AHudButtonWorksWhileTheCardShows)
{
    const HudPress& p = GetParam();
    const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
    RunResult r =
        Run(Setup(QuietBoard(2), 1) + "swipe 0 3 left\nuntil battle 30\nseconds 1\ndump\npointer down " + at +
            "\nframes 1\npointer up " + at + "\nframes 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    ASSERT_TRUE(r.dumps[0]["introCard"].is_object()) << "the card shows at the wave's start";
    ASSERT_TRUE(r.dumps[1]["introCard"].is_object()) << "and still shows after the press";
    const json& after = r.dumps[1];
    if (std::string(p.expect) == "double speed")
    {
        EXPECT_EQ(after["speed"]["label"], "x2");
        EXPECT_EQ(after["timeScale"], 2.0);
    }
    else
    {
        const json& panels = after["panels"];
        EXPECT_NE(std::find(panels.begin(), panels.end(), p.expect), panels.end()) << panels.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Hud, IntroCardScenario,
                         ::testing::Values(HudPress{"SpeedButton", 460, 80, "double speed"},
                                           HudPress{"PauseButton", 475, 162, "PausePanel"}),
                         [](const auto& testCase) { return std::string(testCase.param.button); });

TEST_F(BattleScenario, TwoClassesMetInOneWaveShowTwoCardsInTurn)
{
    // The first wave of stage 1 brings two classes the player has never met.
    RunResult r =
        Run(Setup(QuietBoard(2), 1) + "swipe 0 3 left\nuntil battle 30\nseconds 1\ndump\nseconds 4\ndump\n" +
            "seconds 4\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    const json &first = r.dumps[0]["introCard"], &second = r.dumps[1]["introCard"];
    ASSERT_TRUE(first.is_object());
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(first["waiting"], 1);
    EXPECT_EQ(second["waiting"], 0);
    EXPECT_NE(first["class"], second["class"]);
    EXPECT_TRUE(r.dumps[2]["introCard"].is_null()) << "each card shows its 4 s, then none";
    const std::string met = r.dumps[0]["store"]["EnemyClassList"];
    for (const json* card : {&first, &second})
        EXPECT_NE(met.find(card->at("class").get<std::string>()), std::string::npos) << met;
}
} // namespace
