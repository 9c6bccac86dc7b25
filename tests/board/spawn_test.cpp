// The grid, the settle cycle and the board save, driven by frames on a headless engine.

#include "platform/render.h"
#include "platform/store.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Each test starts from a scene without units and places or settles its own. The default board is
// 6 columns by 6 rows, which is where the 36 in the tests below comes from.
struct Board : ::testing::Test, BattleFixture
{
    void SetUp() override { Build({.deck = kDeck, .emptyBoard = EmptyBoard{}}); }

    // Hides the fixture's function of the same name to report a drained pool. The failure is not
    // fatal and null is still returned, so a caller that uses the result has to allow for it.
    CharacterBase* Place(UnitGroups family, int level, int x, int y)
    {
        CharacterBase* unit = BattleFixture::Place(family, level, x, y);
        if (!unit)
            ADD_FAILURE() << "pool ran out";
        return unit;
    }
    void PlaceQuietBoard(int level = 2)
    {
        if (!BattleFixture::PlaceQuietBoard(kDeck, level))
            ADD_FAILURE() << "pool ran out";
    }
    // A settle cycle, then frames until the board is quiet; the frames it took, or -1.
    int SettleCycle()
    {
        // Callers assert that the result is greater than 0, which rejects both the -1 of a board
        // that never came to rest and a cycle that ended without taking a frame.
        spawn->StartRoutine(spawn->PositionUpCharacterObject());
        return Settle();
    }
    // The list comes back by value, so a test may deactivate units while it loops over it.
    std::vector<CharacterBase*> Shown() const { return pool->UsePoolCharacterList(); }

    // Every tile holds exactly one unit and no unit stands anywhere else.
    void ExpectFullBoard()
    {
        // Whole coordinates, the range check, the refused second insert and the final count prove
        // the claim only together. With 36 units on a 6 x 6 board and two of them on 2,3, the set
        // ends at 35, so both the insert and the size check fail.
        std::set<std::pair<int, int>> tiles;
        for (CharacterBase* unit : Shown())
        {
            Vec3 p = unit->Position();
            // The cast drops the fraction, so a unit still sliding at 2.4 compares against 2 and
            // fails. Units must land exactly on whole coordinates, not just near them.
            EXPECT_EQ(p.x, float(int(p.x)));
            EXPECT_EQ(p.y, float(int(p.y)));
            EXPECT_TRUE(p.x >= 0 && p.x < grid->gridWidth && p.y >= 0 && p.y < grid->gridHeight)
                << p.x << "," << p.y;
            EXPECT_TRUE(tiles.insert({int(p.x), int(p.y)}).second) << "two units on " << p.x << "," << p.y;
        }
        EXPECT_EQ(tiles.size(), size_t(grid->gridWidth * grid->gridHeight));
    }
    void ExpectNoLines()
    {
        // Looks only right and up from each unit, which is enough because a line of three is then
        // found from its left or bottom end. A missing neighbour, as beyond the edge, gives null
        // and counts as no line.
        for (CharacterBase* unit : Shown())
            for (Vec3 step : {Vec3(1, 0), Vec3(0, 1)})
            {
                CharacterBase* b = spawn->CharacterObject(unit->Position() + step);
                CharacterBase* c = spawn->CharacterObject(unit->Position() + step * 2);
                bool line = b && c && b->unitGroup == unit->unitGroup && c->unitGroup == unit->unitGroup &&
                            b->unitPuzzleLevel == unit->unitPuzzleLevel &&
                            c->unitPuzzleLevel == unit->unitPuzzleLevel;
                EXPECT_FALSE(line) << "line from " << unit->Position().x << "," << unit->Position().y;
            }
    }
    std::string Saved() { return SpawnManager::UnitStateText(); }
    void Load(const std::string& state)
    {
        // LoadGameState takes no argument: it reads the state from this preference, so the text
        // has to be stored before the routine starts.
        Prefs().SetString("unitState", state);
        game->StartRoutine(SpawnManager::LoadGameState());
        Frames(30); // the units shown before have shrunk away
    }
};

// A board whose scene each test builds itself.
struct CustomBoard : Board
{
    // Keeps the scene of Board from being built first. A test on this fixture must call Build
    // itself before it touches the spawner, the pool or the grid.
    void SetUp() override {}
};

TEST_F(Board, FreshBoardFillsEveryTileWithDeckUnitsAndNoLines)
{
    ASSERT_GT(SettleCycle(), 0);
    ExpectFullBoard();
    ExpectNoLines();
    for (CharacterBase* unit : Shown())
        EXPECT_TRUE(unit->unitGroup == UnitGroups::None ||
                    std::find(kDeck.begin(), kDeck.end(), unit->unitGroup) != kDeck.end());
    // A finished cycle must also hand back what it held: input is open again, the lock is free and
    // the counter is back at 0, or the next cycle would start from a wrong state.
    EXPECT_FALSE(swipe->isBusy);
    EXPECT_FALSE(SpawnManager::Lock.Held());
    EXPECT_EQ(spawn->count, 0);
}

