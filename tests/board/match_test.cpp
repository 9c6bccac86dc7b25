// Lines and crosses of like units and what they merge into, on boards placed unit by unit.

#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// A tile and the level of the unit on it. The family is left out, so a test that mixes families
// tells them apart by tile.
struct Cell
{
    int x, y, level;
    // Gives the ordering that std::set needs, and the equality that EXPECT_EQ uses along with it.
    auto operator<=>(const Cell&) const = default;
};
using Cells = std::set<Cell>;

// Starts each test on an empty board, so the only units in play are those it places. IsMatched is
// then called directly on the unit that counts as swapped, without a swipe.
struct Merge : ::testing::Test, BattleFixture
{
    Merge() { Build({.deck = kDeck, .emptyBoard = EmptyBoard{}}); }

    CharacterBase* Place(UnitGroups family, int level, int x, int y)
    {
        // The qualified name reaches the fixture's own Place; without it this method would call
        // itself for ever.
        CharacterBase* unit = BattleFixture::Place(family, level, x, y);
        // The failure is recorded but does not stop the test, and the caller still gets nullptr.
        if (!unit)
            ADD_FAILURE() << "pool ran out";
        return unit;
    }
    void PlaceAll(UnitGroups family, int level, const std::vector<std::pair<int, int>>& tiles)
    {
        for (auto [x, y] : tiles)
            Place(family, level, x, y);
    }
    // The shown units once the removed ones have shrunk away (and before any delayed re-test).
    Cells Board()
    {
        // Half a second at 60 frames a second, so each call to Board() also moves the scene on.
        // Tests that depend on timing have to count these frames.
        Frames(30);
        Cells cells;
        for (CharacterBase* unit : pool->UsePoolCharacterList())
            cells.insert({int(unit->Position().x), int(unit->Position().y), unit->unitPuzzleLevel});
        return cells;
    }
    int ShownEffects() const
    {
        return int(std::count_if(match->mergeEffectList.begin(), match->mergeEffectList.end(),
                                 [](MergeEffect* e) { return e->ActiveSelf(); }));
    }
};

using Tiles = std::vector<std::pair<int, int>>;

// One board and the swap on it. The cells in after are the whole board expected once the merge is
// over, side units included.
struct ShapeCase
{
    const char* name;
    Tiles tiles; // like Orcs at level 1
    int swapX, swapY;
    bool merges;
    Cells after;
};

