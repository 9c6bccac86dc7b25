#pragma once
// Dates and times of the device clock, their saved forms, and the clock itself (injectable, so
// tests and the sim can fix the date and move it on).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class DateKind
{
    Utc,
    Local
};

// A moment as 100-nanosecond ticks since 0001-01-01 00:00, with the clock it was read from. A
// Local value holds the wall time as shown on the device; nothing converts between kinds here.
class DateTime
{
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // 9999-12-31 23:59:59.9999999, the last moment the calendar texts can show.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    DateTime() = default;
    // Ticks are kept within 0..MaxTicks.
    DateTime(int64_t ticks, DateKind kind);
    // nullopt for a date or time of day that does not exist.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                             DateKind kind);

    int64_t Ticks() const { return _ticks; }
    DateKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Midnight at the start of this day.
    DateTime Date() const;

    // Rounded to the nearest tick; the result stays within the calendar.
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(int days) const { return AddSeconds(days * 86'400.0); }
    // This minus earlier; kinds are not looked at, so compare like with like.
    double SecondsSince(DateTime earlier) const;

    // Ordered by ticks, then kind; equal only when both match.
    auto operator<=>(const DateTime&) const = default;

    // The saved 64-bit form: ticks in the low 62 bits, kind in the top 2 (1 Utc, 2 Local, so a
    // Local value is negative as an int64). A Local value keeps its wall-clock ticks as they are.
    int64_t ToBinary() const;
    // nullopt for another kind code or ticks beyond the calendar.
    static std::optional<DateTime> FromBinary(int64_t binary);
    // The decimal text of ToBinary.
    std::string ToBinaryText() const;
    static std::optional<DateTime> ParseBinaryText(std::string_view text);

    // "yyyy-MM-dd"; the parsed value is midnight of that day.
    std::string ToDateText() const;
    static std::optional<DateTime> ParseDateText(std::string_view text, DateKind kind = DateKind::Local);

    // "yyyy-MM-ddTHH:mm:ssZ", whole seconds; meant for Utc values, parses to one.
    std::string ToUniversalText() const;
    static std::optional<DateTime> ParseUniversalText(std::string_view text);

private:
    int64_t _ticks = 0;
    DateKind _kind = DateKind::Utc;
};

// The device clock: the system's, or a fixed moment that tests and the sim set and move on.
class DeviceClock
{
public:
    DateTime NowLocal() const;
    DateTime NowUtc() const;

    // From now on the clock reads utc, and local time is localOffsetMinutes ahead of it.
    void SetFixedUtc(DateTime utc, int localOffsetMinutes);
    // Moves the clock on; on the system clock this shifts it until UseSystem.
    void Advance(double seconds);
    void UseSystem();

private:
    bool _fixed = false;
    int64_t _fixedUtcTicks = 0;
    int _fixedOffsetMinutes = 0;
    int64_t _shiftTicks = 0;
};

DeviceClock& Clock();

// "HH:mm:ss" with whole seconds, hours past 24 kept; a negative duration gets a leading '-'.
std::string FormatDuration(double seconds);
// "mm:ss", minutes past 60 kept, as countdowns show it.
std::string FormatDurationMinutes(double seconds);