TEST_F(Board, GridIsACheckerboardAndAddRowKeepsIt)
{
    auto first = [this](int x, int y) { return grid->Tile(x, y)->name == "Grid1"; };
    EXPECT_TRUE(first(0, 0));
    EXPECT_EQ(Prefs().GetInt("GridHeight"), 6);
    PlaceQuietBoard();
    // Keyed by the unit itself, so the check after the settle follows each one rather than
    // whatever happens to stand on a tile.
    std::map<CharacterBase*, Vec3> before;
    for (CharacterBase* unit : Shown())
        before[unit] = unit->Position();

    grid->AddRow();
    EXPECT_EQ(grid->gridHeight, 7);
    EXPECT_EQ(Prefs().GetInt("GridHeight"), 7);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 7; ++y)
        {
            GameObject* tile = grid->Tile(x, y);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->Position(), Vec3(float(x), float(y), 0));
            EXPECT_EQ(tile->Parent(), grid);
            EXPECT_EQ(tile->sprite()->sortingOrder, 0);
            // The new row goes in at the bottom, so the old pattern counts one row higher. Grid1
            // was on 0,0 before; now it is on 0,1, where the sum is 1, and no longer on 0,0.
            EXPECT_EQ(first(x, y), (x + y) % 2 == 1) << x << "," << y;
        }

    // The settle packs every column up by one and fills the new bottom row.
    ASSERT_GT(SettleCycle(), 0);
    ExpectFullBoard();
    for (auto [unit, at] : before)
    {
        EXPECT_EQ(unit->Position(), at + Vec3(0, 1, 0));
    }

    // From 7 rows the first call reaches the limit of 8 and the second must change neither the
    // grid nor the stored height.
    grid->AddRow();
    grid->AddRow();
    EXPECT_EQ(grid->gridHeight, GridManager::MaxRows);
    EXPECT_EQ(Prefs().GetInt("GridHeight"), 8);
}

TEST_F(Board, AColumnWithAGapPacksUpAndRefillsFromBelow)
{
    // Level 2 everywhere, so the level 1 newcomers cannot merge with the board.
    PlaceQuietBoard();
    // Taken before the gap is made, so the index stays the unit's old row however far it moves.
    std::map<int, CharacterBase*> column;
    for (int y = 0; y < 6; ++y)
        column[y] = spawn->CharacterObject(2, y);
    // Rows 0, 1, 2 and 5 remain. Packing upwards leaves 5 in place and moves 2 to 4, 1 to 3 and 0
    // to 2, so rows 0 and 1 are left for newcomers.
    column[3]->SetActive(false);
    column[4]->SetActive(false);

    // Started by hand rather than through SettleCycle, because the test has to stop halfway and
    // look at the newcomers before they arrive.
    spawn->StartRoutine(spawn->PositionUpCharacterObject());
    // The stages of the cycle are given in seconds and turned into frames, with four frames to
    // spare for rounding and for routines that resume a frame later.
    Frames(int((0.52f + 0.25f + 0.14f) / kFrame) + 4);
    int below = 0;
    for (CharacterBase* unit : Shown())
        if (unit->Position().y < 0)
            below += 1;
    EXPECT_EQ(below, 2) << "the two newcomers rise from below the board";

    ASSERT_GT(Settle(), 0);
    ExpectFullBoard();
    EXPECT_EQ(column[5]->Position(), Vec3(2, 5, 0));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(column[y]->Position(), Vec3(2, float(y + 2), 0));
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(spawn->CharacterObject(2, y)->unitPuzzleLevel, 1);
    // The moved list: the whole board column by column from the top, then the movers, then the
    // newcomers.
    ASSERT_GE(spawn->movedObjects.size(), 34u);
    // Column 0 had no gap, so its units still stand where they were recorded and can be looked up
    // by tile: index 0 is its top row 5 and index 5 its bottom row 0.
    EXPECT_EQ(spawn->movedObjects[0], spawn->CharacterObject(0, 5));
    EXPECT_EQ(spawn->movedObjects[5], spawn->CharacterObject(0, 0));
    EXPECT_EQ(spawn->movedObjects.back()->unitPuzzleLevel, 1);
}

TEST_F(Board, SaveWritesEveryShownUnitInPoolOrder)
{
    Place(UnitGroups::None, 1, 3, 0);
    Place(UnitGroups::Orc, 2, 0, 5);
    // A record is family, level and position, closed by a semicolon. The Orc was placed second but
    // is written first, so the order is that of the pool and not of placing.
    EXPECT_EQ(Saved(), "Orc|2|0,5,0;None|1|3,0,0;");
    for (CharacterBase* unit : Shown())
        unit->SetActive(false);
    EXPECT_EQ(Saved(), "");
}

