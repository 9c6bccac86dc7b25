// Scenario tests of the lobby through `tilekeep sim`: the main panel of a fresh store, Start and its
// checks, browsing, the continue offer and its discard, the packs and their advertisements, the
// stamina countdown and the tabs; and how the main panel and the pack panel look.

#include "tests/app/scenario.h"

#include <fstream>
#include <string>
#include <vector>

using namespace scenario;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
// The tests script the lobby and check the dumped wallet, store, panels and buttons. Values the
// lobby reads as it opens go through Lobby(), which loads the scene again after setting them. Runs
// given SaveArg(dir) share one save, so a later run can pick up what an earlier one stored. Start
// and advertisement rules are tables of cases run through parameterised fixtures.
struct LobbyScenario : Scenario
{
    LobbyScenario() { scene = "SelectScene"; }

    // Lines whose effect the lobby reads as it opens, then the lobby opened again.
    static std::string Lobby(const std::string& setup) { return setup + "load SelectScene\n"; }

    // The analytics events of the run with this save, by name.
    std::vector<std::string> Events() const
    {
        // Each line of the log is one JSON object. A missing log gives an empty list, while a
        // malformed line throws and fails the test. The file sits beside the save in dir, so the
        // run must have been given SaveArg(dir).
        std::vector<std::string> names;
        std::ifstream in(dir / "save.db.analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            names.push_back(json::parse(line)["name"].get<std::string>());
        return names;
    }
};

// The loading overlay gone and the first advertisement loaded.
const std::string kLoaded = "seconds 2.5\n";

// Matches whole names exactly, so "StartButton" is not found in "AdsStartButton". An empty list
// gives false.
bool Has(const json& list, const std::string& name)
{
    for (const json& item : list)
        if (item == name)
            return true;
    return false;
}

TEST_F(LobbyScenario, AFreshStoreAfterTheTutorialShowsStageOneAndAFullBar)
{
    // The first dump is taken at once, while the overlay is up; 2.1 seconds then carry the second
    // just past its 2 seconds.
    RunResult r = Run("dump\nseconds 2.1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& opening = r.dumps.at(0);
    EXPECT_NE(opening["lobby"]["loading"], nullptr) << "the loading overlay fills first";
    const json& d = r.dumps.at(1);
    const json& lobby = d["lobby"];
    EXPECT_EQ(lobby["loading"], nullptr) << "gone after 2 s";
    EXPECT_EQ(lobby["stageText"], "Stage 1");
    EXPECT_EQ(lobby["progress"], "0 / 10");
    EXPECT_EQ(lobby["picture"], 0);
    // Stage 1 is both the first and the latest stage, so there is nowhere to browse either way.
    EXPECT_FALSE(lobby["previous"].get<bool>());
    EXPECT_FALSE(lobby["next"].get<bool>());
    EXPECT_FALSE(lobby["continue"].get<bool>());
    EXPECT_EQ(lobby["staminaText"], "30/30");
    EXPECT_EQ(lobby["countdown"], nullptr);
    EXPECT_EQ(lobby["tab"], "BattleTab");
    // The cooldown of 1200 seconds is the full 20 minutes that one point of stamina takes to
    // return.
    EXPECT_EQ(d["wallet"], json({{"coins", 0}, {"gems", 0}, {"stamina", 30}, {"cooldown", 1200.0}}));
    EXPECT_EQ(d["timeScale"], 1.0);
    for (const char* button : {"StartButton", "AdsStartButton", "StaminaPackButton", "CoinPackButton",
                               "GemPackButton", "CollectionTab", "StoreTab", "QuestTab"})
        EXPECT_TRUE(Has(d["buttons"], button)) << button;
    EXPECT_FALSE(Has(d["buttons"], "BattleTab")) << "the tab on show takes no press";
}

struct StartCase
{
    // Becomes part of the test's name, so it must be unique among the cases and hold just letters,
    // digits and underscores.
    const char* name;
    // Script lines, each ended by a newline, since Lobby() appends its `load` line directly.
    std::string setup;
    const char* warning; // null: the battle opens
    int staminaAfter;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of its raw
// bytes.
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

// Scenario is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
struct LobbyStart : LobbyScenario, ::testing::WithParamInterface<StartCase>
{
};

// Start needs four deployed families and 5 stamina; a refused start charges nothing.
TEST_P(LobbyStart, ChecksTheDeckAndTheStaminaBeforeItCharges)
{
    const StartCase& c = GetParam();
    RunResult r = Run(Lobby(c.setup) + "press StartButton\ndump\n", SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    // Checked for refused starts too: with 4 stamina the wallet must still read 4.
    EXPECT_EQ(d["wallet"]["stamina"], c.staminaAfter);
    if (c.warning)
    {
        EXPECT_EQ(d["scene"], "SelectScene");
        EXPECT_EQ(d["lobby"]["warning"], c.warning);
        EXPECT_TRUE(Has(d["panels"], "WarningPanel"));
    }
    else
    {
        EXPECT_EQ(d["scene"], "StageScene");
        EXPECT_EQ(d["stage"], 1);
        // The wallet is the running value and the store the saved one; both must show the charge
        // once the battle scene is open.
        EXPECT_EQ(d["store"]["Stamina"], c.staminaAfter) << "saved before the battle";
    }
}

// Start costs 5, so 30 becomes 25 and 5 becomes 0, while 4 is refused. With TutorialKey true the
// same 5 stays 5. The last argument names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyStart,
    ::testing::Values(
        StartCase{"deck_of_three", "set OgreSelect string false\n", "You need to Deploy 4 Units", 30},
        // The collection keeps a stored deck to its first four unlocked families.
        StartCase{"deck_of_five_is_cut_to_four",
                  "set DarkElfUnlock string true\nset DarkElfSelect string true\n", nullptr, 25},
        StartCase{"stamina_four", "set Stamina int 4\n", "Stamina is low", 4},
        StartCase{"stamina_five", "set Stamina int 5\n", nullptr, 0},
        StartCase{"tutorial_is_free", "set Stamina int 5\nset TutorialKey string true\n", nullptr, 5}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LobbyScenario, BrowsingBackToStageTwoPlaysStageTwo)
{
    // Stage 2 is given a record of 5 below its 7 cleared waves, a mismatch the lobby has to settle
    // when that stage is shown.
    RunResult r =
        Run(Lobby("set LatestStage int 3\nset 2Stage_ClearWave int 7\nset 2Stage_RecordWave int 5\n") +
            "dump\npress PreviousStageButton\ndump\npress StartButton\nuntil idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& latest = r.dumps.at(0)["lobby"];
    EXPECT_EQ(latest["stage"], 3);
    EXPECT_TRUE(latest["previous"].get<bool>());
    EXPECT_FALSE(latest["next"].get<bool>());
    const json& second = r.dumps.at(1);
    EXPECT_EQ(second["lobby"]["stageText"], "Stage 2");
    EXPECT_EQ(second["lobby"]["progress"], "7 / 10") << "the record rises to the cleared waves";
    // Pictures and backdrops count from 0 and stages from 1, so stage 2 has picture 1.
    EXPECT_EQ(second["lobby"]["picture"], 1);
    EXPECT_TRUE(second["lobby"]["next"].get<bool>());
    // The raised record is stored as well as shown.
    EXPECT_EQ(second["store"]["2Stage_RecordWave"], 7);
    const json& battle = r.dumps.at(2);
    EXPECT_EQ(battle["scene"], "StageScene");
    EXPECT_EQ(battle["stage"], 2);
    EXPECT_EQ(battle["backdrop"], 1);
}

// The saved battle is of stage 2; stage 3 opened since (another run cleared stage 2 meanwhile).
TEST_F(LobbyScenario, ASavedBattleContinuesItsOwnStageAndBlocksStart)
{
    // The first run plays a wave in StageScene to produce a real saved battle; the second opens
    // the lobby on the same save.
    scene = "StageScene";
    RunResult saved = Run("set LatestStage int 2\n" + Setup(QuietBoard(1), 1, 20000) +
                              "swipe 0 3 left\nuntil battle 30\nuntil idle 60\ndump\n",
                          SaveArg(dir));
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    ASSERT_EQ(saved.dumps.at(0)["stage"], 2);
    // Asserted before the second run, which would have nothing to offer without a saved battle.
    ASSERT_TRUE(saved.dumps.at(0)["store"].contains("unitState"));
    EXPECT_EQ(saved.dumps.at(0)["store"]["unitStateStage"], 2);

    scene = "SelectScene";
    // LatestStage 3 differs from the saved stage 2, so resuming the wrong one would show. Stamina
    // is reset to 30 to make a charge by the blocked Start visible.
    RunResult r =
        Run("set LatestStage int 3\nset Stamina int 30\nload SelectScene\ndump\npress StartButton\ndump\n"
            "press ContinueButton\nuntil idle 30\ndump\n",
            SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& offer = r.dumps.at(0);
    EXPECT_TRUE(offer["lobby"]["continue"].get<bool>());
    EXPECT_TRUE(Has(offer["panels"], "ContinuePanel"));
    const json& blocked = r.dumps.at(1);
    EXPECT_EQ(blocked["scene"], "SelectScene") << "Start waits for the offer's answer";
    EXPECT_EQ(blocked["wallet"]["stamina"], 30);
    const json& resumed = r.dumps.at(2);
    EXPECT_EQ(resumed["scene"], "StageScene");
    EXPECT_EQ(resumed["stage"], 2);
    // The whole board must match the dump taken at the end of the first run, not just the stage
    // number.
    EXPECT_EQ(resumed["board"], saved.dumps.at(0)["board"]);
}

TEST_F(LobbyScenario, CancelDiscardsTheSavedBattleOfItsOwnStage)
{
    // The saved battle is written straight into the store, with no wave played. The progress of 4
    // for stage 2 and 6 for stage 3 tells apart a reset of the saved stage and one of the latest
    // stage.
    RunResult r =
        Run(Lobby("set LatestStage int 3\nset unitState string " + UnitState(QuietBoard()) +
                  "\nset unitStateStage int 2\nset 2Stage_ProgressWave int 4\nset 3Stage_ProgressWave int "
                  "6\nset EnforceData string {}\nset GridHeight int 7\nset OgreDPS int 10\nset OrcDPS int "
                  "11\nset FishmanDPS int 12\nset SkeletonDPS int 13\nset DarkElfDPS int 14\n") +
                "press CancelButton\ndump\n",
            SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    const json& store = d["store"];
    EXPECT_EQ(d["scene"], "SelectScene");
    EXPECT_FALSE(d["lobby"]["continue"].get<bool>());
    for (const char* gone : {"unitState", "EnforceData", "OgreDPS", "OrcDPS", "FishmanDPS", "SkeletonDPS"})
        EXPECT_FALSE(store.contains(gone)) << gone;
    EXPECT_EQ(store["DarkElfDPS"], 14) << "not of the deck";
    EXPECT_EQ(store["2Stage_ProgressWave"], 1) << "the saved battle's stage starts again";
    EXPECT_EQ(store["3Stage_ProgressWave"], 6);
    // The height goes back from 7 to 6 and the key stays, while the damage keys of the deck's four
    // families are removed.
    EXPECT_EQ(store["GridHeight"], 6);
    EXPECT_EQ(store["Loading"], "false");
    EXPECT_EQ(d["lobby"]["loading"], nullptr) << "no loading overlay after declining";
    EXPECT_EQ(d["timeScale"], 1.0);
}

TEST_F(LobbyScenario, TheStaminaAdvertisementPaysTenOnceWatchedEvenAboveTheMaximum)
{
    // kLoaded comes first because the advertisement has to be loaded before FreeButton can show
    // it. The three dumps catch the open pack, the advertisement on screen and the state after the
    // reward.
    RunResult r =
        Run(kLoaded + "press StaminaPackButton\ndump\npress FreeButton\ndump\nad earn\ndump\n", SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["lobby"]["pack"], "Energy Pack");
    const json& showing = r.dumps.at(1);
    EXPECT_TRUE(showing["ad"]["showing"].get<bool>());
    EXPECT_EQ(showing["ad"]["purpose"], "Stamina");
    EXPECT_EQ(showing["lobby"]["pack"], nullptr) << "the panel closes as the advertisement starts";
    // Starting the advertisement pays nothing yet; the reward waits for `ad earn`.
    EXPECT_EQ(showing["wallet"]["stamina"], 30);
    const json& paid = r.dumps.at(2);
    // 30 + 10 goes over the maximum of 30 and is not cut back to it.
    EXPECT_EQ(paid["wallet"]["stamina"], 40);
    EXPECT_EQ(paid["lobby"]["staminaText"], "40/30");
    EXPECT_EQ(paid["lobby"]["countdown"], nullptr);
    EXPECT_EQ(paid["ad"]["purpose"], "None") << "forgotten after its payout";
    // Has takes a JSON list, so the vector of names is converted first.
    EXPECT_TRUE(Has(json(Events()), "ad_stamina"));
}

// The pack is the button that opens the panel, and the answer is the word after `ad` in the
// script: earn, fail or close.
struct AdCase
{
    const char* name;
    const char* pack;
    const char* answer;
    json wallet; // coins, gems, stamina after
};

void PrintTo(const AdCase& c, std::ostream* os)
{
    *os << c.name;
}

struct LobbyAd : LobbyScenario, ::testing::WithParamInterface<AdCase>
{
};

TEST_P(LobbyAd, PaysThePackOnlyWhenWatchedToTheEnd)
{
    const AdCase& c = GetParam();
    // Stamina starts at 20, below the maximum, so a payout of 10 after a failed or closed
    // advertisement would show as 30.
    RunResult r = Run(Lobby("set Stamina int 20\n") + kLoaded + "press " + c.pack +
                      "\npress FreeButton\nad " + c.answer + "\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& wallet = r.dumps.at(0)["wallet"];
    // Rebuilt from three fields to leave out the wallet's cooldown, which is running while stamina
    // is below its maximum.
    EXPECT_EQ(json({{"coins", wallet["coins"]}, {"gems", wallet["gems"]}, {"stamina", wallet["stamina"]}}),
              c.wallet);
    // Whichever answer was given, the advertisement must be gone from the screen.
    EXPECT_FALSE(r.dumps.at(0)["ad"]["showing"].get<bool>());
}

// The earned cases add 1000 coins or 200 gems and leave the other amounts alone. The failed and
// closed cases must leave the wallet as it started.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyAd,
    ::testing::Values(
        AdCase{"coin_earned", "CoinPackButton", "earn", {{"coins", 1000}, {"gems", 0}, {"stamina", 20}}},
        AdCase{"gem_earned", "GemPackButton", "earn", {{"coins", 0}, {"gems", 200}, {"stamina", 20}}},
        AdCase{"stamina_failed", "StaminaPackButton", "fail", {{"coins", 0}, {"gems", 0}, {"stamina", 20}}},
        AdCase{"stamina_closed", "StaminaPackButton", "close", {{"coins", 0}, {"gems", 0}, {"stamina", 20}}},
        AdCase{"gem_closed", "GemPackButton", "close", {{"coins", 0}, {"gems", 0}, {"stamina", 20}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LobbyScenario, FiftyGemsBuyACoinOrEnergyPackAndFortyNineBuyNothing)
{
    // 149 gems pay for two packs, 149 to 99 to 49, and fall one short of a third. The coin pack is
    // closed, with 30 frames to do so, before the energy pack is opened.
    RunResult r = Run(Lobby("set Gems int 149\nset Stamina int 25\n") +
                      "press CoinPackButton\npress BuyButton\ndump\npress PackCloseButton\nframes 30\npress "
                      "StaminaPackButton\npress BuyButton\ndump\npress BuyButton\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["wallet"]["coins"], 1000);
    EXPECT_EQ(r.dumps.at(0)["wallet"]["gems"], 99);
    EXPECT_EQ(r.dumps.at(0)["lobby"]["pack"], "Coin Pack") << "the panel stays open";
    EXPECT_EQ(r.dumps.at(1)["wallet"]["stamina"], 35);
    EXPECT_EQ(r.dumps.at(1)["wallet"]["gems"], 49);
    // The third press must change neither side: no stamina added to 35, no gems taken from 49.
    EXPECT_EQ(r.dumps.at(2)["wallet"]["stamina"], 35);
    EXPECT_EQ(r.dumps.at(2)["wallet"]["gems"], 49);
}

TEST_F(LobbyScenario, TheAdvertisedStartAddsSixMovesToTheFreshBattle)
{
    // An ordinary start gives the number to compare with, so the test holds whatever number of
    // moves a battle begins with.
    RunResult plain = Run("press StartButton\nuntil idle 30\ndump\n");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    RunResult r = Run(kLoaded + "press AdsStartButton\nad earn\nuntil idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    EXPECT_EQ(d["scene"], "StageScene");
    EXPECT_EQ(d["moves"].get<int>(), plain.dumps.at(0)["moves"].get<int>() + 6);
    // The advertisement adds moves but doesn't replace the charge: 30 - 5 = 25.
    EXPECT_EQ(d["wallet"]["stamina"], 25);
}

TEST_F(LobbyScenario, TheCountdownRunsBelowTheMaximumAndTimeAwayRefills)
{
    // 2400 seconds away are two full periods of 1200, so 20 stamina becomes 22. The 2 seconds
    // before that bring the countdown from 19:59 to 19:57.
    RunResult r =
        Run(Lobby("set Stamina int 20\n") + "dump\nseconds 2\ndump\nclock +2400\ndump\nkey S\ndump\n",
            SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Whole seconds left, rounded down.
    EXPECT_EQ(r.dumps.at(0)["lobby"]["countdown"], "19:59");
    EXPECT_EQ(r.dumps.at(1)["lobby"]["countdown"], "19:57");
    const json& away = r.dumps.at(2);
    EXPECT_EQ(away["wallet"]["stamina"], 22);
    EXPECT_EQ(away["lobby"]["staminaText"], "22/30");
    EXPECT_EQ(r.dumps.at(3)["wallet"]["stamina"], 30) << "the development key fills the bar";
}

TEST_F(LobbyScenario, TheTabsShowTheirPanels)
{
    RunResult r =
        Run("press StoreTab\ndump\npress QuestTab\ndump\npress CollectionTab\ndump\npress BattleTab\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The two arrays pair up by index, and the script presses the tabs in this same order, so dump
    // i belongs to tab i.
    const char* tabs[] = {"StoreTab", "QuestTab", "CollectionTab", "BattleTab"};
    const char* panels[] = {"StorePanel", "QuestPanel", "CollectionPanel", "MainPanel"};
    for (int i = 0; i < 4; ++i)
    {
        const json& d = r.dumps.at(i);
        EXPECT_EQ(d["lobby"]["tab"], tabs[i]);
        // Each tab is checked against all four panels, so a panel left open behind the new one
        // fails as surely as a missing one.
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(Has(d["panels"], panels[j]), i == j) << tabs[i] << " " << panels[j];
        // Start belongs to the main panel, so it may be pressed just under BattleTab, the last
        // index.
        EXPECT_EQ(Has(d["buttons"], "StartButton"), i == 3);
    }
}

TEST_F(LobbyScenario, AnAnswerWithNoAdvertisementShowingIsABadLine)
{
    // A script line that can't be carried out ends the run with exit code 2, and the error text
    // gives its line number.
    RunResult r = Run("ad earn\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("line 1: no advertisement is showing"), std::string::npos) << r.err;
}

// A fixture of its own puts the picture tests in a separate suite that a test filter can select or
// skip.
struct LobbyGolden : LobbyScenario
{
};

TEST_F(LobbyGolden, TheMainPanel)
{
    const fs::path shot = dir / "main.png";
    // Each amount differs from a fresh store's, so the picture shows real values: stage 4, 3 of 10
    // waves and a stamina bar partly filled. The 2.5 seconds outlast the loading overlay.
    RunResult r =
        Run(Lobby("set LatestStage int 4\nset 4Stage_ClearWave int 3\nset Stamina int 17\nset Coins int "
                  "15300\nset Gems int 240\n") +
            "seconds 2.5\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "lobby_main_panel");
}

TEST_F(LobbyGolden, TheEnergyPack)
{
    const fs::path shot = dir / "pack.png";
    // The second after the press gives the panel time to open before the picture is taken.
    RunResult r = Run("seconds 2.5\npress StaminaPackButton\nseconds 1\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "lobby_energy_pack");
}
} // namespace
