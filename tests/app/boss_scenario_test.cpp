// Scenario tests of the boss clear rule through `tilekeep sim`: stage 2's first boss wave won on a
// board of level-3 units with a few stronger ones, then the board thinned, saved and refilled.

#include "tests/app/scenario.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace scenario;
using json = nlohmann::json;

namespace
{

// The quiet board at level 3, with three level-5 units and a level-4 one.
Board StrongBoard()
{
    Board b = QuietBoard(3);
    b[{4, 0}].level = 5; // an Ogre
    b[{1, 2}].level = 5; // an Orc
    b[{3, 4}].level = 5; // a Skeleton
    b[{0, 1}].level = 4; // a Fishman
    return b;
}

// Highest level first; ties in pool order, which is the deck's (Ogre, Orc, Fishman, Skeleton), then
// the order the saved records took their copies in: the level-3 Ogres from (0,0) and (0,2) lead.
const std::vector<Cell> kTopRow = {{"Ogre", 5},    {"Orc", 5},  {"Skeleton", 5},
                                   {"Fishman", 4}, {"Ogre", 3}, {"Ogre", 3}};

// Wave 10 of stage 2 (20 waves) with no moves: the battle starts on the settled board at once.
std::string BossWave()
{
    // The wave reward is taken as it shows; the rule thins the board once its settle has run, and
    // the board stays thinned (and saved so) for some 50 frames about 85 frames after the boss falls.
    return "autopick on\nset LatestStage int 2\nset 2Stage_ProgressWave int 10\nset unitState string " +
           UnitState(StrongBoard()) +
           "\nset moveCount int 0\nset castleHP float 50000\nload StageScene\nuntil battle 30\ndump\nuntil "
           "puzzle "
           "300\n";
}

// The records of a saved board.
std::vector<std::string> Records(const std::string& unitState)
{
    std::vector<std::string> records;
    size_t start = 0;
    for (size_t end; (end = unitState.find(';', start)) != std::string::npos; start = end + 1)
        records.push_back(unitState.substr(start, end - start));
    return records;
}

std::string Record(const Cell& c, int x, int y)
{
    return c.family + "|" + std::to_string(c.level) + "|" + std::to_string(x) + "," + std::to_string(y) +
           ",0";
}

void ExpectSurvivorsSavedInTheTopRow(const std::vector<std::string>& records)
{
    for (int x = 0; x < 6; ++x)
        EXPECT_NE(std::find(records.begin(), records.end(), Record(kTopRow[size_t(x)], x, 5)), records.end())
            << Record(kTopRow[size_t(x)], x, 5);
}

struct BossScenario : Scenario
{
    static std::vector<Cell> TopRow(const json& dump)
    {
        std::vector<Cell> row;
        for (int x = 0; x < 6; ++x)
            if (std::optional<Cell> c = At(dump, x, 5))
                row.push_back(*c);
        return row;
    }
};

TEST_F(BossScenario, AWonBossWaveKeepsTheSixStrongestInTheTopRowAndRefillsTheRest)
{
    RunResult r = Run(BossWave() + "frames 85\ndump\nuntil idle 60\ndump\n", SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["bossClear"], false);

    // Thinned and saved with the next wave, not yet refilled.
    const json& thinned = r.dumps[1];
    EXPECT_EQ(thinned["bossClear"], true);
    EXPECT_LT(thinned["board"].size(), 36u);
    const std::vector<std::string> saved = Records(thinned["store"]["unitState"]);
    EXPECT_EQ(saved.size(), 6u) << "the 30 others left before the save";
    ExpectSurvivorsSavedInTheTopRow(saved);
    EXPECT_EQ(thinned["store"]["2Stage_ProgressWave"], 11);
    EXPECT_EQ(thinned["store"]["moveCount"], 10);

    const json& next = r.dumps[2];
    EXPECT_EQ(next["wave"], 11);
    EXPECT_EQ(next["phase"], "puzzle");
    ASSERT_EQ(next["board"].size(), 36u) << "30 new units fill the board";
    EXPECT_EQ(TopRow(next), kTopRow);
    const std::vector<std::string> refilled = Records(next["store"]["unitState"]);
    EXPECT_EQ(refilled.size(), 36u);
    ExpectSurvivorsSavedInTheTopRow(refilled);
    EXPECT_NE(r.err.find("Call Boss Clear\nBoss Clear Activate\n"), std::string::npos);
}

// Stopped after the rule, before the refill: the battle resumes at wave 11 on the thinned board,
// which the first settle fills.
TEST_F(BossScenario, AQuitBetweenTheRuleAndTheRefillResumesAFullThinnedBoard)
{
    RunResult first = Run(BossWave() + "frames 85\ndump\n", SaveArg(dir));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.dumps.size(), 2u);
    ASSERT_LT(first.dumps[1]["board"].size(), 36u) << "stopped after the refill";
    ASSERT_EQ(Records(first.dumps[1]["store"]["unitState"]).size(), 6u) << "stopped before the rule's save";

    RunResult resumed = Run("until idle 30\ndump\n", SaveArg(dir));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    const json& d = resumed.dumps.at(0);
    EXPECT_EQ(d["wave"], 11);
    EXPECT_GE(d["moves"], 10) << "the boss wave's 10, and a move for each chained merge of the refill";
    EXPECT_EQ(d["board"].size(), 36u);
    EXPECT_EQ(TopRow(d), kTopRow);
    EXPECT_EQ(d["bossClear"], false) << "a new scene: the next boss wave thins the board again";
}
} // namespace