TEST_F(Board, LoadRestoresTheSavedBoard)
{
    ASSERT_GT(SettleCycle(), 0);
    const std::string saved = Saved();
    // The lower-case name must be read as Orc, and the single record must replace the whole
    // settled board instead of adding to it.
    Load("orc|3|2,4,0;");
    ASSERT_EQ(Shown().size(), 1u);
    CharacterBase* orc = Shown().front();
    EXPECT_EQ(orc->unitGroup, UnitGroups::Orc);
    EXPECT_EQ(orc->unitPuzzleLevel, 3);
    EXPECT_EQ(orc->Position(), Vec3(2, 4, 0));
    EXPECT_EQ(orc->localScale, Vec3(1, 1, 1));

    Load(saved);
    // Comparing the text checks family, level, tile and record order in one go.
    EXPECT_EQ(Saved(), saved);
    ExpectFullBoard();
}

TEST_F(Board, LoadOfAnEmptyStringLeavesTheSettleToFillTheBoard)
{
    PlaceQuietBoard();
    Load("");
    EXPECT_TRUE(Shown().empty());
    ASSERT_GT(SettleCycle(), 0);
    ExpectFullBoard();
}

TEST_F(Board, LoadSkipsRecordsTheBoardCannotTake)
{
    struct Case
    {
        const char* bad;
        const char* why;
    };
    const Case cases[] = {
        {"Orc|6|0,0,0;", "level above the grade's highest"},
        {"Orc|0|0,0,0;", "level below 1"},
        {"Dragon|1|0,0,0;", "no such family"},
        {"Orc|1|6,0,0;", "column outside the grid"},
        {"Orc|1|0,6,0;", "row outside the grid"},
        {"Orc|1|-1,0,0;", "negative column"},
        {"Orc|1|0,0,2;", "off the board's plane"},
        {"Orc|x|0,0,0;", "level not a number"},
        {"Orc|1|a,0,0;", "coordinate not a number"},
        {"Orc|1|0.5,0,0;", "coordinate not whole"},
        {"Orc|1;", "too few fields"},
        {"Orc|1|0,0;", "too few coordinates"},
        {"Ogre|2|5,5,0;", "a second record on one tile"},
    };
    for (const Case& c : cases)
    {
        // The bad record sits between two good ones, so the loader must keep what came before it
        // and still read on after it. The last case depends on the Fishman already holding 5,5:
        // the first record on a tile wins.
        Load(std::string("Fishman|2|5,5,0;") + c.bad + "None|2|1,1,0;");
        EXPECT_EQ(Saved(), "Fishman|2|5,5,0;None|2|1,1,0;") << c.why;
    }
}

TEST_F(CustomBoard, LoadSkipsRecordsBeyondThePoolAndTheSettleFillsTheirTiles)
{
    // 48 Orc records on a 6 x 8 board, levels laid out so that no three like units line up; the
    // pool has only 40 Orcs.
    Build({.deck = kDeck, .emptyBoard = EmptyBoard{.height = 8}});
    // The level rises by 1 along a row and by 2 up a column, wrapping after 4, so neighbours
    // always differ: 0,0 gets 1, 1,0 gets 2 and 0,1 gets 3.
    std::string state;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            state += "Orc|" + std::to_string(1 + (x + 2 * y) % 4) + "|" + std::to_string(x) + "," +
                     std::to_string(y) + ",0;";
    Load(state);
    // Of the 48 records 8 find no Orc left, and those 8 tiles stay empty until the settle below
    // fills them.
    EXPECT_EQ(Shown().size(), 40u);
    ASSERT_GT(SettleCycle(), 0);
    EXPECT_EQ(Shown().size(), 48u);
    ExpectFullBoard();
}

TEST_F(Board, TheFirstQuietBoardAfterAWaveIsSavedWithTheMovesWithoutPermanentOnes)
{
    EnforceManager::Instance().permanentIncreaseMovementCount = 2;
    // The total is the 6 given here plus the 2 permanent moves. The save must hold 6 again, since
    // saving 8 would add the permanent moves a second time on the next start.
    counter->Initialize(6);
    ASSERT_EQ(counter->TotalMoveCount, 8);
    PlaceQuietBoard();
    // This flag asks the next quiet board for a save, and the settle must clear it.
    game->isInitWave = true;
    ASSERT_GT(SettleCycle(), 0);
    EXPECT_FALSE(game->isInitWave);
    EXPECT_EQ(Prefs().GetInt("moveCount", -1), 6);
    const std::string saved = Prefs().GetString("unitState");
    // Each record ends in one semicolon, so 36 of them mean a full 6 x 6 board was saved.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), ';'), 36);
}

