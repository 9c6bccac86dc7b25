#include "growth/tutorial_manager.h"

#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// The tutorial's battle on a fresh store, its board laid out and lesson 1 on show.
struct Tutorial : ::testing::Test, BattleFixture
{
    TutorialManager* tutorial = nullptr;

    void SetUp() override
    {
        Prefs().SetString(SaveKeys::TutorialKey, "true");
        Build();
        Frames(3);
        tutorial = TutorialManager::Instance;
        ASSERT_NE(tutorial, nullptr);
    }
    int Lesson() const { return tutorial->CurrentTutorialStep.TutorialStepCount; }
    // What a lesson's swipe does for the tutorial: a move spent, then a quiet board.
    void Move()
    {
        counter->DecreaseMoveCount();
        spawn->TriggerOnMatchFound();
    }
};

TEST_F(Tutorial, StartsOnLessonOneWithFiveMovesAndTheGateOnIt)
{
    EXPECT_EQ(Lesson(), 1);
    EXPECT_EQ(counter->TotalMoveCount, 5);
    EXPECT_EQ(swipe->tutorialStep, 1);
    EXPECT_TRUE(spawn->isTutorial);
}

TEST_F(Tutorial, ASecondTriggerWithinTheCooldownSkipsNoLesson)
{
    Seconds(2); // past the first lesson's cooldown
    Move();
    spawn->TriggerOnMatchFound();
    EXPECT_EQ(Lesson(), 2);
    Seconds(2);
    // Quiet boards without the lesson's move never advance it, however late they come.
    spawn->TriggerOnMatchFound();
    Frames(1);
    EXPECT_EQ(Lesson(), 2);
    EXPECT_EQ(swipe->tutorialStep, 2);
}

TEST_F(Tutorial, AMoveDoneInsideTheCooldownAdvancesOnceItIsOver)
{
    Seconds(2);
    Move();
    ASSERT_EQ(Lesson(), 2);
    // At once: the quiet board falls inside lesson 2's cooldown and is kept, not lost.
    Move();
    EXPECT_EQ(Lesson(), 2);
    Seconds(1.6f);
    EXPECT_EQ(Lesson(), 3);
}

// A pool too small for the board leaves tiles empty; without coins to merge no box opens, and the
// lessons still run to the last.
TEST(TutorialSmallPool, LeavesTilesEmptyAndStillReachesTheLastLesson)
{
    BattleFixture f;
    Prefs().SetString(SaveKeys::TutorialKey, "true");
    f.Build({.poolSize = 2});
    f.Frames(3);
    TutorialManager* tutorial = TutorialManager::Instance;
    ASSERT_NE(tutorial, nullptr);
    EXPECT_LT(f.pool->UsePoolCharacterList().size(), 36u);
    for (int lesson = 1; lesson <= 5; ++lesson)
    {
        SCOPED_TRACE(lesson);
        EXPECT_EQ(tutorial->CurrentTutorialStep.TutorialStepCount, lesson);
        f.Seconds(1.6f);
        if (lesson != 5) // the box lesson asks for no move
        {
            f.counter->DecreaseMoveCount();
            f.spawn->TriggerOnMatchFound();
        }
        f.Frames(1);
    }
    EXPECT_EQ(tutorial->CurrentTutorialStep.TutorialStepCount, 6);
}

TEST(TutorialBoard, EachLetterIsItsFamilyAndAnyOtherIsRefused)
{
    const struct
    {
        char letter;
        std::optional<UnitGroups> family;
    } cases[] = {{'B', UnitGroups::Ogre},     {'D', UnitGroups::Orc},  {'E', UnitGroups::Fishman},
                 {'F', UnitGroups::Skeleton}, {'N', UnitGroups::None}, {'X', std::nullopt},
                 {'b', std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(TutorialManager::ConvertToUnitGroup(c.letter), c.family) << c.letter;
}
} // namespace
