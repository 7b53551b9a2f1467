/*
 * A hand-set clock, a named zone and a chosen culture make each expected value here a fixed
 * number. The fixture installs all three before a test body runs and restores the defaults
 * afterwards, since they are settings of static functions that would otherwise carry over into the
 * next test. Bodies then move the clock or switch the zone partway and read again through the same
 * static functions. The final test uses plain TEST because DateTime fields and arithmetic need
 * neither clock nor zone.
 */
#include "game/foundation/text/date_utils.h"

#include <chrono>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/foundation/text/culture.h"

namespace tovak::game {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr int64_t kMarch1At1230 = 1709296215250;  // 2024-03-01 12:30:15.250 UTC
constexpr int64_t kMarch1Noon = 1709294400000;    // 2024-03-01 12:00:00 UTC

// A manual clock and a fixed zone for the test's lifetime.
class DateUtilsTest : public ::testing::Test {
 protected:
  // The member `clock` is declared further down, but it is already built when this body runs, so
  // its address can be handed over here.
  DateUtilsTest() {
    DateUtils::SetClock(&clock);
    DateUtils::SetTimeZone("Etc/UTC");
    Culture::SetCurrent("");
  }
  ~DateUtilsTest() override {
    // SetClock does not take ownership. This body runs before the member `clock` is destroyed, so
    // the static pointer is dropped while its target still exists.
    DateUtils::ResetForTests();
    Culture::ResetCurrent();
  }