TEST_F(Board, NewUnitsOfTheLevelUpPatternFamiliesStartAtLevelTwo)
{
    struct Case
    {
        std::vector<int> index;
    };
    // The repeated entry must not raise the level twice: the Orc stays at 2, not 3. With an empty
    // list no family is raised.
    for (const Case& c : {Case{{1}}, Case{{1, 1}}, Case{{}}})
    {
        EnforceManager::Instance().index = c.index;
        // The family is drawn at random, so one draw could easily miss the Orc. Column 20 is far
        // off the board, away from the tiles.
        for (int i = 0; i < 30; ++i)
        {
            CharacterBase* unit = spawn->SpawnMainGameCharacter({20, float(i), 0});
            ASSERT_NE(unit, nullptr);
            const bool boosted = !c.index.empty() && unit->unitGroup == UnitGroups::Orc;
            EXPECT_EQ(unit->unitPuzzleLevel, boosted ? 2 : 1);
            // Hidden and reset after each draw, so that the loop does not drain the pool and no
            // raised level carries over to the next draw.
            unit->SetActive(false);
            unit->CharacterReset();
        }
    }
}

TEST_F(Board, TutorialUnitsFollowTheFamilyOrder)
{
    spawn->isTutorial = true;
    for (size_t i = 0; i < SpawnManager::UnitGroupOrder.size(); ++i)
    {
        CharacterBase* unit = spawn->SpawnNewCharacter({20, float(i), 0});
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->unitGroup, SpawnManager::UnitGroupOrder[i]) << i;
    }
}

// Faults that left the board short or overfull for good.
TEST_F(Board, TwoSettleCyclesSideBySideNeverFillATileTwice)
{
    spawn->AddToQueue(spawn->PositionUpCharacterObject());
    spawn->AddToQueue(spawn->PositionUpCharacterObject());
    spawn->StartRoutine(spawn->PositionUpCharacterObject());
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Shown().size(), 36u);
    ExpectFullBoard();

    // And on a board with holes, the second started while the first packs, refills or rises.
    for (int apart = 5; apart <= 60; apart += 5)
    {
        SCOPED_TRACE(apart);
        // Opens nine holes on the 6 x 6 board: rows 3 to 5 of columns 0, 2 and 4.
        for (CharacterBase* unit : Shown())
            if (int(unit->Position().x) % 2 == 0 && unit->Position().y > 2)
                unit->SetActive(false);
        spawn->StartRoutine(spawn->PositionUpCharacterObject());
        Frames(apart);
        spawn->StartRoutine(spawn->PositionUpCharacterObject());
        size_t mostShown = 0; // a tile filled twice shows one unit too many for a while
        ASSERT_GT(Settle([&] { mostShown = std::max(mostShown, Shown().size()); }), 0);
        ExpectFullBoard();
        EXPECT_LE(mostShown, 36u) << "a tile was filled twice";
    }
}

TEST_F(Board, AUnitBlockingTheRefillDoesNotLeaveAHole)
{
    PlaceQuietBoard();
    spawn->CharacterObject(0, 0)->SetActive(false);
    // Where the only newcomer of column 0 would start: the refill is skipped.
    Place(UnitGroups::Orc, 3, 0, -3);
    ASSERT_GT(SettleCycle(), 0);
    // The blocking unit is among those shown, so the range check also fails if it is still
    // standing below the board.
    ExpectFullBoard();
}

TEST_F(CustomBoard, ASmallPoolStillRefillsEveryTile)
{
    // Four idle copies after a full board: the random draw is often empty.
    Build({.deck = kDeck, .poolSize = 8, .emptyBoard = EmptyBoard{}});
    for (int round = 0; round < 4; ++round)
    {
        ASSERT_GT(SettleCycle(), 0) << round;
        ExpectFullBoard();
        std::vector<CharacterBase*> shown = Shown();
        // Takes out units 0, 7 and 14 of the pool's order, so the holes fall on different families
        // and the next round has to refill them from a nearly empty pool.
        for (size_t i = 0; i < 3; ++i)
            shown[i * 7]->SetActive(false);
    }
}

TEST_F(CustomBoard, AnExhaustedPoolEndsTheSettleShortInsteadOfHanging)
{
    Build({.deck = kDeck, .poolSize = 7, .emptyBoard = EmptyBoard{}}); // 35 copies for 36 tiles
    // A positive result shows that the cycle gave up on the last tile. If it waited for a copy
    // that never comes, Settle would return -1.
    ASSERT_GT(SettleCycle(), 0);
    EXPECT_EQ(Shown().size(), 35u);
    EXPECT_FALSE(swipe->isBusy);
}
} // namespace
