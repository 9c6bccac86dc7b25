// Scenario tests of the daily quests through `tilekeep sim`: the first day's list and its save, a
// restart on the same day, midnight with the tab open, a quest's reward and the clear-all quest, the
// view-advertisements quest, the exchange of a rotating quest and the payouts it must ignore; and
// how the tab looks.

#include "tests/app/scenario.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace scenario;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
// Starts the scripts in the lobby, where the quest tab is. Tests that restart the game build one
// save argument and pass it to several runs; the others look at successive dumps of a single run.
struct QuestsScenario : Scenario
{
    QuestsScenario() { scene = "SelectScene"; }
};

// Past the loading overlay and the first day's change, the tab closed.
const std::string kOpen = "set Loading string false\nload SelectScene\nframes 3\n";
const std::string kTab = "press QuestTab\nframes 2\n";
// The reward of the kill quest taken and its panel closed.
const std::string kClaimKills = "press QuestReceive_KillEnemyDaily\nframes 2\npress QuestRewardCloseButton\n";
// An advertisement of the lobby watched to the end.
// The coins of a pack advertisement show on the store's payout panel, closed before the next.
const std::string kLobbyAd =
    "press CoinPackButton\npress FreeButton\nad earn\nframes 30\npress RewardCloseButton\nframes 30\n";
// The shipped table's fixed quests beside the two special ones.
const std::vector<std::string> kFixedKeys{"KillEnemyDaily", "VictoryDaily"};
// The types of the quests in kFixedKeys, so the two lists have to change together. A rotating
// quest of one of these types counts as a wrong draw.
const std::set<std::string> kFixedTypes{"KillEnemy", "Victory"};
// The families that the kill quest's pieces may fall to. Which of them come up is left to the
// draw, so the tests check membership and the sum instead of exact families.
const std::set<std::string> kGradeG{"Ogre", "Orc", "Fishman", "Skeleton", "Beholder"};

// Finds a quest's row by its key. The result refers into the dump, so the run that owns the dump
// must outlive it.
const json& Row(const json& dump, const std::string& key)
{
    for (const json& row : dump["quests"])
        if (row["key"] == key)
            return row;
    // A missing key is recorded as a failure and yields a null that is static, so the returned
    // reference stays valid. Reading a field of that null throws, which ends the test there
    // instead of comparing made-up values.
    static const json none;
    ADD_FAILURE() << "no quest " << key;
    return none;
}

