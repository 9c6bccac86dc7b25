// The boss clear rule on boards the tests lay out, driven by frames on a headless engine.

#include "platform/log.h"
#include "platform/store.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
using TileXY = std::pair<int, int>;

// Raised above the level-1 quiet board. Ties: the Ogres at (0,4) and (2,3) in the order they were
// placed; at level 3 the Ogre at (4,4) before the Skeletons at (1,1) and (3,2) (the pool holds every
// Ogre before any Skeleton); at level 2 the Ogre at (0,0), the Fishman at (2,2), the Skeleton at (5,5).
const std::map<TileXY, int> kRaised = {{{5, 0}, 5}, {{2, 3}, 4}, {{0, 4}, 4}, {{4, 4}, 3}, {{1, 1}, 3},
                                       {{3, 2}, 3}, {{5, 5}, 2}, {{0, 0}, 2}, {{2, 2}, 2}};
const std::vector<TileXY> kStrongestFirst = {{5, 0}, {0, 4}, {2, 3}, {4, 4}, {1, 1},
                                             {3, 2}, {0, 0}, {2, 2}, {5, 5}};

struct BossClear : ::testing::Test, BattleFixture
{
    std::map<TileXY, CharacterBase*> laid; // the unit laid on each tile
    std::string thinned;                   // the board when the rule saved it
    size_t shownWhenThinned = 0;
    size_t mostShown = 0;

    void SetUp() override
    {
        Build({.deck = kDeck, .emptyBoard = EmptyBoard{.moves = 10}});
        const std::function<void()> save = spawn->onBoardThinned;
        spawn->onBoardThinned = [this, save]
        {
            thinned = SpawnManager::UnitStateText();
            shownWhenThinned = pool->UsePoolCharacterList().size();
            save();
        };
    }

    // The level-1 quiet board with the raised tiles, as a fresh scene has the rule's guards.
    void Lay()
    {
        grid->addRowActivate = false;
        spawn->bossClearRule = false;
        for (CharacterBase* unit : pool->UsePoolCharacterList())
            CharacterPool::ReturnToPool(unit);
        Frames(30);
        ASSERT_TRUE(PlaceQuietBoard(kDeck, 1));
        laid.clear();
        for (int x = 0; x < grid->gridWidth; ++x)
            for (int y = 0; y < grid->gridHeight; ++y)
                laid[{x, y}] = spawn->CharacterObject(x, y);
        for (const auto& [at, level] : kRaised)
            laid[at]->SetLevel(level);
    }

    // The rule to its end, counting the units shown on every frame; a treasure merged by the refill
    // is taken as it opens.
    void RunRule()
    {
        mostShown = 0;
        RoutineHandle rule = spawn->StartRoutine(spawn->BossStageClearRule());
        for (int i = 0; i < 6000 && rule.IsRunning(); ++i)
        {
            Frames(1);
            Press("Offer1");
            mostShown = std::max(mostShown, pool->UsePoolCharacterList().size());
        }
        ASSERT_FALSE(rule.IsRunning());
    }

    std::map<TileXY, std::pair<UnitGroups, int>> BoardNow() const
    {
        std::map<TileXY, std::pair<UnitGroups, int>> board;
        for (CharacterBase* unit : pool->UsePoolCharacterList())
            board[{int(unit->Position().x), int(unit->Position().y)}] = {unit->unitGroup,
                                                                         unit->unitPuzzleLevel};
        return board;
    }

    // One unit on every tile and none anywhere else.
    void ExpectFullBoard() const
    {
        const size_t tiles = size_t(grid->gridWidth * grid->gridHeight);
        EXPECT_EQ(pool->UsePoolCharacterList().size(), tiles);
        EXPECT_EQ(BoardNow().size(), tiles);
        for (CharacterBase* unit : pool->UsePoolCharacterList())
        {
            const Vec3 p = unit->Position();
            EXPECT_TRUE(p.x == float(int(p.x)) && p.y == float(int(p.y)) && p.x >= 0 &&
                        p.x < grid->gridWidth && p.y >= 0 && p.y < grid->gridHeight)
                << p.x << "," << p.y;
        }
    }
};