  // Sets the clock to a local wall time in the current zone (UTC unless the test changed it).
  ManualUtcClock clock{kMarch1Noon};
};

TEST_F(DateUtilsTest, CurrentTimeComesFromTheClockWhateverTheZone) {
  clock.SetUtcMilliseconds(kMarch1At1230);
  EXPECT_EQ(DateUtils::CurrentUTCTimeToMillisecond(), kMarch1At1230);
  EXPECT_EQ(DateUtils::CurrentUTCTimeToSecond(), kMarch1At1230 / 1000);
  // One millisecond is 10'000 ticks, and tick counts start at year 1, hence the added epoch
  // constant.
  EXPECT_EQ(DateUtils::CurrentUTCTimeToTicks(), DateTime::kUnixEpochTicks + kMarch1At1230 * 10'000);
  DateUtils::SetTimeZone("Asia/Tokyo");
  EXPECT_EQ(DateUtils::CurrentUTCTimeToMillisecond(), kMarch1At1230);
  EXPECT_EQ(DateUtils::UtcNow().Hour(), 12);
  // Tokyo is nine hours ahead, so 12:30 UTC reads 21:30 there, while the UTC values above stay the
  // same.
  EXPECT_EQ(DateUtils::Now().Hour(), 21);
  EXPECT_EQ(DateUtils::Now().Kind(), DateTimeKind::Local);
  clock.AdvanceMilliseconds(500);
  EXPECT_EQ(DateUtils::CurrentUTCTimeToMillisecond(), kMarch1At1230 + 500);
}

TEST_F(DateUtilsTest, TheFractionOfAMillisecondIsDropped) {
  // One tick short of the next millisecond: rounding to nearest would return kMarch1At1230 + 1.
  clock.SetUtc(DateTime(DateTime::kUnixEpochTicks + kMarch1At1230 * 10'000 + 9'999, DateTimeKind::Utc));
  EXPECT_EQ(DateUtils::CurrentUTCTimeToMillisecond(), kMarch1At1230);
  // -9'999 ticks divided by 10'000 is 0 when cut toward zero; rounding down would give -1.
  EXPECT_EQ(DateUtils::UtcDateTimeToMillisecond(DateTime(DateTime::kUnixEpochTicks - 9'999)), 0);  // toward zero
}

TEST_F(DateUtilsTest, ConvertsBetweenMillisecondsAndDateTimes) {
  DateTime instant = DateTime::FromParts(2024, 3, 1, 12, 30, 15, 250, DateTimeKind::Utc);
  EXPECT_EQ(DateUtils::UtcDateTimeToMillisecond(instant), kMarch1At1230);
  // The two kinds differ (Utc and Unspecified), yet the values are equal because comparison looks
  // at ticks alone.
  EXPECT_EQ(DateUtils::StartDate(), DateTime::FromParts(1970, 1, 1));
  EXPECT_EQ(DateUtils::StartDate().Ticks(), 621'355'968'000'000'000);

  // A double of this size has spare bits below the point, so the .4 here survives and the .5
  // further down is exact.
  DateTime back = DateUtils::MillisecondToUtcTime(static_cast<double>(kMarch1At1230) + 0.4);
  EXPECT_EQ(back, instant);
  EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateUtils::MillisecondToUtcTime(static_cast<double>(kMarch1At1230) + 0.5).Millisecond(), 251);
  // -1.5 becomes -2 milliseconds, which is 998 in the last second of 1969.
  DateTime before = DateUtils::MillisecondToUtcTime(-1.5);  // halves away from zero
  EXPECT_EQ(before, DateTime::FromParts(1969, 12, 31, 23, 59, 59, 998));
  EXPECT_THROW(DateUtils::MillisecondToUtcTime(std::numeric_limits<double>::quiet_NaN()), std::out_of_range);
  EXPECT_THROW(DateUtils::MillisecondToUtcTime(1e20), std::out_of_range);
}

TEST_F(DateUtilsTest, LocalTimeFollowsTheZonesOffsetAtThatInstant) {
  DateUtils::SetTimeZone("Europe/Athens");
  // Athens is two hours ahead in March and three in July, so the offset must come from the
  // converted instant and not from the clock, which stays in March.
  DateTime winter = DateUtils::MillisecondToLocalTime(static_cast<double>(kMarch1Noon));
  EXPECT_EQ(winter.Hour(), 14);
  EXPECT_EQ(winter.Kind(), DateTimeKind::Local);
  DateTime summer = DateUtils::MillisecondToLocalTime(1719824400000.0);  // 2024-07-01 09:00 UTC
  EXPECT_EQ(summer.Hour(), 12);
  EXPECT_THROW(DateUtils::SetTimeZone("Mars/Olympus_Mons"), std::invalid_argument);
}

TEST_F(DateUtilsTest, UtcTimeOffsetInWholeMinutes) {
  struct Case {
    const char* zone;
    int64_t utcMilliseconds;
    int64_t minutes;
  };
  // Zones named "Etc/GMT-3" carry an inverted sign and lie east of Greenwich, so this one and
  // "GMT+03:00" both give +180. New York appears twice to cover winter and summer time, Kolkata
  // for a half-hour offset.
  for (const Case& c : {Case{"Etc/GMT-3", kMarch1Noon, 180}, Case{"America/New_York", 1705320000000, -300},
                        Case{"America/New_York", 1719824400000, -240}, Case{"Asia/Kolkata", kMarch1Noon, 330},
                        Case{"GMT+03:00", kMarch1Noon, 180}, Case{"Etc/UTC", kMarch1Noon, 0}}) {
    DateUtils::SetTimeZone(c.zone);
    clock.SetUtcMilliseconds(c.utcMilliseconds);
    EXPECT_EQ(DateUtils::UTCTimeOffset(), minutes(c.minutes)) << c.zone;
  }
}

TEST_F(DateUtilsTest, IsTimeInRangeExcludesTheBounds) {
  struct Case {
    int hour, minute, second, millisecond;
    bool inRange;
  };
  // Each bound is tried exactly and one millisecond to either side: 09:00:00.000 is out and
  // 09:00:00.001 is in, 16:59:59.999 is in and 17:00:00.000 is out.
  for (const Case& c : {Case{9, 0, 0, 0, false}, Case{17, 0, 0, 0, false}, Case{9, 0, 0, 1, true},
                        Case{12, 0, 0, 0, true}, Case{8, 59, 59, 999, false}, Case{16, 59, 59, 999, true}}) {
    clock.SetUtc(DateTime::FromParts(2024, 3, 1, c.hour, c.minute, c.second, c.millisecond));
    EXPECT_EQ(DateUtils::IsTimeInRange(9, 17), c.inRange) << c.hour << ":" << c.minute << ":" << c.second;
  }
  // The local time of day counts: 07:30 UTC is 09:30 in Athens.
  DateUtils::SetTimeZone("Europe/Athens");
  // 07:30 itself lies outside 9 to 17, so a check made on UTC would return false.
  clock.SetUtc(DateTime::FromParts(2024, 3, 1, 7, 30));
  EXPECT_TRUE(DateUtils::IsTimeInRange(9, 17));
}

TEST_F(DateUtilsTest, DurationTexts) {
  // 3'725 seconds are 62 minutes and 5 seconds; the minutes do not roll over into hours.
  EXPECT_EQ(DateUtils::MilisToMMSS(3'725'000), "62:05");
  EXPECT_EQ(DateUtils::MilisToMMSS(0), "00:00");
  EXPECT_EQ(DateUtils::MilisToMMSS(59'999), "00:59");
  EXPECT_EQ(DateUtils::ToStringHHDDMM(hours(26) + minutes(3) + seconds(9)), "26:03:09");
  EXPECT_EQ(DateUtils::ToStringHHDDMM(seconds(59)), "00:00:59");
  EXPECT_EQ(DateUtils::ToStringHHDDMM(milliseconds(999)), "00:00:00");
  EXPECT_EQ(DateUtils::ToStringHHDDMM(hours(100)), "100:00:00");
  // The same duration is 1 hour, 2 minutes and 5 seconds, and the seconds are dropped, not
  // rounded.
  EXPECT_EQ(DateUtils::ToStringHHMM(3'725'000), "01:02");
  EXPECT_EQ(DateUtils::ToStringHHMM(90'000'000), "25:00");
  EXPECT_EQ(DateUtils::ToDay(172'800'005), 2);
  EXPECT_EQ(DateUtils::ToDay(86'399'999), 0);
  EXPECT_FLOAT_EQ(DateUtils::MiliSecondsToSeconds(1500.0f), 1.5f);
}

TEST_F(DateUtilsTest, ToStringDateOrHHMMShowsTheDateOnlyForAnotherDay) {
  const int64_t earlierToday = kMarch1Noon - 3 * 3'600'000 - 55 * 60'000;  // 08:05
  const int64_t yesterday = kMarch1Noon - 12 * 3'600'000 - 30 * 60'000;    // 2024-02-29 23:30
  EXPECT_EQ(DateUtils::ToStringDateOrHHMM(earlierToday), "08:05");
  EXPECT_EQ(DateUtils::ToStringDateOrHHMM(yesterday), "29 February 23:30");
  Culture::SetCurrent("el-GR");
  // The month name follows the culture, while the day, the time and their order stay as before.
  EXPECT_EQ(DateUtils::ToStringDateOrHHMM(yesterday), "29 \u03a6\u03b5\u03b2\u03c1\u03bf\u03c5\u03b1\u03c1\u03af\u03bf\u03c5 23:30");
  // In Athens that instant is already 01:30 on the same local day as now.
  DateUtils::SetTimeZone("Europe/Athens");
  EXPECT_EQ(DateUtils::ToStringDateOrHHMM(yesterday), "01:30");
}

TEST_F(DateUtilsTest, CalendarComparisons) {
  DateTime morning = DateTime::FromParts(2024, 3, 1, 6, 0);
  DateTime evening = DateTime::FromParts(2024, 3, 1, 22, 15);
  EXPECT_TRUE(DateUtils::IsToday(morning));
  EXPECT_FALSE(DateUtils::IsToday(DateTime::FromParts(2024, 2, 29, 23, 59)));
  EXPECT_TRUE(DateUtils::IsSameDay(morning, evening));
  // Same month and day a year apart: the whole date counts, not the day number.
  EXPECT_FALSE(DateUtils::IsSameDay(morning, DateTime::FromParts(2023, 3, 1)));
  EXPECT_TRUE(DateUtils::IsSameYear(morning, DateTime::FromParts(2024, 12, 31)));
}

TEST(DateTime, FieldsAndBounds) {
  DateTime leap = DateTime::FromParts(2024, 2, 29, 23, 59, 58, 7);
  EXPECT_EQ(leap.Year(), 2024);
  EXPECT_EQ(leap.Month(), 2);
  EXPECT_EQ(leap.Day(), 29);
  EXPECT_EQ(leap.Hour(), 23);
  EXPECT_EQ(leap.Minute(), 59);
  EXPECT_EQ(leap.Second(), 58);
  EXPECT_EQ(leap.Millisecond(), 7);
  EXPECT_EQ(leap.Date(), DateTime::FromParts(2024, 2, 29));
  EXPECT_EQ(leap.TimeOfDay(), hours(23) + minutes(59) + seconds(58) + milliseconds(7));
  // 23:59:58.007 plus two seconds crosses midnight out of 29 February and lands on 1 March.
  EXPECT_EQ((leap + seconds(2)).Day(), 1);
  EXPECT_EQ(DateTime(0).Year(), 1);
  EXPECT_EQ(DateTime(DateTime::kMaxTicks).Year(), 9999);
  EXPECT_THROW(DateTime::FromParts(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime::FromParts(2024, 1, 1, 24), std::out_of_range);
  EXPECT_THROW(DateTime(-1), std::out_of_range);
  // The sum still fits in int64_t; it fails because operator+ builds its result through the
  // range-checked constructor.
  EXPECT_THROW(DateTime(DateTime::kMaxTicks) + seconds(1), std::out_of_range);
}

}  // namespace
}  // namespace tovak::game
