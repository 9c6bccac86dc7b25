/*
 * Checks that an event and its call agree on having a value, then passes it to the analytics
 * service.
 */
#include "core/analytics_events.h"

#include "platform/analytics.h"
#include "platform/log.h"

#include <string>

namespace
{
// Returns true on a mismatch: AdGem with a value is refused, and so is StagePlay without one.
bool Refused(const GameEvent& event, bool withValue)
{
    if (event.parameter.empty() != withValue)
        return false;
    Log::Error("analytics: \"" + std::string(event.name) + "\" is logged " +
               (withValue ? "with a value but has no parameter"
                          : "without its \"" + std::string(event.parameter) + "\" value"));
    return true;
}
} // namespace

void LogGameEvent(const GameEvent& event)
{
    if (!Refused(event, false))
        Analytics().LogEvent(event.name);
}

void LogGameEvent(const GameEvent& event, int64_t value)
{
    if (!Refused(event, true))
        Analytics().LogEvent(event.name, event.parameter, value);
}
