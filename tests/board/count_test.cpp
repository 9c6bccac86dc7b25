/*
 * Checks how the move counter is filled, spent and refilled, and that the number on screen follows
 * it. The fixture runs a CountManager with an EnforceManager, which holds the permanent and reward
 * moves, and a Text that shows the total. The last test builds its own engine and leaves that Text
 * out.
 */
#include "board/count_manager.h"
#include "core/enforce_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/store.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace
{
struct CountFixture : ::testing::Test
{
    // Members are built in the order they are declared, so the engine exists before the
    // Instantiate calls below run.
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    EnforceManager* enforce = Instantiate<EnforceManager>();
    CountManager* counter = Instantiate<CountManager>();
    Text* text = Instantiate<Text>("MoveCount");

    CountFixture() { counter->moveCountText = text; }
};

TEST_F(CountFixture, InitializeAddsThePermanentMovesAndClearsTheWaveReward)
{
    struct Case
    {
        int permanent, given, total;
    } cases[] = {
        {2, 6, 8},   // a normal wave with +2
        {2, 10, 12}, // a boss-cleared wave with +2
        {0, 6, 6},   {0, 0, 0}, {3, 0, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.permanent) + " + " + std::to_string(c.given));
        enforce->permanentIncreaseMovementCount = c.permanent;
        // Set again for each case, so that the zero expected afterwards can only come from
        // Initialize.
        enforce->rewardMoveCount = 4;
        counter->Initialize(c.given);
        EXPECT_EQ(counter->TotalMoveCount, c.total);
        // The base leaves the permanent moves out: 2 permanent and 6 given make a total of 8 and a
        // base of 6.
        EXPECT_EQ(counter->BaseMoveCount(), c.given);
        EXPECT_EQ(counter->CanMove(), c.total > 0);
        EXPECT_EQ(enforce->rewardMoveCount, 0);
        EXPECT_EQ(text->text, std::to_string(c.total));
    }
}

TEST_F(CountFixture, PermanentMovesOfAPhaseWithoutMovesOfItsOwnAreSpentToo)
{
    enforce->permanentIncreaseMovementCount = 3;
    counter->Initialize(0);
    for (int i = 0; i < 3; ++i)
        counter->DecreaseMoveCount();
    EXPECT_EQ(counter->TotalMoveCount, 0);
    EXPECT_FALSE(counter->CanMove()) << "the battle phase can start";

    // With neither kind of move, the phase starts at zero and spending does not take it below.
    enforce->permanentIncreaseMovementCount = 0;
    counter->Initialize(0);
    counter->DecreaseMoveCount();
    EXPECT_EQ(counter->TotalMoveCount, 0);
    EXPECT_FALSE(counter->CanMove());
}

TEST_F(CountFixture, SpendingStopsAtZero)
{
    counter->Initialize(2);
    for (int i = 0; i < 4; ++i)
        counter->DecreaseMoveCount();
    EXPECT_EQ(counter->TotalMoveCount, 0);
    EXPECT_EQ(text->text, "0");

    // The two spends beyond zero left no debt, so adding 2 gives 2 and not 0.
    counter->IncreaseMoveCount(2);
    EXPECT_EQ(counter->TotalMoveCount, 2);
    EXPECT_EQ(text->text, "2");
}

TEST_F(CountFixture, TheSecondAndThirdMatchOfAChainGiveAMoveEachOutsideTheTutorial)
{
    struct Case
    {
        std::optional<std::string> tutorialKey;
        int gained;
    } cases[] = {
        // Missing or unreadable, the key reads as the tutorial running, as the board reads it.
        {"false", 2}, {std::nullopt, 0}, {"not a flag", 0}, {"true", 0}, {"True", 0}, {"TRUE", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tutorialKey.value_or("(no key)"));
        // Stored keys outlast a case, so the case without a key has to delete the one set before
        // it.
        if (c.tutorialKey)
            Prefs().SetString("TutorialKey", *c.tutorialKey);
        else
            Prefs().DeleteKey("TutorialKey");
        counter->Initialize(6);
        counter->DecreaseMoveCount(); // the swap that starts the chain
        counter->IncrementComboCount();
        counter->IncrementComboCount();
        // 6 moves less the swap leave 5. Each of the two calls adds one when the key is "false",
        // which makes 7.
        EXPECT_EQ(counter->TotalMoveCount, 5 + c.gained);
        EXPECT_EQ(text->text, std::to_string(5 + c.gained));
    }
}

TEST(CountManagerTest, WorksWithoutANumberOnScreen)
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    Prefs().SetString("TutorialKey", "false");
    auto* counter = Instantiate<CountManager>();
    // No Text is assigned here, and each call that changes the number has to cope: 6 - 1 + 1 + 1 =
    // 7.
    counter->Initialize(6);
    counter->DecreaseMoveCount();
    counter->IncreaseMoveCount(1);
    counter->IncrementComboCount();
    EXPECT_EQ(counter->TotalMoveCount, 7);
}
} // namespace
