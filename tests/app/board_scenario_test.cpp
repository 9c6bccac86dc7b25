// Scenario tests of the puzzle board: boards set up through "unitState", played through
// `tilekeep sim` headless.

#include "platform/png.h"
#include "tests/app/scenario.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace scenario;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
using BoardScenario = Scenario;

TEST_F(BoardScenario, AFreshBattleFillsAQuietFullBoardOfDeckFamilies)
{
    RunResult r = Run("until idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    EXPECT_EQ(d["phase"], "puzzle");
    EXPECT_EQ(d["busy"], false);
    // Six, and one more for each chained merge the random fill happened to make.
    EXPECT_GE(d["moves"].get<int>(), 6);
    EXPECT_EQ(d["gridHeight"], 6);
    ASSERT_EQ(d["board"].size(), 36u);
    Board board;
    for (const auto& u : d["board"])
    {
        std::string family = u["family"];
        EXPECT_TRUE(family == "Ogre" || family == "Orc" || family == "Fishman" || family == "Skeleton" ||
                    family == "None")
            << family;
        board[{u["x"].get<int>(), u["y"].get<int>()}] = {family, u["level"].get<int>()};
    }
    // No line of three like units is left standing.
    for (const auto& [at, cell] : board)
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}})
        {
            auto a = board.find({at.first + dx, at.second + dy});
            auto b = board.find({at.first + 2 * dx, at.second + 2 * dy});
            if (a == board.end() || b == board.end())
                continue;
            bool line = a->second.family == cell.family && b->second.family == cell.family &&
                        a->second.level == cell.level && b->second.level == cell.level;
            EXPECT_FALSE(line) << "line from (" << at.first << ", " << at.second << ")";
        }
}

TEST_F(BoardScenario, SameSeedSameBoard)
{
    // A box merged on the way is taken as the autoplay would take it.
    RunResult a = Run("autopick on\nuntil idle 30\nswipe 2 2 up\nuntil idle 30\ndump\n", "--seed 9");
    RunResult b = Run("autopick on\nuntil idle 30\nswipe 2 2 up\nuntil idle 30\ndump\n", "--seed 9");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.dumps.at(0)["board"], b.dumps.at(0)["board"]);
    RunResult c = Run("autopick on\nuntil idle 30\ndump\n", "--seed 10");
    EXPECT_NE(a.dumps.at(0)["board"], c.dumps.at(0)["board"]);
}

