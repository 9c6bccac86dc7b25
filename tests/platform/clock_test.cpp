/*
 * Pins down the date, clock and duration code by exact values. The DateTime tests go from parts to
 * ticks, then to the binary and text forms, and check that bad input yields an empty result. The
 * DeviceClock tests set a fixed time with an offset in minutes, advance it, and then return to the
 * computer's clock. The last test covers the two duration formats.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace
{
// For parts known to exist: FromParts gives an empty result for impossible ones, which leaves
// value() nothing to return. The kind defaults to Utc, so local times name theirs.
DateTime At(int year, int month, int day, int hour, int minute, int second, DateKind kind = DateKind::Utc)
{
    return DateTime::FromParts(year, month, day, hour, minute, second, kind).value();
}
} // namespace

TEST(DateTimeTest, PartsComeBackFromTicks)
{
    DateTime leapDay = At(2024, 2, 29, 13, 45, 7, DateKind::Local);
    EXPECT_EQ(leapDay.Year(), 2024);
    EXPECT_EQ(leapDay.Month(), 2);
    EXPECT_EQ(leapDay.Day(), 29);
    EXPECT_EQ(leapDay.Hour(), 13);
    EXPECT_EQ(leapDay.Minute(), 45);
    EXPECT_EQ(leapDay.Second(), 7);
    EXPECT_EQ(leapDay.Kind(), DateKind::Local);
    // The common tick count of 2024-01-01, so saved values agree with other tools.
    EXPECT_EQ(At(2024, 1, 1, 0, 0, 0).Ticks(), 638'396'640'000'000'000);
    EXPECT_EQ(At(1, 1, 1, 0, 0, 0).Ticks(), 0);
}

TEST(DateTimeTest, ImpossiblePartsAreRefused)
{
    struct Case
    {
        int year, month, day, hour, minute, second;
    };
    // Day 257 would pass as day 1 if it were cut to a byte before the range check. The other cases
    // sit just outside a limit, such as hour 24 or February 29 in a common year.
    for (Case c : {Case{2023, 2, 29, 0, 0, 0}, Case{2024, 2, 30, 0, 0, 0}, Case{2024, 13, 1, 0, 0, 0},
                   Case{2024, 0, 1, 0, 0, 0}, Case{2024, 1, 0, 0, 0, 0}, Case{2024, 1, 257, 0, 0, 0},
                   Case{0, 1, 1, 0, 0, 0}, Case{10000, 1, 1, 0, 0, 0}, Case{2024, 1, 1, 24, 0, 0},
                   Case{2024, 1, 1, 0, 60, 0}, Case{2024, 1, 1, 0, 0, 60}, Case{2024, 1, 1, -1, 0, 0}})
        EXPECT_FALSE(DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second, DateKind::Utc))
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second;
}

TEST(DateTimeTest, BinaryFormRoundTrips)
{
    // Covers both ends of the range, and a value 123 ticks past a whole second that would be lost
    // if a form kept just seconds.
    for (DateTime value : {At(2024, 2, 29, 13, 45, 7), At(2024, 2, 29, 13, 45, 7, DateKind::Local),
                           DateTime(0, DateKind::Local), DateTime(DateTime::MaxTicks, DateKind::Utc),
                           DateTime(638'396'640'000'000'123, DateKind::Local)})
    {
        EXPECT_EQ(DateTime::FromBinary(value.ToBinary()), value) << value.ToBinaryText();
        EXPECT_EQ(DateTime::ParseBinaryText(value.ToBinaryText()), value) << value.ToBinaryText();
    }
    // The kind lives in the top two bits: 1 for Utc, 2 for Local (so a Local value is negative).
    DateTime local = At(2024, 1, 1, 0, 0, 0, DateKind::Local);
    // The cast to unsigned matters: shifting the negative Local value as signed would copy the
    // sign bit and give -2 instead of 2.
    EXPECT_EQ(static_cast<uint64_t>(local.ToBinary()) >> 62, 2u);
    EXPECT_LT(local.ToBinary(), 0);
    EXPECT_EQ(static_cast<uint64_t>(At(2024, 1, 1, 0, 0, 0).ToBinary()) >> 62, 1u);
    // The mask keeps the low 62 bits, which hold the plain tick count.
    EXPECT_EQ(local.ToBinary() & ((int64_t{1} << 62) - 1), local.Ticks());
}

TEST(DateTimeTest, BadBinaryTextsGiveNothing)
{
    // The text must be a whole number with nothing around it. Twenty nines overflow 64 bits, and
    // the last value is 2^62 (kind 1) plus 3,155,378,976,000,000,000, which is MaxTicks + 1.
    for (const char* text :
         {"", "abc", "12x", " 12", "12 ", "+5", "99999999999999999999", "638396640000000000" /* kind 0 */,
          "-1" /* kind 3 */, "7767064994427387904" /* Utc, one tick past the year 9999 */})
        EXPECT_FALSE(DateTime::ParseBinaryText(text)) << text;
}

TEST(DateTimeTest, DateTextRoundTripsAndRefusesBadText)
{
    DateTime day = At(2024, 3, 5, 0, 0, 0, DateKind::Local);
    EXPECT_EQ(day.ToDateText(), "2024-03-05");
    // Equality includes the kind, so this also shows that ParseDateText yields Local unless told
    // otherwise.
    EXPECT_EQ(DateTime::ParseDateText("2024-03-05"), day);
    EXPECT_EQ(At(987, 12, 31, 23, 59, 59).ToDateText(), "0987-12-31");
    EXPECT_EQ(DateTime::ParseDateText("2024-03-05", DateKind::Utc)->Kind(), DateKind::Utc);
    for (const char* text : {"", "2024-3-05", "24-03-05", "2024/03/05", "2024-03-05 ", "2024-13-01",
                             "2023-02-29", "0000-01-01", "abcd-ef-gh", "2024-03-0x", "2024-03-05T00:00:00Z"})
        EXPECT_FALSE(DateTime::ParseDateText(text)) << text;
}

