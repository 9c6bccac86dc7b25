// Scenario tests of the lobby's collection through `tilekeep sim`: levelling with pieces and coins,
// unlocking by pieces, deck editing and swapping with their stored Select keys, and how the
// collection looks.

#include "tests/app/scenario.h"

#include <fstream>
#include <string>
#include <vector>

using namespace scenario;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
// Fixture for tests that start in the lobby. Each run is one script whose dumps are then checked;
// where a test hands two runs the same save argument, the second finds the store as the first left
// it, and so sets just the keys it changes.
class CollectionScenario : public Scenario
{
protected:
    // Set before the test body, so a test that needs another scene can overwrite it ahead of its
    // first Run.
    CollectionScenario() { scene = "SelectScene"; }

    // Events logged by the runs of this test so far.
    std::vector<std::string> Events() const
    {
        // With no log file the stream fails to open, the loop never runs and the result is empty,
        // the same as for a log without events. The log grows from run to run on one save, so a
        // later call returns the earlier events too, oldest first.
        std::vector<std::string> events;
        std::ifstream in(dir / "save.db.analytics.jsonl");
        // One JSON object a line. A line that doesn't parse throws, which fails the test instead
        // of dropping an event.
        for (std::string line; std::getline(in, line);)
            events.push_back(json::parse(line)["name"]);
        return events;
    }
};

// A player after the tutorial: the four starters unlocked and deployed; then the lobby again, with
// its collection shown.
const std::string kStarters = "set OgreUnlock string true\nset OgreSelect string true\n"
                              "set OrcUnlock string true\nset OrcSelect string true\n"
                              "set FishmanUnlock string true\nset FishmanSelect string true\n"
                              "set SkeletonUnlock string true\nset SkeletonSelect string true\n";
// Past the loading overlay, on the collection tab.
const std::string kOpen = "set Loading string false\nload SelectScene\npress CollectionTab\nframes 20\n";

// Returns a reference into the dump, so the RunResult that holds it must outlive the result; don't
// pass a temporary.
const json& Family(const json& dump, const std::string& name)
{
    for (const json& family : dump["collection"])
        if (family["name"] == name)
            return family;
    // A null value that outlives the call, since a reference has to be returned even when nothing
    // matches. ADD_FAILURE doesn't stop the test, but the caller's first lookup by key on this
    // null throws, so the family's name is reported before the test ends.
    static const json none;
    ADD_FAILURE() << "no family " << name << " in the collection";
    return none;
}

// Keeps the list's order, so comparing the result checks the deck's order as well as its members.
// A null list gives an empty vector, so a test that must tell "no deck" from "empty deck" has to
// look at the JSON itself.
std::vector<std::string> Names(const json& list)
{
    std::vector<std::string> names;
    for (const json& item : list)
        names.push_back(item);
    return names;
}

