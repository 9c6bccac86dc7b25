// The game's list of analytics events: every name and parameter is one the service takes, each
// event is listed once, and an event is sent only with the value its parameter asks for.

#include "core/analytics_events.h"

#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
TEST(GameEventList, NamesAndParametersAreValidAndEachEventIsListedOnce)
{
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const GameEvent& event : GameEvents::kAll)
    {
        EXPECT_TRUE(IsValidEventName(event.name)) << event.name;
        EXPECT_TRUE(event.parameter.empty() || IsValidEventName(event.parameter)) << event.parameter;
        EXPECT_TRUE(seen.emplace(event.name, event.parameter).second) << event.name;
    }
    // The lost battle's two events share a name.
    EXPECT_EQ(GameEvents::StageFail.name, GameEvents::StageFailWave.name);
}

TEST(GameEventList, AnEventIsSentWithItsParameterOrNoneAndAWrongCallSendsNothing)
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    auto owned = std::make_unique<FakeAnalytics>();
    FakeAnalytics& analytics = *owned;
    engine.SetAnalytics(std::move(owned));

    LogGameEvent(GameEvents::StagePlay, 4);
    LogGameEvent(GameEvents::TutorialComplete);
    {
        ExpectErrorLog expected;
        LogGameEvent(GameEvents::StageSuccess);
    }
    {
        ExpectErrorLog expected;
        LogGameEvent(GameEvents::AdRevive, 1);
    }
    EXPECT_EQ(analytics.events,
              (std::vector<AnalyticsEvent>{{"stage_play", "play", 4}, {"tutorial_complete", "", 0}}));
}
} // namespace