TEST_F(BossClear, TheStrongestUnitsFillTheTopRowsFromTheLeftAndTheRestIsRefilled)
{
    struct Case
    {
        int count;
        size_t kept;
    } cases[] = {
        {6, 6},   // the top row
        {8, 8},   // and the first two tiles of the row below
        {40, 36}, // more than the board holds: every unit stays, none is sent below the board
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("highLevelCharacterCount " + std::to_string(c.count));
        Lay();
        enforce->highLevelCharacterCount = c.count;
        RunRule();

        for (size_t k = 0; k < std::min(c.kept, kStrongestFirst.size()); ++k)
        {
            const TileXY target{int(k) % 6, 5 - int(k) / 6};
            EXPECT_EQ(spawn->CharacterObject(target.first, target.second), laid[kStrongestFirst[k]])
                << "survivor " << k << " should be the unit from " << kStrongestFirst[k].first << ","
                << kStrongestFirst[k].second;
        }
        EXPECT_EQ(shownWhenThinned, c.kept) << "the others left before the save";
        EXPECT_EQ(std::count(thinned.begin(), thinned.end(), ';'), std::ptrdiff_t(c.kept));
        EXPECT_EQ(Prefs().GetString("unitState", ""), thinned) << "the thinned board is the one saved";
        EXPECT_LE(mostShown, 36u) << "the board was overfilled";
        ExpectFullBoard();
        EXPECT_FALSE(swipe->isBusy);
        EXPECT_TRUE(grid->addRowActivate);
        EXPECT_FALSE(spawn->bossClearRule);
    }
}

TEST_F(BossClear, FewerUnitsThanSurvivorPlacesAllStay)
{
    grid->addRowActivate = false;
    CharacterBase* units[] = {Place(UnitGroups::Orc, 2, 3, 0), Place(UnitGroups::Ogre, 4, 1, 2),
                              Place(UnitGroups::Ogre, 2, 5, 1)};
    RunRule();
    EXPECT_EQ(std::count(thinned.begin(), thinned.end(), ';'), 3);
    EXPECT_EQ(spawn->CharacterObject(0, 5), units[1]);
    EXPECT_EQ(spawn->CharacterObject(1, 5), units[2]) << "the Ogre before the Orc: pool order";
    EXPECT_EQ(spawn->CharacterObject(2, 5), units[0]);
    ExpectFullBoard();
}

// Once per scene: the second call declines (and says so once more), every later one ends at once.
TEST_F(BossClear, ALaterBossWaveInTheSameSceneLeavesTheBoard)
{
    std::vector<std::string> lines;
    Log::Sink previous = Log::SetSink(
        [&lines](Log::Level, std::string_view line)
        {
            if (line.find("Boss Clear") != std::string_view::npos)
                lines.emplace_back(line);
        });
    Lay();
    RunRule();
    ASSERT_GT(Settle([this] { Press("Offer1"); }), 0);
    const auto board = BoardNow();
    const std::string saved = Prefs().GetString("unitState", "");
    RunRule();
    RunRule();
    Log::SetSink(previous);
    EXPECT_EQ(BoardNow(), board);
    EXPECT_EQ(Prefs().GetString("unitState", ""), saved);
    EXPECT_EQ(lines, (std::vector<std::string>{"Call Boss Clear", "Boss Clear Activate", "Call Boss Clear",
                                               "Boss Clear Activate", "Call Boss Clear"}));
    EXPECT_TRUE(spawn->bossClearRule);
}

// The wave reward's choice queues a settle cycle of its own (here after an added row) that starts
// while its panel closes: it packs and fills the board before the rule thins it, and the two never
// fill a tile twice, however far apart they start.
TEST_F(BossClear, ASettleUnderWayEndsBeforeTheBoardIsThinned)
{
    grid->AddRow();
    for (int apart : {1, 12, 20, 28, 40})
    {
        SCOPED_TRACE("apart " + std::to_string(apart));
        Lay();
        for (int x = 0; x < 6; ++x) // the top row taken off: the settle packs every column up
            CharacterPool::ReturnToPool(laid[{x, 6}]);
        spawn->AddToQueue(spawn->PositionUpCharacterObject());
        Frames(apart);
        RunRule();
        EXPECT_EQ(std::count(thinned.begin(), thinned.end(), ';'), 6);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(spawn->CharacterObject(x, 6), laid[kStrongestFirst[size_t(x)]]) << x;
        EXPECT_LE(mostShown, 42u);
        ExpectFullBoard();

        // The wave's own settle after it finds nothing to do (once a treasure the refill merged
        // has been opened and taken).
        ASSERT_GT(Settle([this] { Press("Offer1"); }), 0);
        const auto board = BoardNow();
        spawn->AddToQueue(spawn->PositionUpCharacterObject());
        ASSERT_GT(Settle([this] { Press("Offer1"); }), 0);
        EXPECT_EQ(BoardNow(), board);
    }
}
} // namespace