TEST_F(BoardScenario, SavedBoardIsRestored)
{
    Board board = QuietBoard();
    board[{2, 4}] = {"Orc", 3};
    RunResult r =
        Run("set unitState string orc|3|2,4,0;" + UnitState(board) +
            "\nset moveCount int 4\nset castleHP float 1000\nload StageScene\nuntil idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    EXPECT_EQ(d["moves"], 4);
    auto orc = At(d, 2, 4);
    ASSERT_TRUE(orc);
    EXPECT_EQ(orc->family, "Orc");
    EXPECT_EQ(orc->level, 3);
    EXPECT_EQ(d["board"].size(), 36u) << "the second record on (2, 4) is skipped";
}

TEST_F(BoardScenario, EmptySavedBoardIsRefilledWhole)
{
    RunResult r = Run("set unitState string \nset moveCount int 6\nset castleHP float 1000\nload "
                      "StageScene\nuntil idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["board"].size(), 36u);
}

// One swipe on a prepared board, and what stands afterwards.
struct MergeCase
{
    const char* name;
    std::vector<std::pair<std::pair<int, int>, Cell>> placed; // over the quiet board
    int x, y;
    const char* direction;
    std::vector<std::pair<std::pair<int, int>, Cell>> expected; // after the board is quiet again
    int moves;                                                  // left afterwards; -1: not checked
};

void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoardMerge : public BoardScenario, public ::testing::WithParamInterface<MergeCase>
{
};

TEST_P(BoardMerge, SwipeGivesTheExpectedBoard)
{
    const MergeCase& c = GetParam();
    Board board = QuietBoard();
    for (const auto& [at, cell] : c.placed)
        board[at] = cell;
    // A merged treasure piece opens as a box once the board is quiet: the board is read then.
    const bool box =
        std::any_of(c.expected.begin(), c.expected.end(),
                    [](const auto& e) { return e.second.family == "None" && e.second.level >= 2; });
    RunResult r =
        Run(Setup(board) + "dump\nswipe " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
            c.direction + (box ? "\nuntil panel CommonRewardPanel 30\ndump\n" : "\nuntil idle 30\ndump\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["board"].size(), 36u) << "the prepared board must be quiet";
    const json& after = r.dumps[1];
    for (const auto& [at, cell] : c.expected)
    {
        auto got = At(after, at.first, at.second);
        ASSERT_TRUE(got) << "(" << at.first << ", " << at.second << ") is empty";
        EXPECT_EQ(got->family, cell.family) << "(" << at.first << ", " << at.second << ")";
        EXPECT_EQ(got->level, cell.level) << "(" << at.first << ", " << at.second << ")";
    }
    if (c.moves >= 0)
    {
        EXPECT_EQ(after["moves"], c.moves);
    }
    EXPECT_EQ(after["board"].size(), 36u);
}

// Units of level 3 merge; the quiet board is level 2 and refills are level 1, so nothing chains.
const Cell O3{"Orc", 3}, O4{"Orc", 4}, T1{"None", 1}, T3{"None", 3}, G5{"Ogre", 5};

INSTANTIATE_TEST_SUITE_P(
    Shapes, BoardMerge,
    ::testing::Values(
        // Three across: the swap unit drops between two like units.
        MergeCase{
            "three_across", {{{1, 3}, O3}, {{3, 3}, O3}, {{2, 4}, O3}}, 2, 4, "down", {{{2, 3}, O4}}, 5},
        // Three down: the merged unit then packs up into the tile its partner left.
        MergeCase{"three_down", {{{2, 1}, O3}, {{2, 3}, O3}, {{1, 2}, O3}}, 1, 2, "right", {{{2, 3}, O4}}, 5},
        // A line of four merges into the two units in its middle, wherever the swap unit enters.
        MergeCase{"four_swap_second",
                  {{{0, 3}, O3}, {{2, 3}, O3}, {{3, 3}, O3}, {{1, 4}, O3}},
                  1,
                  4,
                  "down",
                  {{{1, 3}, O4}, {{2, 3}, O4}},
                  5},
        MergeCase{"four_swap_third",
                  {{{0, 3}, O3}, {{1, 3}, O3}, {{3, 3}, O3}, {{2, 2}, O3}},
                  2,
                  2,
                  "up",
                  {{{1, 3}, O4}, {{2, 3}, O4}},
                  5},
        // A five: the centre and its neighbours gain a level, and the delayed re-test of the
        // centre merges those three once more.
        MergeCase{"five_and_retest",
                  {{{0, 3}, O3}, {{1, 3}, O3}, {{3, 3}, O3}, {{4, 3}, O3}, {{2, 4}, O3}},
                  2,
                  4,
                  "down",
                  {{{2, 3}, {"Orc", 5}}},
                  -1},
        // A cross of three and three: two units stacked at the crossing.
        MergeCase{"cross_three_three",
                  {{{1, 3}, O3}, {{3, 3}, O3}, {{2, 4}, O3}, {{2, 2}, O3}, {{2, 1}, O3}},
                  2,
                  4,
                  "down",
                  {{{2, 2}, O4}, {{2, 3}, O4}},
                  5},
        // A unit at its grade's highest level never merges.
        MergeCase{"grade_maximum",
                  {{{1, 3}, G5}, {{3, 3}, G5}, {{2, 4}, G5}},
                  2,
                  4,
                  "down",
                  {{{1, 3}, G5}, {{2, 3}, G5}, {{3, 3}, G5}},
                  5},
        // Two and two in an L merge nothing.
        MergeCase{"l_of_two_two",
                  {{{1, 3}, O3}, {{2, 4}, O3}, {{2, 2}, O3}},
                  2,
                  2,
                  "up",
                  {{{2, 3}, O3}, {{1, 3}, O3}, {{2, 4}, O3}},
                  5},
        // Four treasure pieces: the swapped one gains two levels, the others leave.
        MergeCase{"four_treasures",
                  {{{0, 3}, T1}, {{2, 3}, T1}, {{3, 3}, T1}, {{1, 4}, T1}},
                  1,
                  4,
                  "down",
                  {{{1, 3}, T3}},
                  5}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct SwipeEdge
{
    const char* name;
    std::string script; // after the quiet board
    int moves;
};

void PrintTo(const SwipeEdge& c, std::ostream* os)
{
    *os << c.name;
}

class BoardSwipe : public BoardScenario, public ::testing::WithParamInterface<SwipeEdge>
{
};

TEST_P(BoardSwipe, CostsWhatItShould)
{
    RunResult r = Run(Setup(QuietBoard()) + GetParam().script + "until idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dumps.at(0)["moves"], GetParam().moves);
    EXPECT_EQ(r.dumps.at(0)["board"].size(), 36u);
}

INSTANTIATE_TEST_SUITE_P(Edges, BoardSwipe,
                         ::testing::Values(SwipeEdge{"bottom_row_down_is_nothing",
                                                     "swipe 3 0 down\nframes 30\n", 6},
                                           SwipeEdge{"left_column_left_removes", "swipe 0 3 left\n", 5},
                                           SwipeEdge{"top_row_up_removes", "swipe 4 5 up\n", 5},
                                           SwipeEdge{"swap_without_match_costs", "swipe 2 2 right\n", 5},
                                           SwipeEdge{"tap_costs_nothing", "tap 2 2\nframes 10\n", 6},
                                           SwipeEdge{"hold_three_seconds_removes", "hold 2 2 3.05\n", 5},
                                           SwipeEdge{"hold_short_of_three_keeps", "hold 2 2 2.85\n", 6}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A merge whose result completes a second line: the chained match gives one move back.
TEST_F(BoardScenario, ChainedMatchGivesAMoveBack)
{
    Board board = QuietBoard();
    board[{1, 3}] = O3;
    board[{3, 3}] = O3;
    board[{2, 4}] = O3;
    board[{2, 2}] = O4;
    board[{2, 1}] = O4;
    // The three Orcs of 3 become an Orc of 4 on (2, 3), which stands on two more Orcs of 4.
    RunResult r = Run(Setup(board) + "swipe 2 4 down\nuntil idle 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& d = r.dumps.at(0);
    auto merged = At(d, 2, 3);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->family, "Orc");
    EXPECT_EQ(merged->level, 5);
    EXPECT_EQ(d["moves"], 6) << "one move spent, one given back by the chain";
}

// Spending the last move starts the battle phase; the next puzzle phase's first quiet board is
// saved, and a new run restores it.
TEST_F(BoardScenario, SpentMovesStartTheBattleAndTheNextBoardIsSavedAndRestored)
{
    std::string save = "--save '" + (dir / "save.db").string() + "'";
    RunResult first =
        Run(Setup(QuietBoard(), 2) + "swipe 0 3 left\nuntil idle 30\nswipe 0 3 left\nuntil battle 30\ndump\n"
                                     "until idle 30\ndump\n",
            save);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.dumps.size(), 2u);
    EXPECT_EQ(first.dumps[0]["phase"], "battle");
    EXPECT_EQ(first.dumps[0]["moves"], 0);
    const json& puzzle = first.dumps[1];
    EXPECT_EQ(puzzle["phase"], "puzzle");
    EXPECT_GE(puzzle["moves"].get<int>(), 6);
    std::string saved = puzzle["store"]["unitState"];
    EXPECT_EQ(std::count(saved.begin(), saved.end(), ';'), 36);

    RunResult second = Run("until idle 30\ndump\n", save);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.dumps.at(0)["board"], puzzle["board"]);
    EXPECT_EQ(second.dumps.at(0)["moves"], puzzle["store"]["moveCount"]);
}

TEST_F(BoardScenario, SettledBoardScreenshotMatchesTheGolden)
{
    fs::path shot = dir / "board.png";
    // The first settle merges a box on this seed: it is opened and taken, and the board settles again.
    RunResult r = Run("autopick on\nuntil idle 30\nscreenshot " + shot.string() + "\n", "--seed 3");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "settled_board");
}
} // namespace
