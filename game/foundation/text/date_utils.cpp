/*
 * Converts between tick counts, calendar dates, Unix milliseconds and display texts, in UTC or in
 * a local zone. Ticks count from 0001-01-01, and a DateTime built from them is checked against the
 * calendar's range by its constructor. The current time comes from one replaceable clock, while
 * local times add the offset that the selected ICU zone has at that instant. Clock and zone are
 * process-wide state: changing either affects all later calls on every thread.
 */
#include "game/foundation/text/date_utils.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"

namespace tovak::game {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr int64_t kMillisecondsPerMinute = 60'000;
constexpr int64_t kMillisecondsPerHour = 3'600'000;
constexpr int64_t kMillisecondsPerDay = 86'400'000;

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = DateTime::kUnixEpochTicks / DateTime::kTicksPerDay;

// Ticks are not negative, so the division rounds down to whole days. Tick 0 becomes day -719162
// relative to 1970, which is 0001-01-01.
year_month_day CivilDate(int64_t ticks) {
  return year_month_day(sys_days(days(ticks / DateTime::kTicksPerDay - kEpochDays)));
}

// C++ division cuts towards zero; this one rounds down. -1 / 3600000 is 0 with a remainder and
// unlike signs, so the result is -1, while an exact -3600000 / 3600000 stays -1.
int64_t FloorDivide(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

class SystemUtcClock final : public IUtcClock {
 public:
  int64_t UtcNowTicks() const override {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::kUnixEpochTicks + std::chrono::duration_cast<TimeSpan>(sinceEpoch).count();
  }
};

const SystemUtcClock kSystemClock;
// Borrowed, not owned: a clock set here must outlive its use.
std::atomic<const IUtcClock*> gClock{&kSystemClock};

struct ZoneState {
  std::mutex mutex;
  std::shared_ptr<const icu::TimeZone> zone;  // null: the device's zone
};

ZoneState& TheZone() {
  static ZoneState state;
  return state;
}

// Returns a shared pointer so that the caller can use the zone after the lock is released, even if
// SetTimeZone replaces it meanwhile. The device's zone is looked up once and kept; a later change
// of it is seen only after SetTimeZone with an empty id clears the entry.
std::shared_ptr<const icu::TimeZone> CurrentZone() {
  ZoneState& state = TheZone();
  std::lock_guard lock(state.mutex);
  if (!state.zone) state.zone = std::shared_ptr<const icu::TimeZone>(icu::TimeZone::createDefault());
  return state.zone;
}

// The zone's offset from UTC at the instant `utcTicks`, in ticks.
int64_t OffsetTicks(const icu::TimeZone& zone, int64_t utcTicks) {
  UDate instant = static_cast<double>(utcTicks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerMillisecond;
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The false says that the instant is in UTC, not local wall time. ICU reports the standard
  // offset and the daylight saving part separately, in milliseconds, so both are added. On failure
  // the zone counts as UTC.
  zone.getOffset(instant, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (static_cast<int64_t>(raw) + dst) * DateTime::kTicksPerMillisecond;
}

// The constructor throws when the offset pushes a time near either end of the calendar out of
// range.
DateTime ToLocal(int64_t utcTicks) {
  return DateTime(utcTicks + OffsetTicks(*CurrentZone(), utcTicks), DateTimeKind::Local);
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  if (ticks < 0 || ticks > kMaxTicks) throw std::out_of_range("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
  year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                      std::chrono::day(static_cast<unsigned>(day))};
  // The int ranges are tested besides ok(): chrono accepts year 0, and its month type cannot hold
  // every int, so an outsized month might pass as a valid one. ok() refuses dates the month lacks,
  // such as 30 February.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || !date.ok()) {
    throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    throw std::out_of_range("Hour, Minute, and Second parameters describe an un-representable DateTime.");
  }
  int64_t dayNumber = sys_days(date).time_since_epoch().count() + kEpochDays;
  return DateTime(dayNumber * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
                      second * kTicksPerSecond + millisecond * kTicksPerMillisecond,
                  kind);
}

int DateTime::Year() const { return static_cast<int>(CivilDate(ticks_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CivilDate(ticks_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilDate(ticks_).day())); }
// The tick count starts at midnight, so whole hours modulo 24 give the hour of the day; the
// smaller units work the same way.
int DateTime::Hour() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }

void DateUtils::SetClock(const IUtcClock* clock) { gClock.store(clock ? clock : &kSystemClock); }

void DateUtils::SetTimeZone(std::string_view zoneId) {
  std::shared_ptr<const icu::TimeZone> zone;
  if (!zoneId.empty()) {
    icu::UnicodeString id = icu::UnicodeString::fromUTF8(icu::StringPiece(zoneId.data(), static_cast<int32_t>(zoneId.size())));
    // ICU answers an unrecognised id with its placeholder zone instead of null, so the resolved id
    // shows whether the lookup worked.
    zone.reset(icu::TimeZone::createTimeZone(id));
    icu::UnicodeString resolved;
    zone->getID(resolved);
    if (resolved == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
      throw std::invalid_argument("Unknown time zone: " + std::string(zoneId));
    }
  }
  ZoneState& state = TheZone();
  std::lock_guard lock(state.mutex);
  // Reached only with a valid or empty id, so a bad one leaves the earlier zone in force. A null
  // pointer makes CurrentZone look up the device's zone again.
  state.zone = std::move(zone);
}

void DateUtils::ResetForTests() {
  SetClock(nullptr);
  SetTimeZone({});
}

DateTime DateUtils::UtcNow() { return DateTime(CurrentUTCTimeToTicks(), DateTimeKind::Utc); }
DateTime DateUtils::Now() { return ToLocal(CurrentUTCTimeToTicks()); }
DateTime DateUtils::Today() { return Now().Date(); }

int64_t DateUtils::CurrentUTCTimeToTicks() { return gClock.load()->UtcNowTicks(); }

// Passes through a DateTime, so a clock reading outside the calendar throws here;
// CurrentUTCTimeToSecond works on the bare ticks and has no such check.
int64_t DateUtils::CurrentUTCTimeToMillisecond() { return UtcDateTimeToMillisecond(UtcNow()); }

int64_t DateUtils::CurrentUTCTimeToSecond() {
  return (CurrentUTCTimeToTicks() - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
}

int64_t DateUtils::UtcDateTimeToMillisecond(DateTime dateTime) {
  return (dateTime.Ticks() - DateTime::kUnixEpochTicks) / DateTime::kTicksPerMillisecond;
}

DateTime DateUtils::MillisecondToUtcTime(double milliseconds) {
  constexpr double kMaxMilliseconds = static_cast<double>(DateTime::kMaxTicks / DateTime::kTicksPerMillisecond);
  // Rounds halves away from zero once the cast below cuts the fraction: 1.5 becomes 2 and -1.5
  // becomes -2.
  double rounded = milliseconds + (milliseconds >= 0 ? 0.5 : -0.5);
  // Written as a negated "less than" so that NaN is refused too, and placed before the cast
  // because converting an outsized double to int64_t is undefined. A value that passes may still
  // leave the calendar once the epoch is added; then the DateTime constructor throws.
  if (!(std::fabs(rounded) < kMaxMilliseconds)) {
    throw std::out_of_range("Value to add was out of range.");
  }
  auto whole = static_cast<int64_t>(rounded);
  return DateTime(DateTime::kUnixEpochTicks + whole * DateTime::kTicksPerMillisecond, DateTimeKind::Utc);
}

DateTime DateUtils::MillisecondToLocalTime(double milliseconds) {
  return ToLocal(MillisecondToUtcTime(milliseconds).Ticks());
}

std::chrono::minutes DateUtils::UTCTimeOffset() {
  // NOTE: two clock readings, local first; the later UTC reading makes the difference a little
  // short of the zone's offset on a running clock, which the rounding up absorbs.
  DateTime local = Now();
  DateTime utc = UtcNow();
  // With a zone at +120 minutes and 6 ms between the readings this is 119.9999, rounded up to 120.
  // At -300 it is -300.0001, and ceil gives -300.
  double minutes = static_cast<double>((local - utc).count()) / DateTime::kTicksPerMinute;
  return std::chrono::minutes(static_cast<int64_t>(std::ceil(minutes)));
}

bool DateUtils::IsTimeInRange(int minHour, int maxHour) {
  TimeSpan timeOfDay = Now().TimeOfDay();
  // Both ends are excluded: for 9 to 17, exactly 09:00 is outside and one tick later is inside.
  // minHour must be the smaller one, as the range does not run across midnight.
  return timeOfDay > std::chrono::hours(minHour) && timeOfDay < std::chrono::hours(maxHour);
}

// Minutes do not roll over into hours: 3725000 ms gives 62 minutes and 5 seconds, "62:05".
std::string DateUtils::MilisToMMSS(int64_t milliseconds) {
  return Format("{0:00}:{1:00}", {milliseconds / kMillisecondsPerMinute, milliseconds / 1000 % 60});
}

// Writes hours, minutes and seconds. Hours do not roll over into days: 90061 seconds give
// "25:01:01".
std::string DateUtils::ToStringHHDDMM(TimeSpan duration) {
  int64_t ticks = duration.count();
  return Format("{0:00}:{1:00}:{2:00}", {FloorDivide(ticks, DateTime::kTicksPerHour),
                                         ticks / DateTime::kTicksPerMinute % 60, ticks / DateTime::kTicksPerSecond % 60});
}

// Hours run on past 24 here too, and seconds are dropped: 90059000 ms gives "25:00".
std::string DateUtils::ToStringHHMM(int64_t milliseconds) {
  return Format("{0:00}:{1:00}", {FloorDivide(milliseconds, kMillisecondsPerHour),
                                  milliseconds / kMillisecondsPerMinute % 60});
}

// Counts whole days: 172799999 ms, one short of two days, gives 1.
int64_t DateUtils::ToDay(int64_t milliseconds) { return milliseconds / kMillisecondsPerDay; }

std::string DateUtils::ToStringDateOrHHMM(int64_t milliseconds) {
  // The local time only decides the pattern. The formatter gets the original UTC milliseconds and
  // applies the zone itself; passing it local time would add the offset twice.
  DateTime local = MillisecondToLocalTime(static_cast<double>(milliseconds));
  const char* pattern = IsToday(local) ? "HH:mm" : "dd MMMM HH:mm";
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale(Culture::Current().IcuLocaleId().c_str());
  locale.setKeywordValue("numbers", "latn", status);  // ASCII digits in every culture, as the platform writes
  icu::SimpleDateFormat format(icu::UnicodeString(pattern), locale, status);
  // One check covers both the keyword and the formatter, since ICU passes an earlier failure
  // through. The result is then an empty string.
  if (U_FAILURE(status)) return {};
  format.setTimeZone(*CurrentZone());
  icu::UnicodeString text;
  format.format(static_cast<UDate>(milliseconds), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace tovak::game