TEST_F(Merge, ShapeTable)
{
    // A line of three leaves one unit, a level higher, on the swapped tile. A four leaves its
    // middle two and a five its middle three, wherever the swap was. Where two lines cross, the
    // crossing tile survives with some of its neighbours, and when one of the lines is a five it
    // gains two levels. Six in a row and two crossing fours merge nothing. Like units that touch
    // the line without making a line of three themselves stay as they are.
    const ShapeCase cases[] = {
        {"three across, swap in the middle", {{1, 2}, {2, 2}, {3, 2}}, 2, 2, true, {{2, 2, 2}}},
        {"three across, swap at an end", {{1, 2}, {2, 2}, {3, 2}}, 1, 2, true, {{1, 2, 2}}},
        {"three down", {{2, 1}, {2, 2}, {2, 3}}, 2, 3, true, {{2, 3, 2}}},
        {"three across with a side unit (3, 2)",
         {{1, 2}, {2, 2}, {3, 2}, {2, 3}},
         2,
         2,
         true,
         {{2, 2, 2}, {2, 3, 1}}},
        {"three down with a side unit (2, 3)",
         {{2, 1}, {2, 2}, {2, 3}, {3, 2}},
         2,
         2,
         true,
         {{2, 2, 2}, {3, 2, 1}}},
        {"an L of two and two", {{2, 2}, {3, 2}, {2, 3}}, 2, 2, false, {{2, 2, 1}, {3, 2, 1}, {2, 3, 1}}},
        {"four across, swap at the left end",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}},
         0,
         2,
         true,
         {{1, 2, 2}, {2, 2, 2}}},
        {"four across, swap at the right end",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}},
         3,
         2,
         true,
         {{1, 2, 2}, {2, 2, 2}}},
        {"four down", {{2, 0}, {2, 1}, {2, 2}, {2, 3}}, 2, 1, true, {{2, 1, 2}, {2, 2, 2}}},
        {"four across with a side unit (4, 2)",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {1, 3}},
         1,
         2,
         true,
         {{1, 2, 2}, {2, 2, 2}, {1, 3, 1}}},
        {"five across, swap in the centre",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         2,
         2,
         true,
         {{1, 2, 2}, {2, 2, 2}, {3, 2, 2}}},
        {"five across, swap at an end",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
         4,
         2,
         true,
         {{1, 2, 2}, {2, 2, 2}, {3, 2, 2}}},
        {"five down with a side unit (2, 5)",
         {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 0}},
         2,
         0,
         true,
         {{2, 1, 2}, {2, 2, 2}, {2, 3, 2}, {3, 0, 1}}},
        {"a plus (3, 3)", {{1, 2}, {2, 2}, {3, 2}, {2, 1}, {2, 3}}, 2, 2, true, {{2, 2, 2}, {2, 3, 2}}},
        {"a T with the crossing at the column's top",
         {{1, 2}, {2, 2}, {3, 2}, {2, 1}, {2, 0}},
         2,
         2,
         true,
         {{2, 2, 2}, {2, 1, 2}}},
        {"four across crossing three down (4, 3)",
         {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 1}, {2, 3}},
         2,
         2,
         true,
         {{2, 2, 2}, {3, 2, 2}}},
        {"three across crossing four down (3, 4)",
         {{1, 2}, {2, 2}, {3, 2}, {2, 1}, {2, 3}, {2, 4}},
         2,
         2,
         true,
         {{2, 2, 2}, {2, 3, 2}}},
        {"five across crossing three down (5, 3)",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 1}, {2, 3}},
         2,
         2,
         true,
         {{1, 2, 2}, {2, 2, 3}, {3, 2, 2}}},
        {"three across crossing five down (3, 5)",
         {{1, 2}, {2, 2}, {3, 2}, {2, 0}, {2, 1}, {2, 3}, {2, 4}},
         2,
         2,
         true,
         {{2, 1, 2}, {2, 2, 3}, {2, 3, 2}}},
        {"six across",
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}},
         2,
         2,
         false,
         {{0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}, {4, 2, 1}, {5, 2, 1}}},
        {"two crossing lines of four (4, 4)",
         {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 1}, {2, 3}, {2, 4}},
         2,
         2,
         false,
         {{1, 2, 1}, {2, 2, 1}, {3, 2, 1}, {4, 2, 1}, {2, 1, 1}, {2, 3, 1}, {2, 4, 1}}},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaceAll(UnitGroups::Orc, 1, c.tiles);
        // Another family and another level beside the line never join it.
        Place(UnitGroups::Ogre, 1, 5, 5);
        Place(UnitGroups::Orc, 2, 0, 5);
        Cells expected = c.after;
        // The two bystanders must come through each case unchanged.
        expected.insert({{5, 5, 1}, {0, 5, 2}});
        EXPECT_EQ(match->IsMatched(spawn->CharacterObject(c.swapX, c.swapY)), c.merges);
        // Expected for the shapes that do not merge as well.
        EXPECT_TRUE(swipe->isBusy);
        EXPECT_EQ(Board(), expected);
        // Clear the board, and the delayed re-test of a five with it.
        for (CharacterBase* unit : pool->UsePoolCharacterList())
            unit->SetActive(false);
        engine.routines().StopEverything();
    }
}

