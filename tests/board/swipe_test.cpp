/*
 * Plays touches on a settled board and checks what the swipe manager makes of them: a swap, a
 * removal, a highlight or nothing at all. Most tests press, drag and release through the fixture,
 * run frames until the board is quiet, then compare tiles, units and the move counter. The angle
 * rules are static functions and are checked from tables without a scene. Cases in a loop share
 * one board, so each has to undo its swap, refill its tile and wait out any highlight before the
 * next begins.
 */
#include "fight/dps.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kMoves = 6;
using Tile = SwipeManager::Tile;

// A settled 6 x 6 board of four families laid out so that no line of three exists, and no swap the
// tests make forms one.
struct SwipeBoard : ::testing::Test, BattleFixture
{
    std::vector<UnitGroups> families{UnitGroups::Octopus, UnitGroups::Ogre, UnitGroups::Orc,
                                     UnitGroups::Skeleton};

    // The scene is built in the constructor, where the fatal ASSERT macros cannot be used, so a
    // drained pool is reported with EXPECT and the test still runs.
    SwipeBoard()
    {
        // The tests that need the box manager add their own.
        Build({.deck = families, .emptyBoard = EmptyBoard{.moves = kMoves}, .rewards = false});
        EXPECT_TRUE(PlaceQuietBoard(families, 1)) << "pool ran out";
        Frames(2);
    }

    // After a removal: a settle that refills the board leaves nothing to do, the stand-in one
    // leaves the tile empty.
    void Refill(UnitGroups family, int x, int y)
    {
        // Placing without this check could put a second unit on a tile that the settle has already
        // filled.
        if (!At(x, y))
        {
            EXPECT_TRUE(Place(family, 1, x, y)) << "pool ran out";
        }
        Frames(1);
    }

    CharacterBase* At(int x, int y) const { return spawn->CharacterObject(x, y); }

    // Touch, one drag frame, release.
    void Gesture(Tile from, Vec2 drag)
    {
        // Tile and world coordinates are the same here, so a drag of 0.8 means eight tenths of a
        // tile.
        Vec2 at{float(from.x), float(from.y)};
        Press(at);
        Press(at + drag);
        Release();
    }
    // A unit without the line object counts as unlit, so the tests need not care whether it was
    // ever highlighted.
    bool LineShown(CharacterBase* unit) const
    {
        GameObject* line = unit->FindChild("Yellow_Line");
        return line && line->ActiveSelf();
    }
    // Looked up afresh on each call, because the gauge comes and goes with the hold. Null means
    // that none is shown.
    static GameObject* Gauge() { return Objects().Find("PressGauge"); }
};

TEST_F(SwipeBoard, SwipesSwapMoveOffTheBoardOrDoNothing)
{
    enum class Outcome
    {
        Swapped,
        Removed,
        Unchanged
    };
    // Three of the edges throw the unit off the board for one move. The bottom edge is the
    // exception: a swipe down from row 0 does nothing and costs nothing.
    struct Case
    {
        const char* name;
        Tile from;
        Vec2 drag;
        Tile target; // the neighbour for a swap
        Outcome outcome;
        int movesLeft;
    } cases[] = {
        {"swap right", {2, 2}, {0.8f, 0.1f}, {3, 2}, Outcome::Swapped, kMoves - 1},
        {"swap down", {1, 3}, {0.1f, -0.9f}, {1, 2}, Outcome::Swapped, kMoves - 1},
        {"left column left", {0, 3}, {-0.8f, 0}, {}, Outcome::Removed, kMoves - 1},
        {"right column right", {5, 2}, {0.8f, 0}, {}, Outcome::Removed, kMoves - 1},
        {"top row up", {3, 5}, {0, 0.8f}, {}, Outcome::Removed, kMoves - 1},
        {"bottom row down", {2, 0}, {0, -0.8f}, {}, Outcome::Unchanged, kMoves},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts each case from the full count, which also makes up for the extra move spent on
        // swapping back.
        counter->Initialize(kMoves);
        CharacterBase* unit = At(c.from.x, c.from.y);
        // Both units are remembered before the gesture, because afterwards the same tiles give the
        // other unit.
        CharacterBase* neighbour = c.outcome == Outcome::Swapped ? At(c.target.x, c.target.y) : nullptr;
        ASSERT_TRUE(unit);
        Gesture(c.from, c.drag);
        ASSERT_GT(Settle(), 0);
        EXPECT_EQ(counter->TotalMoveCount, c.movesLeft);
        EXPECT_FALSE(unit->IsClicked);
        switch (c.outcome)
        {
        case Outcome::Swapped:
            EXPECT_EQ(At(c.target.x, c.target.y), unit);
            EXPECT_EQ(At(c.from.x, c.from.y), neighbour);
            Gesture(c.target, c.drag * -1); // put them back for the next case
            ASSERT_GT(Settle(), 0);
            break;
        case Outcome::Removed:
            // The removed unit goes back to the pool rather than being destroyed, so the pointer
            // can still be read. Its colour must be opaque again, or the next user of this copy
            // would get a faded unit.
            EXPECT_FALSE(unit->ActiveSelf());
            if (unit->sprite())
            {
                EXPECT_FLOAT_EQ(unit->sprite()->color.a, 1.0f) << "back in the pool see-through";
            }
            Refill(unit->unitGroup, c.from.x, c.from.y);
            break;
        case Outcome::Unchanged:
            EXPECT_EQ(At(c.from.x, c.from.y), unit);
            EXPECT_FLOAT_EQ(unit->localScale.x, 1.0f);
            break;
        }
    }
}

