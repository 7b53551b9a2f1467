/*
 * Converts between calendar fields and tick counts, and writes and parses the two stored texts of
 * a time. Fields are range-checked, turned into a day number by the civil-calendar helpers and
 * then into ticks; writing splits the ticks again and pads the fields. Both parsers walk the text
 * with a Cursor, validate through Make, which answers a bad date with an empty optional instead of
 * an exception, and pass times that carry an offset to AtOffsetToLocal. The offset provider is the
 * one shared mutable state: a mutex guards it, and an empty provider means the device's time zone.
 */
#include "game/foundation/persistence/prefs_utils_date_time.h"

#include <ctime>
#include <mutex>
#include <stdexcept>

namespace tovak::game {

namespace {

constexpr int64_t kTicksPerMinute = 60 * StoredDateTime::kTicksPerSecond;
constexpr int64_t kTicksPerDay = 24 * 60 * kTicksPerMinute;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as months of the previous year, so that a leap day is the last day
  // of the shifted year and moves no other month.
  year -= month <= 2;
  // Integer division truncates toward zero, so a negative year is lowered by 399 first to get the
  // floor. An era is 400 years, or 146097 days.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // March is month 0 here. For 1970-01-01 the year becomes 1969 and the month 10, so dayOfYear is
  // (1530 + 2) / 5 = 306; with era 4 and yearOfEra 369 the sum is 584388 + 135080 - 719468 = 0.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil: the same shift puts day 0 at 0000-03-01, and the steps are undone
// from era to year to month.
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // The corrections take out the leap days before dividing by 365. On the last day of an era,
  // 146096 - 100 + 4 - 1 = 145999 gives year 399, where a plain division would give 400.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  // January and February go back to the calendar year they were taken from.
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

// Equals -719162. Subtracting it turns a day number counted from 1970 into one counted from
// 0001-01-01, the origin of the ticks.
const int64_t kDaysBeforeYearOne = DaysFromCivil(1, 1, 1);

// The month must already be within 1..12, as it indexes the table; both callers test it earlier in
// the same || chain.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int64_t DeviceLocalOffset(int64_t utcTicks) {
  // The system clock functions count from 1970, which lies 719162 days after the tick origin.
  const int64_t unixTicks = utcTicks - (DaysFromCivil(1970, 1, 1) - kDaysBeforeYearOne) * kTicksPerDay;
  const auto seconds = static_cast<std::time_t>(unixTicks / StoredDateTime::kTicksPerSecond);
  std::tm local{};
  // With no answer from the system the offset is 0, so local time then equals UTC.
  if (!localtime_r(&seconds, &local)) return 0;
  // tm_gmtoff is in seconds, positive east of UTC, and includes daylight saving time in force at
  // that instant.
  return static_cast<int64_t>(local.tm_gmtoff) * StoredDateTime::kTicksPerSecond;
}

struct OffsetState {
  std::mutex mutex;
  std::function<int64_t(int64_t)> provider;
};

OffsetState& Offsets() {
  static OffsetState state;
  return state;
}

// A text read left to right; every reader answers false and leaves the position alone on a mismatch.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Between min and max digits.
  bool Digits(size_t min, size_t max, int64_t& value, size_t* count = nullptr) {
    size_t n = 0;
    int64_t v = 0;
    // Stops at max digits even if more follow: a fifth digit of a year stays in the text and makes
    // the following Take('-') fail.
    while (n < max && pos_ + n < text_.size() && text_[pos_ + n] >= '0' && text_[pos_ + n] <= '9') {
      v = v * 10 + (text_[pos_ + n] - '0');
      ++n;
    }
    if (n < min) return false;
    // The position and the outputs change together, after the minimum is met, so a failed read
    // leaves the caller's default values intact.
    pos_ += n;
    value = v;
    if (count) *count = n;
    return true;
  }
  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::optional<StoredDateTime> Make(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                   int64_t second, int64_t fraction, DateTimeKind kind) {
  // Negative times and too large fractions are not tested, because the values come from
  // Cursor::Digits, which yields no sign, and a fraction has at most seven digits. Year and month
  // are checked before the casts for DaysInMonth. What passes here also passes the check in
  // FromParts, so that one does not throw.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(static_cast<int>(year), static_cast<int>(month)) || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  return StoredDateTime::FromParts(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                                   static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second), fraction,
                                   kind);
}

