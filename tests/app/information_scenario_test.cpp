// Scenario tests of the information panel through `tilekeep sim`: what it reads before and after a
// level-up paid through it, and how it looks.

#include "tests/app/scenario.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

using namespace scenario;
using json = nlohmann::json;

namespace
{
// Each test sends a script to Run and compares the JSON dumps it returns, or a screenshot, with
// the expected panel. The scripts put their own `set` lines before kOpen, because kOpen loads
// SelectScene and opens the collection tab, so the lobby starts with those values already stored.
// Skills turns a row of open flags into the list the dump should hold.
class InformationScenario : public Scenario
{
protected:
    InformationScenario() { scene = "SelectScene"; }
};

// A player past the tutorial, on the collection tab.
const std::string kOpen = []
{
    // Read once, while the test program's globals are initialised. If the file can't be opened the
    // text is empty, and kOpen then holds just the lines appended below.
    std::ifstream in(std::string(TILEKEEP_TEST_DATA) + "/../scripts/past_tutorial.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
}() + "set Loading string false\nload SelectScene\npress CollectionTab\nframes 20\n";

// Makes one entry per flag, two levels apart from level 1. Seven flags give levels 1 and 3 grade
// G, levels 5, 7 and 9 grade B, and levels 11 and 13 grade P.
json Skills(std::initializer_list<bool> open)
{
    // An explicit array, so that an empty flag list would compare as [] and not as null.
    json skills = json::array();
    int level = 1;
    for (bool o : open)
    {
        skills.push_back({{"level", level},
                          {"grade", level < 4    ? "G"
                                    : level < 10 ? "B"
                                                 : "P"},
                          {"open", o}});
        level += 2;
    }
    return skills;
}

TEST_F(InformationScenario, ALevelUpThroughThePanelPaysAndThePanelFollows)
{
    // The first step takes 5 pieces and 100 coins, so 7 and 300 are enough and leave 2 and 200.
    RunResult r =
        Run("set OrcPiece int 7\nset Coins int 300\n" + kOpen +
            "press Family_Orc\npress InfoButton\nframes 30\ndump\npress InfoLevelUpButton\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    const json& before = r.dumps[0]["information"];
    EXPECT_EQ(before["name"], "Orc");
    EXPECT_EQ(before["level"], 1);
    EXPECT_EQ(before["pieces"], "7/5");
    EXPECT_EQ(before["property"], "Physical");
    // The outer parentheses keep the macro from splitting the braces at their commas. Whole arrays
    // are compared, so a missing, extra or reordered row fails.
    EXPECT_EQ(before["rows"], (json{{{"title", "Attack Range"}, {"value", "Radius 1.5"}},
                                    {{"title", "Damage"}, {"value", "23"}},
                                    {{"title", "Attack Speed (Per Second)"}, {"value", "1"}}}));
    EXPECT_EQ(before["skills"], Skills({true, false, false, false, false, false, false}));
    EXPECT_EQ(before["levelUp"], "100");
    EXPECT_TRUE(before["levelUpEnabled"]);

    const json& d = r.dumps[1];
    EXPECT_EQ(d["store"]["Coins"], 200);
    EXPECT_EQ(d["store"]["OrcPiece"], 2);
    EXPECT_EQ(d["store"]["Orclevel"], 2);
    const json& after = d["information"];
    EXPECT_EQ(after["level"], 2);
    EXPECT_EQ(after["pieces"], "2/10");
    EXPECT_EQ(after["rows"][1], (json{{"title", "Damage"}, {"value", "23(+6)"}}));
    EXPECT_EQ(after["skills"], before["skills"]) << "the next skill opens at level 3";
    EXPECT_EQ(after["levelUp"], "250");
    // Level 3 asks for 10 pieces and 250 coins; 2 and 200 are left.
    EXPECT_FALSE(after["levelUpEnabled"]);
    EXPECT_FALSE(Has(d["buttons"], "InfoLevelUpButton"));
    for (const json& family : d["collection"])
        if (family["name"] == "Orc")
        {
            EXPECT_EQ(family["level"], 2);
            EXPECT_EQ(family["pieces"], 2);
        }
}

TEST_F(InformationScenario, AStatusFamilyShowsItsEffectsRows)
{
    RunResult r =
        Run("set Fishmanlevel int 5\n" + kOpen + "press Family_Fishman\npress InfoButton\nframes 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& info = r.dumps.at(0)["information"];
    EXPECT_EQ(info["property"], "Water");
    // The two SlowDown rows follow the three that the Orc panel also has.
    EXPECT_EQ(info["rows"], (json{{{"title", "Attack Range"}, {"value", "Column 9"}},
                                  {{"title", "Damage"}, {"value", "17(+11)"}},
                                  {{"title", "Attack Speed (Per Second)"}, {"value", "1"}},
                                  {{"title", "SlowDown Duration"}, {"value", "1.5 s"}},
                                  {{"title", "SlowDown Intensity"}, {"value", "30%"}}}));
    // Level 5 opens the skills of levels 1, 3 and 5.
    EXPECT_EQ(info["skills"], Skills({true, true, true, false, false, false, false}));
}

// A family some way up: two skills open, enough pieces and coins for the next level.
TEST_F(InformationScenario, ThePanelLooksAsItDid)
{
    const fs::path shot = dir / "shot.png";
    // The seed is fixed so that chance can't change the picture between runs.
    RunResult r =
        Run("set Fishmanlevel int 4\nset FishmanPiece int 60\nset Coins int 2400\n" + kOpen +
                "press Family_Fishman\npress InfoButton\nframes 30\nscreenshot " + shot.string() + "\n",
            "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "information_panel");
}
} // namespace
