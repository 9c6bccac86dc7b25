/*
 * Turns tick counts into calendar fields, display texts and a saved 64-bit form and back, and
 * reads the current moment from the system or from a fixed one. Calendar work goes through
 * chrono's day arithmetic, counted from FirstDay. The parsers check the layout first, then hand
 * the numbers to FromParts or FromBinary, which decide whether such a moment exists. DeviceClock
 * adds its shift to whichever base it uses, and local time is derived from that shifted UTC.
 */
#include "platform/clock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace
{
using namespace std::chrono;

constexpr sys_days FirstDay{year{1} / January / 1};
// 719,162 days, or 621,355,968,000,000,000 ticks: what to add to a Unix time to count from year 1.
constexpr int64_t UnixEpochTicks =
    (sys_days{year{1970} / January / 1} - FirstDay).count() * DateTime::TicksPerDay;

// MaxTicks is below 2^62, so a tick count never reaches the two kind bits.
constexpr uint64_t KindShift = 62;
constexpr uint64_t TickMask = (uint64_t{1} << KindShift) - 1;
constexpr uint64_t UtcCode = 1;
constexpr uint64_t LocalCode = 2;

// Ticks are never negative here, so the division rounds down to the day.
year_month_day CivilDate(int64_t ticks)
{
    return year_month_day{FirstDay + days{ticks / DateTime::TicksPerDay}};
}

int64_t TimeOfDaySeconds(int64_t ticks)
{
    return ticks % DateTime::TicksPerDay / DateTime::TicksPerSecond;
}

// A seconds count as whole ticks, held to the calendar's span so that adding it cannot overflow.
int64_t TicksOf(double seconds)
{
    double ticks = std::round(seconds * DateTime::TicksPerSecond);
    // NaN passes through round and clamp, and casting it to an integer is undefined.
    if (std::isnan(ticks))
        return 0;
    constexpr auto limit = static_cast<double>(DateTime::MaxTicks);
    return static_cast<int64_t>(std::clamp(ticks, -limit, limit));
}

// The number in text[pos, pos + count) when every character there is a digit.
std::optional<int> Digits(std::string_view text, size_t pos, size_t count)
{
    // The caller makes sure that pos + count lies within the text.
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Looks at the first ten characters only, so ParseUniversalText can pass its longer text;
// ParseDateText checks the exact length itself.
std::optional<DateTime> ParseDateAt(std::string_view text, DateKind kind)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
    if (!y || !m || !d)
        return std::nullopt;
    return DateTime::FromParts(*y, *m, *d, 0, 0, 0, kind);
}

int64_t SystemUtcTicks()
{
    auto sinceEpoch = system_clock::now().time_since_epoch();
    return UnixEpochTicks +
           duration_cast<duration<int64_t, std::ratio<1, DateTime::TicksPerSecond>>>(sinceEpoch).count();
}

// The offset is looked up for the given moment, so daylight saving follows the date asked about.
// If the lookup fails, local time equals UTC.
int64_t SystemLocalOffsetTicks(int64_t utcTicks)
{
    auto unixSeconds = static_cast<std::time_t>((utcTicks - UnixEpochTicks) / DateTime::TicksPerSecond);
    std::tm local{};
    if (!localtime_r(&unixSeconds, &local))
        return 0;
    return static_cast<int64_t>(local.tm_gmtoff) * DateTime::TicksPerSecond;
}

// Whole seconds of a duration's size; nonsense (NaN, infinite, beyond any calendar) shows as zero.
int64_t WholeSeconds(double seconds)
{
    double size = std::fabs(seconds);
    // NaN fails this comparison too, so the cast only sees values that fit.
    return size < 1e15 ? static_cast<int64_t>(size) : 0;
}

// A duration that shows as zero gets no sign: -0.4 gives "00:00", not "-00:00".
std::string Sign(double seconds)
{
    return seconds < 0 && WholeSeconds(seconds) > 0 ? "-" : "";
}
} // namespace

DateTime::DateTime(int64_t ticks, DateKind kind)
    : _ticks(std::clamp<int64_t>(ticks, 0, MaxTicks)), _kind(kind)
{
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            DateKind kind)
{
    // Range checks first: chrono's calendar types hold meaningless values outside their ranges.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}};
    // Catches days that pass the range check but not the calendar, such as 30 February.
    if (!date.ok())
        return std::nullopt;
    int64_t dayTicks = (sys_days{date} - FirstDay).count() * TicksPerDay;
    return DateTime(dayTicks + (hour * 3600 + minute * 60 + second) * TicksPerSecond, kind);
}

int DateTime::Year() const
{
    return static_cast<int>(CivilDate(_ticks).year());
}
int DateTime::Month() const
{
    return static_cast<int>(static_cast<unsigned>(CivilDate(_ticks).month()));
}
int DateTime::Day() const
{
    return static_cast<int>(static_cast<unsigned>(CivilDate(_ticks).day()));
}
int DateTime::Hour() const
{
    return static_cast<int>(TimeOfDaySeconds(_ticks) / 3600);
}
int DateTime::Minute() const
{
    return static_cast<int>(TimeOfDaySeconds(_ticks) / 60 % 60);
}
int DateTime::Second() const
{
    return static_cast<int>(TimeOfDaySeconds(_ticks) % 60);
}