// A time given at `offsetTicks` from UTC, as the local time of the same instant.
std::optional<StoredDateTime> AtOffsetToLocal(const StoredDateTime& clock, int64_t offsetTicks) {
  // 12:00 at +02:00 is 10:00 UTC, and with a local offset of -03:30 it becomes 06:30. Both steps
  // are range-checked, since either can leave the calendar: 0001-01-01T00:00 at +01:00 lies an
  // hour before tick 0.
  const int64_t utc = clock.ticks - offsetTicks;
  if (utc < 0 || utc > StoredDateTime::kMaxTicks) return std::nullopt;
  const int64_t local = utc + DateTimeTexts::LocalOffsetTicks(utc);
  if (local < 0 || local > StoredDateTime::kMaxTicks) return std::nullopt;
  return StoredDateTime{local, DateTimeKind::Local};
}

std::string TwoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::string DateText(const StoredDateTime::Parts& p) {
  std::string year = std::to_string(p.year);
  // Needs a year of at most four digits, because 4 - year.size() is unsigned and would wrap. Year
  // 33 becomes "0033".
  return std::string(4 - year.size(), '0') + year + "-" + TwoDigits(p.month) + "-" + TwoDigits(p.day);
}

}  // namespace

StoredDateTime StoredDateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                         int64_t fractionTicks, DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
      fractionTicks >= kTicksPerSecond)
    throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
  const int64_t days = DaysFromCivil(year, month, day) - kDaysBeforeYearOne;
  // The time of day is at most 86399 seconds and fits an int; the multiplication by the tick
  // constants is done in 64 bits.
  const int64_t ticks = days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond + fractionTicks;
  return {ticks, kind};
}

StoredDateTime::Parts StoredDateTime::ToParts() const {
  Parts parts{};
  // Expects ticks of 0 or more: / and % truncate toward zero, so negative ticks would give
  // negative time fields.
  const int64_t days = ticks / kTicksPerDay;
  int64_t rest = ticks % kTicksPerDay;
  CivilFromDays(days + kDaysBeforeYearOne, parts.year, parts.month, parts.day);
  parts.fractionTicks = rest % kTicksPerSecond;
  rest /= kTicksPerSecond;
  parts.second = static_cast<int>(rest % 60);
  parts.minute = static_cast<int>(rest / 60 % 60);
  parts.hour = static_cast<int>(rest / 3600);
  return parts;
}

void DateTimeTexts::SetLocalOffsetProvider(std::function<int64_t(int64_t utcTicks)> provider) {
  std::lock_guard lock(Offsets().mutex);
  Offsets().provider = std::move(provider);
}

int64_t DateTimeTexts::LocalOffsetTicks(int64_t utcTicks) {
  std::function<int64_t(int64_t)> provider;
  {
    // The provider is copied under the lock and called after its release, so a provider that
    // itself calls into DateTimeTexts does not deadlock on the non-recursive mutex.
    std::lock_guard lock(Offsets().mutex);
    provider = Offsets().provider;
  }
  return provider ? provider(utcTicks) : DeviceLocalOffset(utcTicks);
}

std::string DateTimeTexts::ToRoundTripText(const StoredDateTime& value) {
  const StoredDateTime::Parts p = value.ToParts();
  // Padded on the left to seven digits, as the digits count ticks: 16 becomes "0000016".
  std::string fraction = std::to_string(p.fractionTicks);
  std::string text = DateText(p) + "T" + TwoDigits(p.hour) + ":" + TwoDigits(p.minute) + ":" + TwoDigits(p.second) +
                     "." + std::string(7 - fraction.size(), '0') + fraction;
  if (value.kind == DateTimeKind::Utc) return text + "Z";
  if (value.kind == DateTimeKind::Local) {
    // The offset in force at this local time: found through the UTC instant it roughly stands for.
    const int64_t offset = LocalOffsetTicks(value.ticks - LocalOffsetTicks(value.ticks));
    // The sign is split off so that hours and minutes are both taken from a positive number:
    // -03:30 is 210 minutes, written "-", "03", "30". Seconds within an offset are dropped.
    const int64_t minutes = (offset < 0 ? -offset : offset) / kTicksPerMinute;
    text += offset < 0 ? "-" : "+";
    text += TwoDigits(static_cast<int>(minutes / 60 % 100)) + ":" + TwoDigits(static_cast<int>(minutes % 60));
  }
  return text;
}