TEST_F(Merge, AUnitAtItsGradesHighestLevelNeverMerges)
{
    // Level 5 is the highest for an Orc, so even a line of five is refused and all five units
    // stay.
    PlaceAll(UnitGroups::Orc, 5, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    EXPECT_FALSE(match->IsMatched(spawn->CharacterObject(2, 2)));
    EXPECT_EQ(Board().size(), 5u);
}

TEST_F(Merge, MergesAddingSeveralLevelsStopAtTheGradesHighest)
{
    // With the upgrade the centre of a five gains two levels: 4 + 2 would be 6, and it stops at 5
    // like its neighbours.
    EnforceManager::Instance().match5Upgrade = true;
    PlaceAll(UnitGroups::Orc, 4, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    EXPECT_TRUE(match->IsMatched(spawn->CharacterObject(2, 2)));
    EXPECT_EQ(Board(), (Cells{{1, 2, 5}, {2, 2, 5}, {3, 2, 5}}));

    // A treasure five adds three levels, so 3 + 3 is cut to 5 too. Row 0 keeps it clear of the
    // Orcs still standing in row 2.
    PlaceAll(UnitGroups::None, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    EXPECT_TRUE(match->IsMatched(spawn->CharacterObject(2, 0)));
    // Read without running a frame: the level is already set when IsMatched returns.
    EXPECT_EQ(spawn->CharacterObject(2, 0)->unitPuzzleLevel, 5);
}

TEST_F(Merge, FiveWithTheUpgradeGivesTheCentreTwoLevelsAndCountsGold)
{
    EnforceState& enforceManager = EnforceManager::Instance();
    enforceManager.match5Upgrade = true;
    enforceManager.addGold = true;
    PlaceAll(UnitGroups::Orc, 1, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    // The swap is at the left end, yet the extra level goes to the centre at (2,2).
    EXPECT_TRUE(match->IsMatched(spawn->CharacterObject(0, 2)));
    EXPECT_EQ(Board(), (Cells{{1, 2, 2}, {2, 2, 3}, {3, 2, 2}}));
    EXPECT_EQ(enforceManager.addGoldCount, 1);
}

TEST_F(Merge, TheCentreOfAFiveIsTestedAgainASecondLaterAndTheBoardSettles)
{
    PlaceAll(UnitGroups::Orc, 1, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    // Once the centre reaches level 2, these two make a column of three with it.
    PlaceAll(UnitGroups::Orc, 2, {{2, 3}, {2, 4}});
    EXPECT_TRUE(match->IsMatched(spawn->CharacterObject(2, 2)));
    // No chain inside the five: the centre's new line of three waits for the re-test.
    EXPECT_EQ(Board(), (Cells{{1, 2, 2}, {2, 2, 2}, {3, 2, 2}, {2, 3, 2}, {2, 4, 2}}));
    // 1.42 s after the merge, before the settle's packing starts: the centre now crosses its
    // level 2 neighbours and the two level 2 units above it.
    Frames(25);
    // Row 2 and column 2 now cross as three and three, so the plus rule applies: the crossing and
    // the tile above it stay, at level 3. The two calls to Board() and the 25 frames between them
    // make 85 frames, or 1.42 s.
    EXPECT_EQ(Board(), (Cells{{2, 2, 3}, {2, 3, 3}}));
    int quiet = 0;
    // The board counts as settled after 120 frames in a row without isBusy, so a short pause
    // between two steps does not end the wait. The cap of 6000 frames keeps a board that never
    // settles from hanging the test.
    for (int i = 0; i < 6000 && quiet < 120; ++i)
    {
        Frames(1);
        quiet = swipe->isBusy ? 0 : quiet + 1;
    }
    // The refill has taken every tile of the 6 by 6 board.
    EXPECT_EQ(pool->UsePoolCharacterList().size(), 36u);
}

// Like ShapeCase, without the merges flag because each of these lines merges.
struct TreasureCase
{
    const char* name;
    Tiles tiles;
    int swapX, swapY;
    Cells after;
};

// Treasure is the family None. Its lines leave a single piece on the swapped tile, even when that
// is an end, and the length sets the gain: three adds one level, four adds two and five adds
// three, so a five at level 1 becomes 4.
TEST_F(Merge, TreasureLinesKeepTheSwappedPieceAndQueueOneBox)
{
    const TreasureCase cases[] = {
        {"three", {{1, 2}, {2, 2}, {3, 2}}, 1, 2, {{1, 2, 2}}},
        {"four, swap at an end", {{0, 2}, {1, 2}, {2, 2}, {3, 2}}, 0, 2, {{0, 2, 3}}},
        {"four, swap inside", {{0, 2}, {1, 2}, {2, 2}, {3, 2}}, 2, 2, {{2, 2, 3}}},
        {"five, swap in the centre", {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}, 2, 2, {{2, 2, 4}}},
        {"five, swap at an end", {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}, 4, 2, {{4, 2, 4}}},
        {"five down, swap at an end", {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}, 2, 0, {{2, 0, 4}}},
    };
    for (const TreasureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaceAll(UnitGroups::None, 1, c.tiles);
        CharacterBase* swapped = spawn->CharacterObject(c.swapX, c.swapY);
        EXPECT_TRUE(match->IsMatched(swapped));
        // Fatal, because front() on an empty queue is undefined.
        ASSERT_EQ(rewards->PendingTreasure.size(), 1u);
        EXPECT_EQ(rewards->PendingTreasure.front(), swapped);
        EXPECT_EQ(Board(), c.after);
        EXPECT_TRUE(swapped->ActiveSelf());
        // Emptied so that the next case again finds exactly one entry, its own.
        rewards->PendingTreasure.clear();
        for (CharacterBase* unit : pool->UsePoolCharacterList())
            unit->SetActive(false);
        engine.routines().StopEverything();
    }
}

TEST_F(Merge, ChainedMatchesAddAMoveOutsideTheBattle)
{
    for (bool battle : {false, true})
    {
        SCOPED_TRACE(battle ? "battle" : "puzzle");
        game->IsBattle = battle;
        counter->Initialize(6);
        // Neither this count nor the move total carries over from the puzzle pass to the battle
        // pass.
        spawn->count = 0;
        // A three that lifts its middle to level 2 under two level 2 units: a second match.
        PlaceAll(UnitGroups::Orc, 1, {{0, 0}, {1, 0}, {2, 0}});
        PlaceAll(UnitGroups::Orc, 2, {{1, 1}, {1, 2}});
        EXPECT_TRUE(match->IsMatched(spawn->CharacterObject(1, 0)));
        // The row leaves level 2 at (1,0), and the column it forms there with the two above leaves
        // level 3 on the same tile.
        EXPECT_EQ(Board(), (Cells{{1, 0, 3}}));
        EXPECT_EQ(spawn->count, battle ? 0 : 2);
        // Two matches add one move, since the first of a chain gives none: 6 + 1 = 7. In battle
        // neither number changes.
        EXPECT_EQ(counter->TotalMoveCount, battle ? 6 : 7);
        for (CharacterBase* unit : pool->UsePoolCharacterList())
            unit->SetActive(false);
    }
}

TEST_F(Merge, EffectsShowOnMergedAndRemovedUnitsAndFreeThemselves)
{
    EXPECT_EQ(ShownEffects(), 0);
    // The effects are a fixed set that is reused, so a merge can find none of them free.
    EXPECT_EQ(match->mergeEffectList.size(), 20u);
    PlaceAll(UnitGroups::Orc, 1, {{1, 2}, {2, 2}, {3, 2}});
    match->IsMatched(spawn->CharacterObject(2, 2));
    // One effect for the unit that stays and one for each of the two removed.
    EXPECT_EQ(ShownEffects(), 3);
    // The first effect taken goes to the unit that stays, on the swapped tile.
    EXPECT_EQ(match->mergeEffectList[0]->Position(), Vec3(2, 2, 0));
    Frames(20); // 0.33 s: the two removal looks are over
    // The effect on the merged unit lasts longer than those on the removed ones.
    EXPECT_EQ(ShownEffects(), 1);
    Frames(40); // past 0.9 s
    EXPECT_EQ(ShownEffects(), 0);

    // With every effect in use the merge still happens.
    for (MergeEffect* effect : match->mergeEffectList)
        effect->SetActive(true);
    // Another family on another row, so the Orc left over from the first merge cannot join in.
    PlaceAll(UnitGroups::Ogre, 1, {{1, 4}, {2, 4}, {3, 4}});
    EXPECT_TRUE(match->IsMatched(spawn->CharacterObject(2, 4)));
    EXPECT_EQ(spawn->CharacterObject(2, 4)->unitPuzzleLevel, 2);
}
} // namespace