bool Has(const json& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Copies the rotating rows in the order shown. A quest that came in by an exchange is among them
// too, since it keeps the Rotation condition.
std::vector<json> Rotating(const json& dump)
{
    std::vector<json> rows;
    for (const json& row : dump["quests"])
        if (row["condition"] == "Rotation")
            rows.push_back(row);
    return rows;
}

// "QuestData" as its records.
std::vector<json> SavedDay(const json& dump)
{
    std::vector<json> day;
    const std::string text = dump["store"]["QuestData"];
    // Records are joined by ';' with none after the last. For "{a};{b}", 7 characters long, the
    // first pass cuts 0 to 3 and moves to 4; the second finds no ';', cuts 4 to 7 and moves to 8,
    // which ends the loop. Because the bound is "<=", an empty save or a trailing ';' reaches the
    // parser as empty text and throws, so a test cannot pass on a half-written save.
    for (size_t at = 0; at <= text.size();)
    {
        const size_t end = std::min(text.find(';', at), text.size());
        day.push_back(json::parse(text.substr(at, end - at)));
        at = end + 1;
    }
    return day;
}

// Each shown quest's type is its own.
void ExpectDistinctTypes(const json& dump)
{
    // Inserting a type that is already in the set reports false, so the second row of a repeated
    // type is the one printed.
    std::set<std::string> types;
    for (const json& row : dump["quests"])
        EXPECT_TRUE(types.insert(row["type"]).second) << row;
}

int Pieces(const json& dump, const std::string& family)
{
    for (const json& f : dump["collection"])
        if (f["name"] == family)
            return f["pieces"];
    // A family absent from both dumps gives -1 twice, and -1 never equals -1 plus a positive gain,
    // so a reward to an unlisted family still fails the comparison.
    return -1;
}

TEST_F(QuestsScenario, TheFirstDayShowsTheFixedQuestsAndThreeRotatingOfOtherTypesAndSavesThem)
{
    RunResult r = Run(kOpen + kTab + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    // The clear-all and view-advertisements quests have no rows here; they are reported under
    // "questTab". That leaves 2 fixed and 3 rotating rows, 5 in all.
    ASSERT_EQ(d["quests"].size(), kFixedKeys.size() + 3);
    for (size_t i = 0; i < kFixedKeys.size(); ++i)
    {
        // The fixed quests come first and in the table's order, so an index is enough to match
        // them.
        EXPECT_EQ(d["quests"][i]["key"], kFixedKeys[i]);
        EXPECT_EQ(d["quests"][i]["state"], "Proceeding");
        EXPECT_FALSE(d["quests"][i]["exchange"]) << "a fixed quest is not exchanged";
    }
    for (const json& row : Rotating(d))
    {
        EXPECT_FALSE(kFixedTypes.count(row["type"])) << row;
        EXPECT_EQ(row["state"], "Proceeding");
        EXPECT_EQ(row["value"], 0);
        EXPECT_TRUE(row["exchange"]);
        EXPECT_TRUE(Has(d["buttons"], "QuestShuffle_" + row["key"].get<std::string>()));
    }
    ExpectDistinctTypes(d);
    EXPECT_EQ(Row(d, "KillEnemyDaily")["progress"], "0 / 100");

    // The save holds the same quests in the same order, with the table's own records.
    const std::vector<json> day = SavedDay(d);
    ASSERT_EQ(day.size(), d["quests"].size());
    for (size_t i = 0; i < day.size(); ++i)
    {
        EXPECT_EQ(day[i]["questKey"], d["quests"][i]["key"]);
        EXPECT_EQ(day[i]["questGoal"], d["quests"][i]["goal"]);
    }
    const std::string text = d["store"]["QuestData"];
    // The first record is compared as text, which pins the field order and the numeric form of
    // type and condition. The dump names the type in words, so a change in the saved form would
    // not show in the rows; it would show here.
    EXPECT_EQ(text.substr(0, text.find(';')),
              R"({"questType":5,"questCondition":0,"questDesc":"Defeat 100 enemies",)"
              R"("questKey":"KillEnemyDaily","questGoal":100,"item1CoinValue":500,)"
              R"("item2GreenPieceValue":10,"item3BluePieceValue":0,"item4PurplePieceValue":0})");

    const json& tab = d["questTab"];
    // The goal of 6 is the 5 rows plus the view-advertisements quest. The clear-all does not count
    // itself.
    EXPECT_EQ(tab["allClear"],
              json({{"value", 0}, {"goal", 6}, {"progress", "0 / 6"}, {"state", "Proceeding"}}));
    EXPECT_EQ(tab["viewAds"],
              json({{"value", 0}, {"goal", 5}, {"progress", "0 / 5"}, {"state", "Proceeding"}}));
    // Only the first 13 characters, up to the hour, are compared, because minutes and seconds
    // depend on how long the script has run. An hour of 23 also shows that the run starts within
    // the first hour of a day.
    EXPECT_EQ(tab["timer"].get<std::string>().substr(0, 13), "Ends in : 23:") << tab["timer"];
    EXPECT_EQ(d["lobby"]["tab"], "QuestTab");
    EXPECT_TRUE(Has(d["panels"], "QuestPanel"));
}

TEST_F(QuestsScenario, ARestartTheSameDayKeepsTheQuestsAndTheirFlags)
{
    // Both runs get the same save, so the second one starts from what the first left behind.
    const std::string save = SaveArg(dir);
    // The victory counter is set after the kill reward is taken, and the tab is then left and
    // opened again, so the dump covers a finished quest and one at 4 of 10 together.
    RunResult first = Run(kOpen + "set KillEnemyValue int 150\n" + kTab + kClaimKills +
                              "frames 2\nset VictoryValue int 4\npress BattleTab\n" + kTab + "dump\n",
                          save);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    RunResult second = Run("frames 3\n" + kTab + "dump\n", save);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const json& before = first.dumps.at(0);
    const json& after = second.dumps.at(0);
    EXPECT_EQ(after["quests"], before["quests"]);
    EXPECT_EQ(after["store"]["QuestData"], before["store"]["QuestData"]);
    // Two equal dumps could be wrong in the same way, so the expected values are pinned as well:
    // the taken reward stays taken and has counted once for the clear-all.
    EXPECT_EQ(Row(after, "KillEnemyDaily")["state"], "Completed");
    EXPECT_EQ(Row(after, "VictoryDaily")["progress"], "4 / 10");
    EXPECT_EQ(after["questTab"]["allClear"]["value"], 1);
    EXPECT_EQ(after["store"]["KillEnemyDaily_Receive"], "true");
}

TEST_F(QuestsScenario, MidnightWithTheTabOpenDrawsANewDayAndClearsTheDaysKeys)
{
    // The clock is put two seconds before midnight and three seconds are played, so the day
    // changes between the two dumps while the tab is open. The kill reward is claimed first so
    // that there are flags and a clear-all count to remove.
    RunResult r = Run(kOpen + "set KillEnemyValue int 150\nset MergeBoxValue int 2\n" + kTab + kClaimKills +
                      "clock set 2026-01-01T23:59:58Z\ndump\nseconds 3\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& before = r.dumps.at(0);
    const json& after = r.dumps.at(1);
    EXPECT_EQ(before["store"]["LastSavedDate"], "2026-01-01");
    EXPECT_EQ(before["questTab"]["timer"], "Ends in : 00:00:01");
    EXPECT_EQ(before["store"]["KillEnemyDaily_Receive"], "true");
    EXPECT_EQ(before["questTab"]["allClear"]["value"], 1);

    EXPECT_EQ(after["store"]["LastSavedDate"], "2026-01-02");
    EXPECT_TRUE(Has(after["panels"], "QuestPanel")) << "the tab stays open";
    // Sixteen characters reach through the minutes: the new day is only about a second old, so the
    // countdown must have restarted at 23:59.
    EXPECT_EQ(after["questTab"]["timer"].get<std::string>().substr(0, 16), "Ends in : 23:59:");
    for (const char* key : {"KillEnemyDaily_Complete", "KillEnemyDaily_Receive", "KillEnemyValue",
                            "AllClear_value", "AllClear_Complete", "AllClear_Receive"})
        EXPECT_FALSE(after["store"].contains(key)) << key;
    // A counter of a type with no quest that day starts again too.
    EXPECT_FALSE(after["store"].contains("MergeBoxValue"));
    EXPECT_EQ(after["store"]["AllClear_goal"], 6) << "the goals stay";
    ASSERT_EQ(after["quests"].size(), kFixedKeys.size() + 3);
    for (const json& row : after["quests"])
    {
        // The fixed quests are the same ones as the day before, so a kill counter left at 150
        // would show up here as progress.
        EXPECT_EQ(row["value"], 0) << row;
        EXPECT_EQ(row["state"], "Proceeding") << row;
    }
    ExpectDistinctTypes(after);
    const std::vector<json> day = SavedDay(after);
    ASSERT_EQ(day.size(), after["quests"].size());
    for (size_t i = 0; i < day.size(); ++i)
        EXPECT_EQ(day[i]["questKey"], after["quests"][i]["key"]);
    EXPECT_EQ(after["questTab"]["allClear"]["value"], 0);
}

TEST_F(QuestsScenario, AQuestAtItsGoalPaysItsCoinsAndPiecesAtOnceAndTheClearAllRisesWhenThePanelCloses)
{
    // The counter is set past the goal, to 120 of 100, to show that the progress text stops at the
    // goal. The 40 coins already held tell a payment added to the wallet from one that replaces
    // it: 40 + 500 = 540.
    RunResult r = Run(kOpen + "set KillEnemyValue int 120\nset Coins int 40\n" + kTab +
                      "dump\npress QuestReceive_KillEnemyDaily\nframes 60\ndump\npress "
                      "QuestRewardCloseButton\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& ready = r.dumps.at(0);
    const json& row = Row(ready, "KillEnemyDaily");
    EXPECT_EQ(row["progress"], "100 / 100");
    EXPECT_EQ(row["state"], "Receive");
    EXPECT_TRUE(Has(ready["buttons"], "QuestReceive_KillEnemyDaily"));

    // This dump is taken with the reward panel still open, so it separates what happens at the
    // press (coins, pieces, the Completed state) from what waits for the panel to close (the
    // clear-all count).
    const json& paid = r.dumps.at(1);
    EXPECT_EQ(paid["wallet"]["coins"], 540) << "the coins are paid at once";
    EXPECT_TRUE(Has(paid["panels"], "QuestRewardPanel"));
    const json& reward = paid["questTab"]["reward"];
    EXPECT_EQ(reward["coins"], 500);
    int total = 0;
    for (const json& piece : reward["pieces"])
    {
        const std::string family = piece["family"];
        EXPECT_TRUE(kGradeG.count(family)) << family;
        // The gain is checked per entry against the collection before and after. This also
        // requires each family to be listed once: split over two entries, neither would match the
        // whole gain.
        EXPECT_EQ(Pieces(paid, family), Pieces(ready, family) + piece["pieces"].get<int>()) << family;
        total += piece["pieces"].get<int>();
    }
    EXPECT_EQ(total, 10);
    EXPECT_EQ(Row(paid, "KillEnemyDaily")["state"], "Completed");
    EXPECT_EQ(paid["questTab"]["allClear"]["value"], 0);
    EXPECT_FALSE(Has(paid["buttons"], "QuestShuffle_" + Rotating(paid).at(0)["key"].get<std::string>()))
        << "nothing under the reward panel takes a press";

    const json& closed = r.dumps.at(2);
    EXPECT_EQ(closed["questTab"]["allClear"]["value"], 1);
    EXPECT_EQ(closed["questTab"]["reward"], nullptr);
    EXPECT_EQ(closed["store"]["AllClear_value"], 1);
    // A quest's reward is no coin or piece gained for the quests.
    EXPECT_FALSE(closed["store"].contains("GetCoinValue"));
    EXPECT_FALSE(closed["store"].contains("GetPieceValue"));
}

TEST_F(QuestsScenario, FiveLobbyAdvertisementsCompleteTheViewsQuestAndABattlesDoNotCount)
{
    // The views add up as 2 in the lobby, 1 in a battle that must not count, then 3 more in the
    // lobby. With the battle's view counted the quest would already stand at 3 in the second dump.
    std::string lobbyAds;
    for (int i = 0; i < 2; ++i)
        lobbyAds += kLobbyAd;
    // A continue watched in a battle, then the lobby again.
    const std::string battleAd =
        Setup(QuietBoard(1), 1, 100) +
        "swipe 0 3 left\nuntil lost 40\npress AdsContinueButton\nad earn\nframes 10\n"
        "delete unitState\nload SelectScene\nframes 3\ndump\n";
    RunResult r = Run(
        kOpen + "seconds 1\n" + lobbyAds + "dump\n" + battleAd + lobbyAds + kLobbyAd + kTab +
        "dump\npress ViewAdsRewardButton\nframes 2\ndump\npress QuestRewardCloseButton\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["questTab"]["viewAds"]["value"], 2);
    EXPECT_EQ(r.dumps.at(1)["questTab"]["viewAds"]["value"], 2) << "the battle's advertisement did not count";
    const json& done = r.dumps.at(2);
    EXPECT_EQ(done["questTab"]["viewAds"],
              json({{"value", 5}, {"goal", 5}, {"progress", "5 / 5"}, {"state", "Receive"}}));
    EXPECT_TRUE(Has(done["buttons"], "ViewAdsRewardButton"));
    const json& paid = r.dumps.at(3);
    EXPECT_EQ(paid["questTab"]["reward"]["coins"], 500);
    EXPECT_EQ(paid["questTab"]["viewAds"]["state"], "Completed");
    // The coins are compared with the dump just before the claim, because the lobby advertisements
    // may have paid coins of their own into the wallet.
    EXPECT_EQ(paid["wallet"]["coins"], done["wallet"]["coins"].get<int>() + 500);
    EXPECT_EQ(r.dumps.at(4)["questTab"]["allClear"]["value"], 1)
        << "the views quest counts for the clear-all";
}

TEST_F(QuestsScenario, TheClearAllRewardIsTakenOnceAndDoesNotCountForItself)
{
    // The clear-all counter is written directly, which spares the script from finishing six
    // quests.
    RunResult r =
        Run(kOpen + "set AllClear_value int 6\n" + kTab +
            "dump\npress AllClearRewardButton\nframes 2\ndump\npress QuestRewardCloseButton\nframes 2\n"
            "press BattleTab\n" +
            kTab + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["questTab"]["allClear"]["state"], "Receive");
    const json& paid = r.dumps.at(1);
    EXPECT_EQ(paid["questTab"]["reward"]["coins"], 1000);
    // The split over families is drawn, so only the sum is fixed: 5 + 2 = 7.
    int pieces = 0;
    for (const json& piece : paid["questTab"]["reward"]["pieces"])
        pieces += piece["pieces"].get<int>();
    EXPECT_EQ(pieces, 7) << "5 B and 2 P pieces";
    const json& after = r.dumps.at(2);
    // Closing the reward panel of another quest raises this count by one. Here it must stay at 6
    // and not become 7, and opening the tab again must not offer the reward a second time.
    EXPECT_EQ(after["questTab"]["allClear"],
              json({{"value", 6}, {"goal", 6}, {"progress", "6 / 6"}, {"state", "Completed"}}));
    EXPECT_FALSE(Has(after["buttons"], "AllClearRewardButton"));
    EXPECT_EQ(after["wallet"]["coins"], 1000);
}

// A day's save that does not read is said so and drawn again, and a flag that does not read is
// said so and read as not set; the progress kept beside them stays.
TEST_F(QuestsScenario, UnreadableQuestKeysAreSaidSoAndLoseNothing)
{
    // The save is broken after the first day has been drawn and before the tab is opened. The flag
    // is broken later in the same run, so both messages are looked for in one error output.
    RunResult r =
        Run(kOpen + "set QuestData string {not a day;\nset KillEnemyValue int 30\n" + kTab +
            "dump\nset KillEnemyValue int 100\nset KillEnemyDaily_Receive string maybe\npress BattleTab\n" +
            kTab + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    EXPECT_NE(r.err.find("\"QuestData\" holds an entry that does not read"), std::string::npos) << r.err;
    ASSERT_EQ(d["quests"].size(), kFixedKeys.size() + 3);
    // Drawing the list again after a bad save is not a new day: midnight would have removed the
    // counter, whereas here the 30 kills must survive.
    EXPECT_EQ(Row(d, "KillEnemyDaily")["progress"], "30 / 100");
    // SavedDay throws on text that does not parse, so this also shows that the broken save was
    // replaced by the new list.
    EXPECT_EQ(SavedDay(d).size(), d["quests"].size());

    EXPECT_NE(r.err.find("\"KillEnemyDaily_Receive\" is no flag (\"maybe\")"), std::string::npos) << r.err;
    // With the flag read as not set, a quest at 100 of 100 is ready to be claimed; had "maybe"
    // been read as set, it would show Completed.
    EXPECT_EQ(Row(r.dumps.at(1), "KillEnemyDaily")["state"], "Receive");
}

TEST_F(QuestsScenario, AnExchangeStartsTheNewQuestAtZeroAndOffersNoSecondOne)
{
    const std::string save = SaveArg(dir);
    // The first run only reveals which quests were drawn, since the second run's script must name
    // the button of one of them.
    RunResult first = Run(kOpen + "dump\n", save);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const json& day = first.dumps.at(0);
    std::set<std::string> shown;
    for (const json& row : day["quests"])
        shown.insert(row["key"]);
    std::string exchanged;
    // The counters are set to 2 below, so only a goal above 2 leaves the quest still short of its
    // goal when the exchange is pressed. If several rows qualify, the last one is taken.
    for (const json& row : Rotating(day))
        if (row["goal"].get<int>() > 2)
            exchanged = row["key"];
    ASSERT_FALSE(exchanged.empty());
    // Every type waiting in the pool has made some progress already.
    std::string counters;
    // Without this progress a new quest would show 0 whether or not its counter was cleared; with
    // it, a counter left alone would show 2.
    for (const char* type : {"UseCoin", "GetCoin", "OpenBox", "GetPiece", "KillBoss", "MergeBox"})
        counters += "set " + std::string(type) + "Value int 2\n";

    RunResult second = Run("seconds 1\n" + counters + kTab + "press QuestShuffle_" + exchanged +
                               "\nframes 2\ndump\nad earn\ndump\n",
                           save);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The first dump is taken while the advertisement shows, the second after it has paid out.
    EXPECT_EQ(second.dumps.at(0)["ad"]["purpose"], "ShuffleQuest");
    const json& after = second.dumps.at(1);
    ASSERT_EQ(after["quests"].size(), day["quests"].size());
    EXPECT_FALSE(Has(after["buttons"], "QuestShuffle_" + exchanged));
    // The new quest is recognised as the row whose key was not shown in the first run.
    json fresh;
    for (const json& row : after["quests"])
        if (!shown.count(row["key"]))
            fresh = row;
    ASSERT_TRUE(fresh.is_object()) << after["quests"];
    EXPECT_EQ(fresh["condition"], "Rotation");
    EXPECT_EQ(fresh["value"], 0) << "its type's counter starts again";
    EXPECT_EQ(fresh["state"], "Proceeding");
    EXPECT_FALSE(fresh["exchange"]);
    EXPECT_FALSE(Has(after["buttons"], "QuestShuffle_" + fresh["key"].get<std::string>()));
    EXPECT_FALSE(after["store"].contains(fresh["type"].get<std::string>() + "Value"));
    // The flag is stored under the new quest's key, not the old one's, and it goes with the
    // missing exchange button checked above.
    EXPECT_EQ(after["store"][fresh["key"].get<std::string>() + "_Shuffle"], "true");
    EXPECT_FALSE(kFixedTypes.count(fresh["type"]));
    ExpectDistinctTypes(after);
    // The saved list must have swapped the quest too, or a restart would bring the old one back.
    std::set<std::string> saved;
    for (const json& entry : SavedDay(after))
        saved.insert(entry["questKey"]);
    EXPECT_TRUE(saved.count(fresh["key"]));
    EXPECT_FALSE(saved.count(exchanged));

    RunResult third = Run("frames 3\n" + kTab + "dump\n", save);
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(third.dumps.at(0)["quests"], after["quests"]) << "the exchange is kept for the day";
}

TEST_F(QuestsScenario, AnExchangePaidOutAfterMidnightExchangesNothing)
{
    const std::string save = SaveArg(dir);
    RunResult first = Run(kOpen + "dump\n", save);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string key = Rotating(first.dumps.at(0)).at(0)["key"];
    // The exchange is pressed before midnight, and the three seconds that follow carry the open
    // advertisement into the next day. Its payout then names a quest of a day that is over.
    RunResult second = Run("seconds 1\n" + kTab + "clock set 2026-01-01T23:59:58Z\npress QuestShuffle_" +
                               key + "\nseconds 3\ndump\nad earn\ndump\n",
                           save);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const json& newDay = second.dumps.at(0);
    EXPECT_EQ(newDay["store"]["LastSavedDate"], "2026-01-02");
    EXPECT_TRUE(newDay["ad"]["showing"]);
    const json& paid = second.dumps.at(1);
    // Rows and saved text are both compared with the new day's dump, so a swap made in only one of
    // them is caught as well.
    EXPECT_EQ(paid["quests"], newDay["quests"]);
    EXPECT_EQ(paid["store"]["QuestData"], newDay["store"]["QuestData"]);
    EXPECT_NE(second.err.find("no longer a quest to exchange"), std::string::npos) << second.err;
}

// A table whose pool holds a rotating quest of a type a fixed quest already has, and two of one
// type: the first is never drawn, neither for the day nor by an exchange (which would clear the
// fixed quest's counter); of the two, only one a day.
TEST_F(QuestsScenario, ARotatingQuestOfAFixedQuestsTypeIsNeverDrawn)
{
    // The assets are copied into the test's own directory, so replacing the quest table leaves the
    // source assets untouched. The stream that writes the table is a temporary, closed at the end
    // of its statement, so the file is complete before the first run reads it.
    const fs::path assets = dir / "assets";
    fs::copy(TILEKEEP_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    std::ofstream(assets / "tables" / "questData.csv", std::ios::trunc)
        << "questType,questCondition,questDesc,questKey,questGoal,item1CoinValue,item2GreenPieceValue,"
           "item3BluePieceValue,item4PurplePieceValue\n"
           "AllClear,Fix,Clear every other quest,AllClearDaily,5,1000,0,0,0\n"
           "ViewAds,Fix,Watch 5 advertisements,ViewAdsDaily,5,500,0,0,0\n"
           "KillEnemy,Fix,Defeat 100 enemies,KillEnemyDaily,100,500,0,0,0\n"
           "KillEnemy,Rotation,Defeat 300 enemies,KillEnemyMore,300,900,0,0,0\n"
           "Victory,Rotation,Win 10 waves,VictoryRotation,10,300,0,0,0\n"
           "KillBoss,Rotation,Defeat a boss,KillBossRotation,1,300,0,0,0\n"
           "KillBoss,Rotation,Defeat two bosses,KillBossTwice,2,600,0,0,0\n"
           "MergeBox,Rotation,Open 3 boxes,MergeBoxRotation,3,200,0,0,0\n";
    ::setenv("TILEKEEP_ASSETS", assets.c_str(), 1);
    const std::string save = SaveArg(dir);
    RunResult first = Run(kOpen + "dump\n", save);
    RunResult second = Run("seconds 1\nset KillEnemyValue int 50\n" + kTab +
                               "press QuestShuffle_VictoryRotation\nad earn\ndump\n",
                           save);
    ::unsetenv("TILEKEEP_ASSETS");
    // These checks wait until the variable is unset: a failing ASSERT returns from the test at
    // once and would leave the replaced table in force for the tests that run after it.
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Three of the pool's four types beside the fixed one, each once.
    std::multiset<std::string> types;
    for (const json& row : Rotating(first.dumps.at(0)))
        types.insert(row["type"].get<std::string>());
    // Apart from KillEnemy, which the fixed quest has, the pool holds exactly three types for
    // three places, so the result does not depend on the random draw. A multiset is used because a
    // set would hide a second KillBoss.
    EXPECT_EQ(types, (std::multiset<std::string>{"Victory", "KillBoss", "MergeBox"}));

    const json& after = second.dumps.at(0);
    // One fixed and three rotating quests, less the exchanged one, leave 3. What remains in the
    // pool is KillEnemyMore and the other KillBoss quest, both of a type already shown.
    ASSERT_EQ(after["quests"].size(), 3u) << "no quest left to draw: the exchanged one is gone for the day";
    EXPECT_EQ(Row(after, "KillEnemyDaily")["value"], 50) << "the fixed quest keeps its progress";
    EXPECT_EQ(after["store"]["KillEnemyValue"], 50);
    for (const json& row : after["quests"])
        EXPECT_NE(row["key"], "KillEnemyMore");
}

// The quest tab part-way through a day: a reward taken, one ready, some progress, an exchange
// offered and the view-advertisements quest under way.
TEST_F(QuestsScenario, TheQuestTabLooksAsItDid)
{
    const fs::path shot = dir / "shot.png";
    // The seed fixes the draw, so the same rotating quests appear in each picture. Victory is
    // raised from 7 to its goal of 10 only after the kill reward is taken, and the tab is opened
    // again before the picture, which then shows one quest completed and one ready.
    RunResult r = Run(kOpen + "set KillEnemyValue int 240\nset VictoryValue int 7\n" + kTab + kClaimKills +
                          "frames 2\nset VictoryValue int 10\nset ViewAds_value int 3\n"
                          "press BattleTab\n" +
                          kTab + "frames 30\nscreenshot " + shot.string() + "\n",
                      "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "quest_tab");
}
} // namespace