TEST(DateTimeTest, UniversalTextRoundTripsAndRefusesBadText)
{
    DateTime moment = At(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(moment.ToUniversalText(), "2024-03-05T07:08:09Z");
    EXPECT_EQ(DateTime::ParseUniversalText("2024-03-05T07:08:09Z"), moment);
    // The form is exact: capital T and Z, no fraction of a second, and no 24:00:00 for midnight.
    for (const char* text : {"", "2024-03-05T07:08:09", "2024-03-05 07:08:09Z", "2024-03-05t07:08:09z",
                             "2024-03-05T24:00:00Z", "2024-03-05T07:60:00Z", "2024-03-05T07:08:09.5Z",
                             "2024-02-30T07:08:09Z", "2024-03-05T07-08-09Z", "2024-03-05"})
        EXPECT_FALSE(DateTime::ParseUniversalText(text)) << text;
}

TEST(DateTimeTest, ArithmeticAndOrder)
{
    DateTime before = At(2024, 12, 31, 23, 59, 30);
    // 23:59:30 plus 45 seconds crosses the year's end and lands on 00:00:15.
    DateTime after = before.AddSeconds(45);
    EXPECT_EQ(after, At(2025, 1, 1, 0, 0, 15));
    EXPECT_EQ(after.Date(), At(2025, 1, 1, 0, 0, 0));
    EXPECT_EQ(before.AddDays(1).Date(), At(2025, 1, 1, 0, 0, 0));
    EXPECT_DOUBLE_EQ(after.SecondsSince(before), 45.0);
    EXPECT_DOUBLE_EQ(before.SecondsSince(after), -45.0);
    EXPECT_LT(before, after);
    EXPECT_NE(before, DateTime(before.Ticks(), DateKind::Local));
    // The calendar's ends hold instead of wrapping.
    EXPECT_EQ(DateTime(0, DateKind::Utc).AddSeconds(-1).Ticks(), 0);
    EXPECT_EQ(DateTime(DateTime::MaxTicks, DateKind::Utc).AddSeconds(1e300).Ticks(), DateTime::MaxTicks);
    // NaN has no place on the calendar, so adding it leaves the value unchanged.
    EXPECT_EQ(before.AddSeconds(std::nan("")), before);
}

TEST(DeviceClockTest, FixedClockMovesOnlyWhenAdvanced)
{
    DeviceClock clock;
    // The offset is in minutes: 23:30 plus 90 is 01:00 on the next day, so the local date differs
    // from the universal one.
    clock.SetFixedUtc(At(2024, 6, 1, 23, 30, 0), 90);
    EXPECT_EQ(clock.NowUtc(), At(2024, 6, 1, 23, 30, 0));
    EXPECT_EQ(clock.NowLocal(), At(2024, 6, 2, 1, 0, 0, DateKind::Local));
    clock.Advance(3600.5);
    EXPECT_EQ(clock.NowUtc(), At(2024, 6, 2, 0, 30, 0).AddSeconds(0.5));
    EXPECT_EQ(clock.NowLocal(), At(2024, 6, 2, 2, 0, 0, DateKind::Local).AddSeconds(0.5));
    // Setting the clock again drops the time advanced so far; 300 minutes before midnight is 19:00
    // on the last day of May.
    clock.SetFixedUtc(At(2024, 6, 1, 0, 0, 0), -300);
    EXPECT_EQ(clock.NowLocal(), At(2024, 5, 31, 19, 0, 0, DateKind::Local));
}

TEST(DeviceClockTest, SystemClockFollowsTheComputer)
{
    DeviceClock clock;
    // Starting from a fixed time in 2000 makes the test fail if UseSystem does not let go of it.
    clock.SetFixedUtc(At(2000, 1, 1, 0, 0, 0), 0);
    clock.UseSystem();
    auto unixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    double sinceUnixEpoch = clock.NowUtc().SecondsSince(At(1970, 1, 1, 0, 0, 0));
    EXPECT_NEAR(sinceUnixEpoch, static_cast<double>(unixSeconds), 60.0);
    EXPECT_EQ(clock.NowLocal().Kind(), DateKind::Local);
    // Local time is within a day of universal time everywhere on Earth.
    EXPECT_LT(std::fabs(clock.NowLocal().SecondsSince(clock.NowUtc())), 86'400.0);
}

TEST(DurationTextTest, Formats)
{
    struct Case
    {
        double seconds;
        const char* hours;
        const char* minutes;
    };
    // Fractions are cut, not rounded, so 59.99 shows 59 seconds and -0.5 becomes zero without a
    // sign. The largest unit does not wrap: 90000 seconds is 25 hours or 1500 minutes. NaN shows
    // as zero.
    for (Case c : {Case{0, "00:00:00", "00:00"}, Case{59.99, "00:00:59", "00:59"},
                   Case{1199.5, "00:19:59", "19:59"}, Case{3661, "01:01:01", "61:01"},
                   Case{90000, "25:00:00", "1500:00"}, Case{-5, "-00:00:05", "-00:05"},
                   Case{-0.5, "00:00:00", "00:00"}, Case{std::nan(""), "00:00:00", "00:00"}})
    {
        EXPECT_EQ(FormatDuration(c.seconds), c.hours) << c.seconds;
        EXPECT_EQ(FormatDurationMinutes(c.seconds), c.minutes) << c.seconds;
    }
}