TEST_F(SwipeBoard, AShortDragIsATapThatHighlightsLikeUnitsForTwoSeconds)
{
    struct Case
    {
        // A swipe needs both the minimum length and more than half a tile along one axis. The drag
        // of 0.45 on both axes is about 0.64 long but fails the second rule, and -0.5 fails it
        // too, because exactly half is not enough.
        Vec2 drag;
        float minSwipeLength;
    } cases[] = {
        {{0, 0}, 0.4f},         {{0.3f, 0}, 0.4f},
        {{0.45f, 0.45f}, 0.4f},                    // long enough, but no axis beyond half a tile
        {{-0.5f, 0.2f}, 0.4f},  {{0.7f, 0}, 0.8f}, // beyond half a tile, but shorter than the scene's minimum
    };
    CharacterBase* tapped = At(2, 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.drag.x) + ", " + std::to_string(c.drag.y));
        swipe->minSwipeLength = c.minSwipeLength;
        Gesture({2, 2}, c.drag);
        EXPECT_EQ(At(2, 2), tapped);
        EXPECT_EQ(counter->TotalMoveCount, kMoves);
        // The tapped unit matches itself, so it lights up with its partners. Both family and level
        // have to agree.
        for (CharacterBase* unit : pool->UsePoolCharacterList())
            EXPECT_EQ(LineShown(unit), unit->unitGroup == tapped->unitGroup &&
                                           unit->unitPuzzleLevel == tapped->unitPuzzleLevel);
        // Just past the two seconds, so the lines are gone here and cannot show up in the next
        // case.
        Seconds(2.1f);
        for (CharacterBase* unit : pool->UsePoolCharacterList())
            EXPECT_FALSE(LineShown(unit));
    }

    // A second tap restarts the two seconds.
    Gesture({2, 2}, {});
    Seconds(1.5f);
    Gesture({2, 2}, {});
    // This is 2.5 seconds after the first tap but only 1.0 after the second, so the lines must
    // still be lit. The further 1.1 seconds bring the second tap to 2.1 and put them out.
    Seconds(1.0f);
    EXPECT_TRUE(LineShown(tapped));
    Seconds(1.1f);
    EXPECT_FALSE(LineShown(tapped));
}