// The two presses together buy one level: 7 - 5 = 2 pieces and 300 - 100 = 200 coins are left, and
// the level goes from 1 to 2. A second purchase would show in all three.
TEST_F(CollectionScenario, LevellingAGradeGFamilyPaysItsPiecesAndCoins)
{
    RunResult r =
        Run(kStarters + "set OrcPiece int 7\nset Coins int 300\n" + kOpen +
            "press Family_Orc\npress LevelUpButton\nframes 30\npress InfoLevelUpButton\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    EXPECT_EQ(d["store"]["OrcPiece"], 2);
    EXPECT_EQ(d["store"]["Coins"], 200);
    EXPECT_EQ(d["store"]["Orclevel"], 2);
    // Counts the coins spent, not those left.
    EXPECT_EQ(d["store"]["UseCoinValue"], 100);
    const json& orc = Family(d, "Orc");
    EXPECT_EQ(orc["level"], 2);
    EXPECT_EQ(orc["pieces"], 2);
    // The price is now that of level 3. The 2 pieces and 200 coins left fall short of both parts,
    // so the button is disabled, yet it still shows its 250 coins.
    EXPECT_EQ(orc["levelUp"], (json{{"pieces", 10}, {"coins", 250}}));
    EXPECT_FALSE(orc["canLevelUp"]);
    EXPECT_EQ(d["information"]["name"], "Orc");
    EXPECT_EQ(d["information"]["levelUp"], "250");
    EXPECT_FALSE(d["information"]["levelUpEnabled"]);
}

// Each case fails one condition and meets the others: 4 pieces with ample coins, 99 coins with
// ample pieces, then the top level with plenty of both. A check that was dropped would let just
// its own case through.
TEST_F(CollectionScenario, LevellingWithTooFewPiecesOrCoinsOrAtTheTopDoesNothing)
{
    struct Case
    {
        const char* what;
        std::string keys;
        // The price in coins stays on the label while it can't be paid; just the top level
        // replaces it with words.
        const char* label; // the information panel's level-up button
    };
    const Case cases[] = {
        {"4 of 5 pieces", "set OrcPiece int 4\nset Coins int 300\n", "100"},
        {"99 of 100 coins", "set OrcPiece int 7\nset Coins int 99\n", "100"},
        {"level 14", "set Orclevel int 14\nset OrcPiece int 9000\nset Coins int 1000000\n", "Max Level"},
    };
    // A disabled level-up button is missing from the dump's buttons, so the tap goes by position.
    // If the panel's layout moves, these coordinates must move with it, or the tap lands elsewhere
    // and the checks hold without the button having been tried.
    for (const Case& c : cases)
    {
        // The information panel's level-up button lies at (270, 807) in the window: a tap there too.
        RunResult r =
            Run(kStarters + c.keys + kOpen + "press Family_Orc\ndump\npress InfoButton\nframes 30\n" +
                "pointer down 270 807\nframes 1\npointer up 270 807\nframes 2\ndump\n");
        ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
        ASSERT_EQ(r.dumps.size(), 2u) << c.what;
        // The absence means something only because RemoveButton, checked next, shows that the
        // overlay did open.
        EXPECT_FALSE(Has(r.dumps[0]["buttons"], "LevelUpButton")) << c.what;
        EXPECT_TRUE(Has(r.dumps[0]["buttons"], "RemoveButton")) << c.what;
        const json& after = r.dumps[1];
        EXPECT_TRUE(Has(after["panels"], "InformationPanel")) << c.what;
        EXPECT_FALSE(Has(after["buttons"], "InfoLevelUpButton")) << c.what;
        EXPECT_EQ(after["information"]["name"], "Orc") << c.what;
        EXPECT_EQ(after["information"]["levelUp"], c.label) << c.what;
        EXPECT_FALSE(after["information"]["levelUpEnabled"]) << c.what;
        // Asked with contains, because indexing a const JSON object by a key it doesn't have is
        // undefined.
        EXPECT_FALSE(after["store"].contains("UseCoinValue")) << c.what;
        const json& orc = Family(after, "Orc");
        // Compared with the dump from before the tap, not with fixed numbers, so the same lines
        // serve the level 1 and level 14 cases.
        const json& before = Family(r.dumps[0], "Orc");
        EXPECT_EQ(orc["level"], before["level"]) << c.what;
        EXPECT_EQ(orc["pieces"], before["pieces"]) << c.what;
        EXPECT_EQ(after["store"]["Coins"], r.dumps[0]["store"]["Coins"]) << c.what;
    }
}

// Orc is in the deck and so offers Remove; Octopus is unlocked but not deployed and so offers Use.
// Both have the pieces and coins to level, which must add LevelUpButton without displacing the
// third button.
TEST_F(CollectionScenario, AFamilyThatCanLevelStillOffersItsRemoveAndUse)
{
    RunResult r =
        Run(kStarters + "set OctopusUnlock string true\nset OrcPiece int 5\nset OctopusPiece int 5\n" +
            "set Coins int 1000\n" + kOpen + "press Family_Orc\ndump\npress Family_Octopus\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* button : {"InfoButton", "LevelUpButton", "RemoveButton"})
        EXPECT_TRUE(Has(r.dumps.at(0)["buttons"], button)) << button;
    for (const char* button : {"InfoButton", "LevelUpButton", "UseButton"})
        EXPECT_TRUE(Has(r.dumps.at(1)["buttons"], button)) << button;
    EXPECT_TRUE(Family(r.dumps[1], "Octopus")["overlay"]);
    EXPECT_FALSE(Family(r.dumps[1], "Orc")["overlay"]) << "one overlay at a time";
}

TEST_F(CollectionScenario, TheFifthPieceOfALockedGradeGFamilyUnlocksIt)
{
    const std::string save = SaveArg(dir);
    RunResult before =
        Run(kStarters + "set BeholderPiece int 4\nset Coins int 100\n" + kOpen + "dump\n", save);
    ASSERT_EQ(before.exitCode, 0) << before.err;
    const json& locked = Family(before.dumps.at(0), "Beholder");
    EXPECT_FALSE(locked["unlocked"]);
    EXPECT_FALSE(Has(before.dumps[0]["buttons"], "Family_Beholder")) << "a locked card takes no taps";
    EXPECT_FALSE(before.dumps[0]["store"].contains("BeholderUnlock"));

    // The starters and the 100 coins come from the first run's save. The piece count is set before
    // kOpen loads the lobby again, and the unlock shows once that has loaded.
    RunResult after = Run("set BeholderPiece int 5\n" + kOpen + "press Family_Beholder\ndump\n", save);
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const json& d = after.dumps.at(0);
    const json& beholder = Family(d, "Beholder");
    EXPECT_TRUE(beholder["unlocked"]);
    EXPECT_FALSE(beholder["deployed"]);
    EXPECT_EQ(beholder["pieces"], 5) << "unlocking spends no pieces";
    // The 5 pieces and 100 coins just cover the first level, which they couldn't if unlocking had
    // used up any pieces.
    EXPECT_TRUE(beholder["canLevelUp"]);
    EXPECT_EQ(d["store"]["BeholderUnlock"], "true");
    EXPECT_TRUE(Has(d["buttons"], "LevelUpButton"));
    EXPECT_TRUE(Has(d["buttons"], "UseButton"));
    EXPECT_TRUE(Events().empty()) << "a grade-G unlock reports nothing";
}

TEST_F(CollectionScenario, TheFirstGradeBAndGradePUnlocksOfAVisitAreReportedOnce)
{
    const std::string save = SaveArg(dir);
    // Two grade-B families and the DarkElf (grade P) unlock in one visit; the Cobra in the next.
    RunResult first = Run(
        kStarters + "set OctopusPiece int 5\nset PhoenixPiece int 6\nset DarkElfPiece int 5\n" + kOpen, save);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Three families unlock but not one event each: Octopus and Phoenix share a single
    // blue_unlocked, while DarkElf gives both its grade's event and its own. Phoenix's 6 pieces
    // show that passing the threshold unlocks as well as meeting it.
    EXPECT_EQ(Events(), (std::vector<std::string>{"blue_unlocked", "purple_unlocked", "darkelf_unlocked"}));
    RunResult second = Run("set CobraPiece int 5\n" + kOpen, save);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The first three are still in the log from the earlier run. The fourth shows that the
    // once-only rule is per visit, not per save.
    EXPECT_EQ(Events(), (std::vector<std::string>{"blue_unlocked", "purple_unlocked", "darkelf_unlocked",
                                                  "blue_unlocked"}));
}

// The starters fill all four places, so UseButton can't add Octopus at once; it waits for a deck
// card to give up its place.
TEST_F(CollectionScenario, SwappingADeckUnitStoresBothSelectKeys)
{
    const std::string save = SaveArg(dir);
    RunResult r =
        Run(kStarters + "set OctopusUnlock string true\n" + kOpen +
                "press Family_Octopus\npress UseButton\nseconds 1.5\ndump\npress Family_Ogre\ndump\n"
                "press Family_Orc\ndump\n",
            save);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    const json& pending = r.dumps[0];
    EXPECT_TRUE(Family(pending, "Octopus")["swapping"]);
    // Nothing changes while the swap waits, neither the deck nor the store, so a swap left
    // unfinished has nothing to undo.
    EXPECT_EQ(Names(pending["deck"]), (std::vector<std::string>{"Ogre", "Orc", "Fishman", "Skeleton"}));
    EXPECT_FALSE(pending["store"].contains("OctopusSelect"));
    // A tap on a deck card opens nothing while a swap waits: it ends the swap.
    const json& swapped = r.dumps[1];
    // Ogre leaves, the other three move up and Octopus joins at the end, rather than taking Ogre's
    // place.
    EXPECT_EQ(Names(swapped["deck"]), (std::vector<std::string>{"Orc", "Fishman", "Skeleton", "Octopus"}));
    EXPECT_EQ(swapped["store"]["OctopusSelect"], "true");
    EXPECT_EQ(swapped["store"]["OgreSelect"], "false");
    EXPECT_FALSE(Family(swapped, "Octopus")["swapping"]);
    EXPECT_TRUE(Family(swapped, "Octopus")["deployed"]);
    EXPECT_FALSE(Family(swapped, "Ogre")["deployed"]);
    // With the swap done, a deck card's tap opens its overlay again.
    EXPECT_TRUE(Family(r.dumps[2], "Orc")["overlay"]);

    RunResult again = Run(kOpen + "dump\n", save);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Membership survives the reload but the order doesn't: Octopus, last after the swap, now
    // comes first.
    EXPECT_EQ(Names(again.dumps.at(0)["deck"]),
              (std::vector<std::string>{"Octopus", "Orc", "Fishman", "Skeleton"}));
}

TEST_F(CollectionScenario, RemovingADeckUnitLeavesThreeAndTheKeysSaySo)
{
    const std::string save = SaveArg(dir);
    RunResult r = Run(kStarters + kOpen + "press Family_Fishman\npress RemoveButton\ndump\n", save);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    EXPECT_EQ(Names(d["deck"]), (std::vector<std::string>{"Ogre", "Orc", "Skeleton"}));
    EXPECT_EQ(d["store"]["FishmanSelect"], "false");
    int selected = 0;
    // Each comparison adds 1 or 0. The removed family's key must read "false" rather than vanish,
    // as it is indexed here too.
    for (const char* family : {"Ogre", "Orc", "Fishman", "Skeleton"})
        selected += d["store"][std::string(family) + "Select"] == "true";
    EXPECT_EQ(selected, 3);
    EXPECT_FALSE(Family(d, "Fishman")["deployed"]);
    EXPECT_TRUE(Family(d, "Fishman")["unlocked"]);

    // A use with room in the deck adds the family at once, at the deck's end.
    RunResult back = Run(kOpen + "dump\npress Family_Fishman\npress UseButton\ndump\n", save);
    ASSERT_EQ(back.exitCode, 0) << back.err;
    // Dumped before the press, to show that the removal itself was saved.
    EXPECT_EQ(Names(back.dumps.at(0)["deck"]), (std::vector<std::string>{"Ogre", "Orc", "Skeleton"}));
    EXPECT_EQ(Names(back.dumps.at(1)["deck"]),
              (std::vector<std::string>{"Ogre", "Orc", "Skeleton", "Fishman"}));
    EXPECT_EQ(back.dumps[1]["store"]["FishmanSelect"], "true");
}

TEST_F(CollectionScenario, ASaveThatDeploysALockedFamilyOrMoreThanFourIsMended)
{
    // Cobra is deployed but locked; Beholder and DarkElf, unlocked, come after a full deck.
    RunResult r =
        Run(kStarters +
            "set CobraSelect string true\nset BeholderUnlock string true\nset BeholderSelect string true\n"
            "set DarkElfUnlock string true\nset DarkElfSelect string true\n" +
            kOpen + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    EXPECT_EQ(Names(d["deck"]), (std::vector<std::string>{"Ogre", "Orc", "Fishman", "Skeleton"}));
    // Two reasons lead to the same result: Cobra is locked, the other two find the deck full. The
    // correction is written to the store, not just left out of the deck shown.
    for (const char* family : {"Cobra", "Beholder", "DarkElf"})
    {
        EXPECT_EQ(d["store"][std::string(family) + "Select"], "false") << family;
        EXPECT_FALSE(Family(d, family)["deployed"]) << family;
    }
    // Just the Select key is corrected; losing a place in the deck doesn't lock the family again.
    EXPECT_TRUE(Family(d, "DarkElf")["unlocked"]);
}

TEST_F(CollectionScenario, APressOutsideTheOpenOverlayClosesIt)
{
    RunResult r = Run(kStarters + kOpen +
                      "press Family_Orc\ndump\npointer down 270 60\nframes 1\n"
                      "pointer up 270 60\nframes 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Family(r.dumps.at(0), "Orc")["overlay"]);
    EXPECT_FALSE(Family(r.dumps.at(1), "Orc")["overlay"]);
    // The overlay's buttons must go with it, or they could still be pressed unseen.
    EXPECT_FALSE(Has(r.dumps[1]["buttons"], "RemoveButton"));
}

TEST_F(CollectionScenario, OutsideTheLobbyThereIsNoDeckNorCollection)
{
    // Replaces the lobby set by the constructor, so it has to come before Run.
    scene = "StageScene";
    RunResult r = Run("frames 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Null, not an empty list, which would mean a lobby with no units deployed.
    EXPECT_TRUE(r.dumps.at(0)["deck"].is_null());
    EXPECT_TRUE(r.dumps.at(0)["collection"].is_null());
    EXPECT_TRUE(r.dumps.at(0)["information"].is_null());
}

// A player some way in: two families beside the deck, one of them levelled, pieces on the way, one
// family ready to level and the rest locked.
TEST_F(CollectionScenario, TheCollectionLooksAsItDid)
{
    // The picture depends on the whole script and the fixed seed: a change to the pieces, coins,
    // levels, frame counts or open overlay calls for a new golden image. Beholder's 3 pieces keep
    // it locked, and Orc's 7 pieces and 300 coins cover its next level.
    const fs::path shot = dir / "shot.png";
    RunResult r =
        Run(kStarters +
                "set OctopusUnlock string true\nset PhoenixUnlock string true\nset Phoenixlevel int 5\n"
                "set OrcPiece int 7\nset Coins int 300\nset Ogrelevel int 3\nset OgrePiece int 12\n"
                "set BeholderPiece int 3\nset PhoenixPiece int 40\n" +
                kOpen + "press Family_Orc\nframes 20\nscreenshot " + shot.string() + "\n",
            "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "collection");
}
} // namespace