std::optional<StoredDateTime> DateTimeTexts::ParseRoundTripText(std::string_view text) {
  Cursor in(text);
  int64_t year, month, day, hour, minute, second, fraction;
  // The variables start uninitialised; the && chain ensures that they are read only after every
  // field has matched.
  if (!(in.Digits(4, 4, year) && in.Take('-') && in.Digits(2, 2, month) && in.Take('-') && in.Digits(2, 2, day) &&
        in.Take('T') && in.Digits(2, 2, hour) && in.Take(':') && in.Digits(2, 2, minute) && in.Take(':') &&
        in.Digits(2, 2, second) && in.Take('.') && in.Digits(7, 7, fraction)))
    return std::nullopt;
  if (in.AtEnd()) return Make(year, month, day, hour, minute, second, fraction, DateTimeKind::Unspecified);
  if (in.Take('Z')) {
    if (!in.AtEnd()) return std::nullopt;
    return Make(year, month, day, hour, minute, second, fraction, DateTimeKind::Utc);
  }
  const bool negative = in.Take('-');
  if (!negative && !in.Take('+')) return std::nullopt;
  int64_t offsetHours, offsetMinutes;
  // The offset limit is tested on hours and minutes separately, so +14:59 still passes.
  if (!(in.Digits(2, 2, offsetHours) && in.Take(':') && in.Digits(2, 2, offsetMinutes) && in.AtEnd()) ||
      offsetHours > 14 || offsetMinutes > 59)
    return std::nullopt;
  const auto clock = Make(year, month, day, hour, minute, second, fraction, DateTimeKind::Unspecified);
  if (!clock) return std::nullopt;
  const int64_t offset = (offsetHours * 60 + offsetMinutes) * kTicksPerMinute;
  return AtOffsetToLocal(*clock, negative ? -offset : offset);
}

std::string DateTimeTexts::ToLegacyText(const StoredDateTime& value) {
  const StoredDateTime::Parts p = value.ToParts();
  // Hours 0 and 12 both become 12, and 13 becomes 01. The fraction and the kind leave no trace in
  // the text.
  const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  return DateText(p) + "T" + TwoDigits(hour12) + ":" + TwoDigits(p.minute) + ":" + TwoDigits(p.second) + "Z";
}

std::optional<StoredDateTime> DateTimeTexts::ParseLegacyText(std::string_view text) {
  Cursor in(text);
  in.SkipSpace();
  // The time fields start at 0 because the text may end after the date or the minutes.
  int64_t year, month, day, hour = 0, minute = 0, second = 0, fraction = 0;
  if (!(in.Digits(4, 4, year) && in.Take('-') && in.Digits(1, 2, month) && in.Take('-') && in.Digits(1, 2, day)))
    return std::nullopt;
  // Once a separator is taken, hour and minute are required, so "2024-05-06T" is refused.
  if (in.Take('T') || in.Take(' ')) {
    if (!(in.Digits(1, 2, hour) && in.Take(':') && in.Digits(2, 2, minute))) return std::nullopt;
    if (in.Take(':')) {
      if (!in.Digits(2, 2, second)) return std::nullopt;
      if (in.Take('.')) {
        size_t digits = 0;
        if (!in.Digits(1, 7, fraction, &digits)) return std::nullopt;
        // Scales the digits read to ticks: ".5" is 5 with one digit, multiplied by ten six times
        // to 5000000.
        for (; digits < 7; ++digits) fraction *= 10;
      }
    }
  }
  // Empty means that the text names no zone, which differs from an offset of 0: "Z" sets 0 and so
  // leads to a conversion to local time, not to a UTC value.
  std::optional<int64_t> offset;
  if (in.Take('Z')) {
    offset = 0;
  } else if (const bool negative = in.Take('-'); negative || in.Take('+')) {
    int64_t offsetHours, offsetMinutes = 0;
    if (!in.Digits(2, 2, offsetHours)) return std::nullopt;
    if (in.Take(':') && !in.Digits(2, 2, offsetMinutes)) return std::nullopt;
    if (offsetHours > 14 || offsetMinutes > 59) return std::nullopt;
    offset = (offsetHours * 60 + offsetMinutes) * kTicksPerMinute * (negative ? -1 : 1);
  }
  in.SkipSpace();
  if (!in.AtEnd()) return std::nullopt;
  const auto clock = Make(year, month, day, hour, minute, second, fraction, DateTimeKind::Unspecified);
  // One return for two cases: an invalid date gives the empty optional, a text without zone gives
  // its unspecified time unchanged.
  if (!clock || !offset) return clock;
  return AtOffsetToLocal(*clock, *offset);
}

}  // namespace tovak::game