TEST(SwipeTargetTest, FourSectorsOrEightWithTheDiagonalPower)
{
    struct Case
    {
        // Degrees counted anticlockwise from the right, so 90 is up and 270 is down.
        float angle;
        // Four sectors are 90 degrees wide and eight are 45, each centred on its direction with
        // the lower bound included: 44.9 is right and 45 is up with four, 22.4 is right and 22.5
        // is up-right with eight. The sector to the right wraps past 360, so 337.5 belongs to it
        // in both.
        Tile four, eight;
    } cases[] = {
        {0, {3, 2}, {3, 2}},      {22.4f, {3, 2}, {3, 2}},  {22.5f, {3, 2}, {3, 3}},
        {30, {3, 2}, {3, 3}},     {44.9f, {3, 2}, {3, 3}},  {45, {2, 3}, {3, 3}},
        {67.5f, {2, 3}, {2, 3}},  {112.5f, {2, 3}, {1, 3}}, {134.9f, {2, 3}, {1, 3}},
        {135, {1, 2}, {1, 3}},    {157.5f, {1, 2}, {1, 2}}, {202.5f, {1, 2}, {1, 1}},
        {225, {2, 1}, {1, 1}},    {247.5f, {2, 1}, {2, 1}}, {292.5f, {2, 1}, {3, 1}},
        {314.9f, {2, 1}, {3, 1}}, {315, {3, 2}, {3, 1}},    {337.4f, {3, 2}, {3, 1}},
        {337.5f, {3, 2}, {3, 2}}, {359.9f, {3, 2}, {3, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(SwipeManager::TargetTile({2, 2}, c.angle, false), c.four);
        EXPECT_EQ(SwipeManager::TargetTile({2, 2}, c.angle, true), c.eight);
    }
}

TEST_F(SwipeBoard, ASwipeAtThirtyDegreesGoesUpRightOnlyWithTheDiagonalPower)
{
    struct Case
    {
        bool diagonal;
        Tile target;
    } cases[] = {{false, {3, 2}}, {true, {3, 3}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.diagonal);
        enforce->diagonalMovement = c.diagonal;
        CharacterBase* unit = At(2, 2);
        CharacterBase* other = At(c.target.x, c.target.y);
        // 0.5236 radians are 30 degrees, which makes the drag about 0.78 across and 0.45 up. Only
        // the horizontal part passes half a tile, yet the diagonal power must still go up-right,
        // because the angle and not the longer axis picks the target.
        Vec2 thirty{std::cos(0.5236f) * 0.9f, std::sin(0.5236f) * 0.9f};
        Gesture({2, 2}, thirty);
        ASSERT_GT(Settle(), 0);
        EXPECT_EQ(At(c.target.x, c.target.y), unit);
        EXPECT_EQ(At(2, 2), other);
        // The reversed drag points to 210 degrees, which is left with four sectors and down-left
        // with eight, so it undoes the swap in either case.
        Gesture(c.target, thirty * -1);
        ASSERT_GT(Settle(), 0);
    }
}

TEST_F(SwipeBoard, HoldingThreeSecondsRemovesTheUnitAndReleasingEarlierKeepsIt)
{
    // The case that keeps the unit has to come first. The move counter is not reset in between,
    // and the removal leaves it one lower.
    struct Case
    {
        float holdSeconds;
        bool removed;
    } cases[] = {{2.9f, false}, {3.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.holdSeconds);
        CharacterBase* unit = At(4, 1);
        // A short touch just before must not shorten the hold that follows.
        Press({4, 1});
        Seconds(0.4f);
        Release();
        Seconds(0.1f);
        Press({4, 1});
        Seconds(0.9f);
        EXPECT_FALSE(Gauge()) << "the gauge waits a second";
        // The hold is now 2.0 seconds old. The gauge appears after the first second and is full at
        // the third, so its bar stands at one half; it floats half a tile above the unit in row 1.
        Seconds(1.1f);
        ASSERT_TRUE(Gauge());
        EXPECT_NEAR(Gauge()->Position().y, 1.5f, 1e-4f);
        EXPECT_NEAR(Gauge()->Children().front()->localScale.x, 0.5f, 0.02f);

        // Step frame by frame to see the board marked busy in the very frame of the removal.
        bool busyAtRemoval = false;
        // Plays the rest of the hold: 54 frames for 2.9 seconds and 60 for 3.0. Rounding is needed
        // because 2.9f - 2.0f is not exactly 0.9 and truncation could lose a frame.
        for (int frame = 0; frame < std::lround((c.holdSeconds - 2.0f) * 60); ++frame)
        {
            Frames(1);
            if (!unit->IsClicked && !busyAtRemoval)
                busyAtRemoval = swipe->isBusy;
        }
        if (c.removed)
        {
            EXPECT_TRUE(busyAtRemoval);
            EXPECT_FALSE(Gauge());
        }
        Release();
        EXPECT_FALSE(Gauge());
        ASSERT_GT(Settle(), 0);
        EXPECT_EQ(unit->ActiveSelf(), !c.removed);
        EXPECT_EQ(counter->TotalMoveCount, c.removed ? kMoves - 1 : kMoves);
        if (c.removed)
        {
            // The release after the removal is no tap: no partner lights up.
            for (CharacterBase* other : pool->UsePoolCharacterList())
                EXPECT_FALSE(LineShown(other));
            Refill(unit->unitGroup, 4, 1);
        }
        // Outlasts the two seconds of a highlight, so nothing lit by a release here reaches the
        // next case.
        Seconds(2.1f);
    }
}

TEST_F(SwipeBoard, InputIsRefusedWhileTheBoardCannotTakeIt)
{
    auto* reward = Instantiate<CommonRewardManager>();
    // The swipe manager learns about the box only through this callback. The fixture was built
    // without rewards, so the test connects its own reward manager.
    swipe->isBoxOpen = [reward] { return reward->isOpenBox; };
    auto* panel = Instantiate<GameObject>("Panel");
    auto* cover = Instantiate<GameObject>("Cover");
    cover->SetPosition({2, 2, 0});
    // A box on its own layer over tile 2,2, so that a touch there meets the cover as well as the
    // unit.
    Physics2D().AddBox(*cover);
    cover->layer = Physics::NameToLayer("Cover");
    // A modal panel in a corner, far from the unit: every touch beneath it is refused.
    auto* modal = Instantiate<Panel>("Modal");
    modal->modal = true;
    modal->size = {80, 80};
    modal->localPosition = {-220, 420, 0};
    struct Case
    {
        const char* name;
        // Switches one obstacle on or off. Turning it off must restore the normal state
        // completely, because the next case reuses the board.
        std::function<void(bool)> refuse;
    } cases[] = {
        {"modal panel elsewhere", [&](bool on) { modal->SetActive(on); }},
        {"busy", [&](bool on) { swipe->isBusy = on; }},
        {"box open", [&](bool on) { reward->isOpenBox = on; }},
        {"no moves", [&](bool on) { counter->Initialize(on ? 0 : kMoves); }},
        {"level-up panel", [&](bool on) { swipe->levelUpPanel = on ? panel : nullptr; }},
        {"reward panel", [&](bool on) { swipe->commonPanel = on ? panel : nullptr; }},
        {"pause panel", [&](bool on) { swipe->pausePanel = on ? panel : nullptr; }},
        {"covered unit", [&](bool on) { cover->SetActive(on); }},
    };
    // Clears every obstacle first. One left on would refuse the touch by itself and let the other
    // cases pass without testing anything.
    for (const Case& c : cases)
        c.refuse(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterBase* unit = At(2, 2);
        CharacterBase* neighbour = At(3, 2);
        c.refuse(true);
        // Read after the obstacle is switched on, because the case without moves sets the counter
        // to 0 itself.
        int moves = counter->TotalMoveCount;
        Press({2, 2});
        EXPECT_FALSE(unit->IsClicked);
        // Without the obstacle this drag would swap with the right neighbour, and holding still
        // for three seconds would remove the unit, so one touch covers both.
        Press({2.8f, 2});
        Seconds(3.2f); // long enough for a hold as well
        Release();
        EXPECT_EQ(At(2, 2), unit);
        EXPECT_EQ(At(3, 2), neighbour);
        EXPECT_EQ(counter->TotalMoveCount, moves);
        EXPECT_FALSE(LineShown(unit));
        c.refuse(false);
    }
}

// The open damage panel covers tiles: a swipe that starts on it is the panel's, which stays open.
TEST_F(SwipeBoard, ASwipeStartingOnTheDamagePanelMovesNothing)
{
    auto* console = dynamic_cast<DpsConsole*>(Objects().Find("DpsConsole"));
    ASSERT_TRUE(console);
    console->OpenDps();
    Frames(20);
    std::vector<Tile> covered;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            if (console->dpsPanel->Contains(MainCamera().WorldToView({float(x), float(y)})))
                covered.push_back({x, y});
    // With an empty list the loop below would check nothing and the test would pass for no reason.
    ASSERT_FALSE(covered.empty()) << "the panel covers no tile";
    for (Tile from : covered)
    {
        SCOPED_TRACE(std::to_string(from.x) + "," + std::to_string(from.y));
        CharacterBase* unit = At(from.x, from.y);
        // For column 5 this looks beyond the grid. The comparison still holds, since the lookup
        // only has to give the same result before and after.
        CharacterBase* neighbour = At(from.x + 1, from.y);
        Gesture(from, {0.8f, 0});
        Frames(30);
        EXPECT_EQ(At(from.x, from.y), unit);
        EXPECT_EQ(At(from.x + 1, from.y), neighbour);
        EXPECT_EQ(counter->TotalMoveCount, kMoves);
        EXPECT_TRUE(console->dpsPanel->ActiveSelf());
    }
}

TEST_F(SwipeBoard, AReleaseEndsTheTouchEvenWhileInputIsRefused)
{
    auto* panel = Instantiate<GameObject>("Pause");
    struct Case
    {
        const char* name;
        std::function<void(bool)> refuse;
    } cases[] = {
        {"no moves", [&](bool on) { counter->Initialize(on ? 0 : kMoves); }},
        {"pause panel", [&](bool on) { swipe->pausePanel = on ? panel : nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterBase* held = At(2, 2);
        Press({2, 2});
        // The touch must have been taken before input is refused, otherwise the release below
        // would have nothing to end.
        ASSERT_TRUE(held->IsClicked);
        c.refuse(true);
        Release();
        // Gives the unit time to return to its normal size before the scale is checked.
        Seconds(0.3f);
        EXPECT_FALSE(held->IsClicked);
        EXPECT_FLOAT_EQ(held->localScale.x, 1.0f);
        c.refuse(false);

        // The next touch is a fresh one: it picks its own unit.
        CharacterBase* unit = At(4, 4);
        CharacterBase* neighbour = At(3, 4);
        // If the earlier touch were still open, this drag would act on the unit at 2,2 rather than
        // the one at 4,4, which is why all three tiles are checked.
        Gesture({4, 4}, {-0.8f, 0});
        ASSERT_GT(Settle(), 0);
        EXPECT_EQ(At(3, 4), unit);
        EXPECT_EQ(At(4, 4), neighbour);
        EXPECT_EQ(At(2, 2), held);
        // Swaps the two units back, then the wait lets any highlight from the interrupted touch
        // run out.
        Gesture({3, 4}, {0.8f, 0});
        ASSERT_GT(Settle(), 0);
        Seconds(2.1f);
    }
}

TEST(TutorialGateTest, EachStepAcceptsOnlyTheSwipeItAsksFor)
{
    // Steps 1 to 4 each name one tile and a range of angles. Step 1 wants 4,4 to the left: 135 is
    // accepted and 225 is not, so the lower bound counts and the upper does not. Both swipes tried
    // at step 5 are refused, while steps 0 and 7 accept theirs from other tiles.
    struct Case
    {
        int step;
        Tile from;
        // For 5,4 at step 6 the range does not wrap below 0: 45 is accepted, but 350 is refused
        // although it lies closer to the right than 45 does.
        float angle;
        bool accepted;
    } cases[] = {
        {1, {4, 4}, 180, true},  {1, {4, 4}, 135, true},  {1, {4, 4}, 225, false}, {1, {4, 4}, 90, false},
        {1, {3, 4}, 180, false}, {2, {3, 5}, 270, true},  {2, {3, 5}, 225, true},  {2, {3, 5}, 315, false},
        {2, {4, 4}, 180, false}, {3, {1, 3}, 200, true},  {3, {1, 3}, 0, false},   {3, {1, 2}, 200, false},
        {4, {4, 5}, 150, true},  {4, {4, 4}, 150, false}, {4, {4, 5}, 300, false}, {5, {4, 4}, 180, false},
        {5, {0, 0}, 0, false},   {6, {5, 4}, 0, true},    {6, {5, 4}, 45, true},   {6, {5, 4}, 46, false},
        {6, {5, 4}, 350, false}, {6, {2, 2}, 270, true},  {0, {2, 2}, 90, true},   {7, {0, 0}, 200, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("step " + std::to_string(c.step) + " from " + std::to_string(c.from.x) + "," +
                     std::to_string(c.from.y) + " at " + std::to_string(c.angle));
        EXPECT_EQ(SwipeManager::TutorialAccepts(c.step, c.from, c.angle), c.accepted);
    }
}

TEST_F(SwipeBoard, TheTutorialIgnoresOtherSwipesAndNeverRemovesByHolding)
{
    spawn->isTutorial = true;
    swipe->tutorialStep = 1;
    CharacterBase* unit = At(2, 2);
    // An ordinary swap to the right that the board would accept outside the tutorial. Step 1 asks
    // for another tile, so it must not cost a move either.
    Gesture({2, 2}, {0.8f, 0});
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(At(2, 2), unit);
    EXPECT_EQ(counter->TotalMoveCount, kMoves);

    Press({3, 3});
    // Half a second more than a removal by holding takes, and the missing gauge shows that the
    // hold was not even being counted.
    Seconds(3.5f);
    EXPECT_FALSE(Gauge());
    Release();
    EXPECT_TRUE(At(3, 3));
    EXPECT_EQ(counter->TotalMoveCount, kMoves);

    // The one swipe step 1 asks for, from 4,4 to the left at 180 degrees. It goes through and is
    // the first to spend a move, which leaves 5 of the 6.
    CharacterBase* asked = At(4, 4);
    Gesture({4, 4}, {-0.8f, 0});
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(At(3, 4), asked);
    EXPECT_EQ(counter->TotalMoveCount, kMoves - 1);
}
} // namespace
