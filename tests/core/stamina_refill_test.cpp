// The stamina refill: the catch-up after time away (whole intervals, the cooldown's overshoot, the
// cap on the refill only, a clock set back), what is saved at its end, the refill on real time,
// and the catch-up on resume.

#include "core/stamina_refill.h"

#include "core/wallet.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/store.h"
#include "platform/time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
struct CatchUpCase
{
    const char* name;
    StaminaState saved;
    double elapsed;
    StaminaState expected;
};

TEST(StaminaCatchUp, WholeIntervalsRefillUpToTheMaximumAndNoFurther)
{
    const CatchUpCase cases[] = {
        {"one interval and the overshoot", {20, 300}, 2000, {22, 700}},
        {"less than the cooldown", {20, 300}, 100, {20, 200}},
        {"exactly the cooldown", {20, 300}, 300, {20, 0}},
        {"ten hours from 2", {2, 1200}, 36000, {30, 1200}},
        {"ten hours from 29 with the cooldown running over", {29, 100}, 36000 + 150, {30, 1150}},
        {"40 earned stays 40", {40, 1200}, 5000, {40, 1000}},
        {"40 with no time", {40, 1200}, 0, {40, 1200}},
        {"the clock set back", {20, 300}, -3600, {20, 300}},
        {"no time", {20, 300}, 0, {20, 300}},
    };
    for (const CatchUpCase& c : cases)
        EXPECT_EQ(CatchUpStamina(c.saved, c.elapsed), c.expected) << c.name;
}

struct StaminaRefillTest : ::testing::Test
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    DateTime start = *DateTime::ParseUniversalText("2026-03-01T12:00:00Z");

    void SetUp() override { Clock().SetFixedUtc(start, 0); }
    // A game closed at `start` with this stamina state.
    void Saved(int stamina, float cooldown, const std::string& lastTime = "2026-03-01T12:00:00Z")
    {
        Prefs().SetInt("Stamina", stamina);
        Prefs().SetFloat("Cooldown", cooldown);
        Prefs().SetString("LastTimeKey", lastTime);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }
};

TEST_F(StaminaRefillTest, TheCatchUpAtStartIsSavedSoThatASecondOneAddsNothing)
{
    Saved(20, 300);
    Clock().Advance(2000);
    auto* refill = Instantiate<StaminaRefill>();
    EXPECT_EQ(Wallet::Stamina(), 22);
    EXPECT_FLOAT_EQ(refill->currentCooldown, 700);
    EXPECT_EQ(Prefs().GetString("LastTimeKey"), "2026-03-01T12:33:20Z");
    EXPECT_FLOAT_EQ(Prefs().GetFloat("Cooldown"), 700);

    // The lobby loaded again at once (Cancel on the continue offer): nothing is paid twice.
    refill->LoadStaminaState();
    EXPECT_EQ(Wallet::Stamina(), 22);
    EXPECT_FLOAT_EQ(refill->currentCooldown, 700);
}

TEST_F(StaminaRefillTest, AClockSetBackOrAnUnreadableTimeCountsAsNoTime)
{
    for (const char* lastTime : {"2026-03-01T14:00:00Z", "01/03/2026 12:00:00", ""})
    {
        Saved(20, 300, lastTime);
        StaminaRefill refill;
        EXPECT_EQ(Wallet::Stamina(), 20) << lastTime;
        EXPECT_FLOAT_EQ(refill.currentCooldown, 300) << lastTime;
        EXPECT_EQ(Prefs().GetString("LastTimeKey"), "2026-03-01T12:00:00Z") << "saved again as read now";
    }
}

TEST_F(StaminaRefillTest, AFreshPlayerIsFullAndNothingIsSaved)
{
    StaminaRefill refill;
    EXPECT_EQ(Wallet::Stamina(), 30);
    EXPECT_FALSE(Prefs().HasKey("LastTimeKey"));
    EXPECT_FALSE(Prefs().HasKey("Stamina"));
}

TEST_F(StaminaRefillTest, ThePointsComeOnRealTimeAndStopAtTheMaximum)
{
    Saved(28, 0.5f);
    auto* refill = Instantiate<StaminaRefill>();
    Time().timeScale = 0; // a paused battle
    Frames(31);
    EXPECT_EQ(Wallet::Stamina(), 29);
    EXPECT_NEAR(refill->currentCooldown, 1200, 0.05);
    EXPECT_EQ(Prefs().GetInt("Stamina"), 29) << "each point is saved with its moment";

    refill->currentCooldown = 0.5f;
    Frames(31);
    EXPECT_EQ(Wallet::Stamina(), 30);
    Frames(120);
    EXPECT_EQ(Wallet::Stamina(), 30);
    EXPECT_FLOAT_EQ(refill->currentCooldown, 1200) << "the cooldown waits while full";
}

TEST_F(StaminaRefillTest, AResumeCatchesUpFromTheMomentThePauseSaved)
{
    Saved(10, 1200);
    auto* refill = Instantiate<StaminaRefill>();
    Frames(60);
    engine.onApplicationPause.Invoke(true);
    Clock().Advance(1200 * 3);
    engine.onApplicationPause.Invoke(false);
    EXPECT_EQ(Wallet::Stamina(), 13);
    EXPECT_NEAR(refill->currentCooldown, 1199, 0.02);
    // A purchase while full is kept across the next resume.
    Wallet::AddStamina(30);
    engine.onApplicationPause.Invoke(true);
    engine.onApplicationPause.Invoke(false);
    EXPECT_EQ(Wallet::Stamina(), 43);
}

TEST_F(StaminaRefillTest, TheFirstRefillOfTheRunStays)
{
    auto* first = Instantiate<StaminaRefill>();
    Instantiate<StaminaRefill>();
    Frames(1);
    EXPECT_EQ(StaminaRefill::Instance, first);
    EXPECT_TRUE(first->dontDestroyOnLoad);
}
} // namespace
