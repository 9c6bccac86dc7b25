/*
 * Keeps the date of the last day change and compares it with the local date every frame, telling
 * the listeners when a new day has begun.
 */
#include "lobby/time_manager.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"

#include <string>

TimeManager::TimeManager() : GameObject("TimeManager")
{
    const std::string saved = Prefs().GetString(LastSavedDateKey, "");
    if (std::optional<DateTime> date = DateTime::ParseDateText(saved); date)
        LastDate = *date;
    else
    {
        if (!saved.empty())
            Log::Warning("\"LastSavedDate\" is no date (\"" + saved + "\"): a new day starts");
        SaveTodayAsLastSavedDate();
    }
}

void TimeManager::Update()
{
    // With a clock set back, LastDate lies ahead and no new day starts.
    if (LastDate < Today())
        Reset();
}

void TimeManager::Reset()
{
    onDayChanged.Invoke();
    LastDate = Today();
    SaveTodayAsLastSavedDate();
}

void TimeManager::SaveTodayAsLastSavedDate()
{
    Store& store = Prefs();
    store.SetString(LastSavedDateKey, Today().ToDateText());
    store.Save();
}

double TimeManager::SecondsToNextDay() const
{
    // At 22:30 on the day of LastDate this gives 5400.
    return LastDate.AddDays(1).SecondsSince(Clock().NowLocal());
}

DateTime TimeManager::Today()
{
    return Clock().NowLocal().Date();
}
