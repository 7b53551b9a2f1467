#pragma once
// The system's clock (UTC milliseconds since 1970, read from an injectable clock), calendar date-times in
// 100-nanosecond ticks since 0001-01-01, conversions to the device's local time and duration texts.
// Thread-safe; SetClock and SetTimeZone are for start-up and tests.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/foundation/text/date_time_kind.h"

namespace tovak::game {

// A duration in 100-nanosecond ticks; std::chrono durations convert into it.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;


// A calendar date and time of day in ticks since 0001-01-01 00:00, with the kind it was made as.
// Comparisons look at the ticks only.
class DateTime {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  // Ticks outside [0, kMaxTicks] fail with std::out_of_range.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // Fails with std::out_of_range for a field outside its range.
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  DateTime Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % kTicksPerDay); }

  DateTime operator+(TimeSpan span) const { return DateTime(ticks_ + span.count(), kind_); }
  DateTime operator-(TimeSpan span) const { return DateTime(ticks_ - span.count(), kind_); }
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  friend bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// The source of the current UTC time.
class IUtcClock {
 public:
  virtual ~IUtcClock() = default;
  virtual int64_t UtcNowTicks() const = 0;  // ticks since 0001-01-01 UTC
};

// A clock that tests set by hand. Thread-safe.
class ManualUtcClock final : public IUtcClock {
 public:
  explicit ManualUtcClock(int64_t utcMilliseconds = 0) { SetUtcMilliseconds(utcMilliseconds); }
  void SetUtcMilliseconds(int64_t milliseconds) {
    ticks_ = DateTime::kUnixEpochTicks + milliseconds * DateTime::kTicksPerMillisecond;
  }
  void SetUtc(DateTime utc) { ticks_ = utc.Ticks(); }
  void AdvanceMilliseconds(int64_t milliseconds) { ticks_ += milliseconds * DateTime::kTicksPerMillisecond; }
  int64_t UtcNowTicks() const override { return ticks_; }

 private:
  std::atomic<int64_t> ticks_{DateTime::kUnixEpochTicks};
};

class DateUtils {
 public:
  // The epoch of every millisecond time of the system: 1970-01-01 00:00:00 UTC.
  static DateTime StartDate() { return DateTime(DateTime::kUnixEpochTicks, DateTimeKind::Utc); }

  // The clock is not owned and must outlive its use; nullptr restores the system clock.
  static void SetClock(const IUtcClock* clock);
  // An IANA zone ("Europe/Athens") or a fixed offset ("GMT+03:00") for the device's local time; "" restores
  // the device's zone. An unknown zone fails with std::invalid_argument.
  static void SetTimeZone(std::string_view zoneId);
  // The system clock and the device's zone again.
  static void ResetForTests();

  static DateTime UtcNow();
  static DateTime Now();    // local
  static DateTime Today();  // local midnight

  // Now in whole milliseconds (whole seconds, ticks) since the epoch, the fraction dropped. Independent of
  // the time zone.
  static int64_t CurrentUTCTimeToMillisecond();
  static int64_t CurrentUTCTimeToSecond();
  static int64_t CurrentUTCTimeToTicks();  // since 0001-01-01, as the stored "lld" and "pnlt" are

  // Whole milliseconds from the epoch to dateTime, taken as UTC without conversion; the fraction is cut
  // toward zero.
  static int64_t UtcDateTimeToMillisecond(DateTime dateTime);
  // The instant `milliseconds` after the epoch, rounded to a whole millisecond (halves away from zero).
  // NaN or an instant outside the calendar fails with std::out_of_range.
  static DateTime MillisecondToUtcTime(double milliseconds);
  static DateTime MillisecondToLocalTime(double milliseconds);
  // Local time minus UTC, rounded up to whole minutes.
  static std::chrono::minutes UTCTimeOffset();

  static float MiliSecondsToSeconds(float value) { return value / 1000.0f; }
  // The local time of day lies strictly between minHour:00 and maxHour:00.
  static bool IsTimeInRange(int minHour, int maxHour);

  // "{0:00}:{1:00}": whole minutes (two digits or more) and seconds 0-59.
  static std::string MilisToMMSS(int64_t milliseconds);
  // "{0:00}:{1:00}:{2:00}": whole hours, minutes 0-59 and seconds 0-59 ("26:03:09").
  static std::string ToStringHHDDMM(TimeSpan duration);
  // "{0:00}:{1:00}": whole hours and minutes 0-59.
  static std::string ToStringHHMM(int64_t milliseconds);
  // Whole days, the fraction dropped.
  static int64_t ToDay(int64_t milliseconds);
  // The instant in local time in the current culture: "HH:mm" on today's local date, else "dd MMMM HH:mm".
  static std::string ToStringDateOrHHMM(int64_t milliseconds);

  static bool IsToday(DateTime dateTime) { return dateTime.Date() == Today().Date(); }
  static bool IsSameDay(DateTime a, DateTime b) { return a.Date() == b.Date(); }
  static bool IsSameYear(DateTime a, DateTime b) { return a.Year() == b.Year(); }
};

}  // namespace tovak::game