DateTime DateTime::Date() const
{
    return DateTime(_ticks - _ticks % TicksPerDay, _kind);
}

DateTime DateTime::AddSeconds(double seconds) const
{
    // Both terms are at most about MaxTicks in size, so the sum stays near 6.3e18, under the int64
    // limit of 9.2e18; the constructor then clamps it.
    return DateTime(_ticks + TicksOf(seconds), _kind);
}

double DateTime::SecondsSince(DateTime earlier) const
{
    // Subtracts as integers first: present-day tick counts are beyond 2^53, so turning each into a
    // double would lose the lowest ticks.
    return static_cast<double>(_ticks - earlier._ticks) / TicksPerSecond;
}

// The kind code is never 0, so even tick 0 in Utc is saved as 4611686018427387904, and a plain 0
// is refused by FromBinary.
int64_t DateTime::ToBinary() const
{
    uint64_t code = _kind == DateKind::Local ? LocalCode : UtcCode;
    return static_cast<int64_t>(code << KindShift | static_cast<uint64_t>(_ticks));
}

std::optional<DateTime> DateTime::FromBinary(int64_t binary)
{
    auto bits = static_cast<uint64_t>(binary);
    // The shift is done unsigned; on a negative int64, as Local values are, it would copy the sign
    // bit and give -2 instead of 2.
    uint64_t code = bits >> KindShift;
    auto ticks = static_cast<int64_t>(bits & TickMask);
    // Out-of-range ticks are refused here because the constructor would quietly clamp them to a
    // valid date.
    if ((code != UtcCode && code != LocalCode) || ticks > MaxTicks)
        return std::nullopt;
    return DateTime(ticks, code == LocalCode ? DateKind::Local : DateKind::Utc);
}

std::string DateTime::ToBinaryText() const
{
    return std::to_string(ToBinary());
}

std::optional<DateTime> DateTime::ParseBinaryText(std::string_view text)
{
    int64_t binary = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), binary);
    // The number must use up the whole text, so "12x" fails; a value too big for int64 comes back
    // as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return FromBinary(binary);
}

std::string DateTime::ToDateText() const
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year(), Month(), Day());
    return text;
}

std::optional<DateTime> DateTime::ParseDateText(std::string_view text, DateKind kind)
{
    if (text.size() != 10)
        return std::nullopt;
    return ParseDateAt(text, kind);
}

std::string DateTime::ToUniversalText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", Year(), Month(), Day(), Hour(),
                  Minute(), Second());
    return text;
}

std::optional<DateTime> DateTime::ParseUniversalText(std::string_view text)
{
    // Exactly 20 characters, so the fixed positions below exist. Fractions of a second and offsets
    // such as +02:00 are not accepted.
    if (text.size() != 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto date = ParseDateAt(text, DateKind::Utc);
    auto h = Digits(text, 11, 2), m = Digits(text, 14, 2), s = Digits(text, 17, 2);
    if (!date || !h || !m || !s)
        return std::nullopt;
    // Built again from the parts so that the time of day is checked too: 24:00:00 or a second of
    // 60 gives nullopt.
    return FromParts(date->Year(), date->Month(), date->Day(), *h, *m, *s, DateKind::Utc);
}

DateTime DeviceClock::NowUtc() const
{
    int64_t base = _fixed ? _fixedUtcTicks : SystemUtcTicks();
    return DateTime(base + _shiftTicks, DateKind::Utc);
}

DateTime DeviceClock::NowLocal() const
{
    int64_t utc = NowUtc().Ticks();
    // The system offset is taken at the shifted moment, so advancing past a daylight saving change
    // moves local time with it.
    int64_t offset =
        _fixed ? _fixedOffsetMinutes * 60 * DateTime::TicksPerSecond : SystemLocalOffsetTicks(utc);
    return DateTime(utc + offset, DateKind::Local);
}

void DeviceClock::SetFixedUtc(DateTime utc, int localOffsetMinutes)
{
    _fixed = true;
    _fixedUtcTicks = utc.Ticks();
    _fixedOffsetMinutes = localOffsetMinutes;
    // Drops earlier Advance calls, so the clock starts exactly at utc.
    _shiftTicks = 0;
}

void DeviceClock::Advance(double seconds)
{
    constexpr int64_t limit = DateTime::MaxTicks;
    // Held to one calendar span either way, so neither this sum nor the one in NowUtc can
    // overflow. Negative seconds move the clock back.
    _shiftTicks = std::clamp(_shiftTicks + TicksOf(seconds), -limit, limit);
}

void DeviceClock::UseSystem()
{
    _fixed = false;
    _shiftTicks = 0;
}

// 90061 gives "25:01:01" and -90 gives "-00:01:30".
std::string FormatDuration(double seconds)
{
    int64_t whole = WholeSeconds(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(whole / 3600),
                  static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
    return Sign(seconds) + text;
}

// 3725 gives "62:05".
std::string FormatDurationMinutes(double seconds)
{
    int64_t whole = WholeSeconds(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02d", static_cast<long long>(whole / 60),
                  static_cast<int>(whole % 60));
    return Sign(seconds) + text;
}
