#pragma once
// The lobby's day. A new day starts at local midnight (also while the lobby is open), or at the
// next start of the lobby after it, and on the very first run: then the daily counters start again
// (the store's chests, the quests). Durations and cool-downs elsewhere run on UTC; only this day
// boundary reads the local date.

#include "core/save_keys.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/signal.h"

#include <string_view>

class TimeManager : public GameObject, public SingleInstance<TimeManager>
{
public:
    static constexpr std::string_view LastSavedDateKey = SaveKeys::LastSavedDate;

    // Reads "LastSavedDate"; a missing or unreadable one stores today, and the first frame still
    // starts a new day.
    TimeManager();
    // Starts a new day once the local date has passed LastDate.
    void Update() override;

    // Midnight of the local day of the last day change; the earliest date before the first one.
    DateTime LastDate;

    // Told at every day change, before the new date is stored: the daily resets listen here.
    Signal<> onDayChanged;

    // The day change: the listeners reset, LastDate becomes today, stored and saved.
    void Reset();
    void SaveTodayAsLastSavedDate();
    // Seconds of the day left: LastDate + 1 day - now (local).
    double SecondsToNextDay() const;

private:
    static DateTime Today();
};
