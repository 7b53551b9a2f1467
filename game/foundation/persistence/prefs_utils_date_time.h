#pragma once
// The date-time value of the typed persistence: 100-nanosecond ticks since 0001-01-01 00:00 with the
// kind of time it is (UTC, local or unspecified), and its two stored texts: the exact round-trip form of
// the wrapper ("2024-05-06T03:04:05.1234567Z") and the lenient legacy form ("yyyy-MM-ddThh:mm:ssZ").
//
// Local time comes from one offset provider (the device's time zone by default); tests set a fixed one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/text/date_time_kind.h"

namespace tovak::game {


struct StoredDateTime {
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  // NOTE: equal by ticks only; the kind is not compared.
  friend bool operator==(const StoredDateTime& a, const StoredDateTime& b) { return a.ticks == b.ticks; }

  // std::out_of_range for a date or time outside 0001-01-01..9999-12-31 or an invalid field.
  static StoredDateTime FromParts(int year, int month, int day, int hour, int minute, int second,
                                  int64_t fractionTicks = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  struct Parts {
    int year, month, day, hour, minute, second;
    int64_t fractionTicks;
  };
  Parts ToParts() const;
};

struct DateTimeTexts {
  // The local offset, in ticks, at a UTC instant given in ticks. Any thread; set it before use (tests:
  // in SetUp, and back to the default with an empty function in TearDown).
  static void SetLocalOffsetProvider(std::function<int64_t(int64_t utcTicks)> provider);
  static int64_t LocalOffsetTicks(int64_t utcTicks);

  // The exact ISO 8601 round-trip text: yyyy-MM-ddTHH:mm:ss.fffffff, then Z for UTC, +hh:mm/-hh:mm
  // for local, nothing for unspecified.
  static std::string ToRoundTripText(const StoredDateTime& value);
  // Only that exact form: Z gives UTC, an offset gives the local time of that instant, none gives an
  // unspecified time; nothing for any other text.
  static std::optional<StoredDateTime> ParseRoundTripText(std::string_view text);

  // The legacy stored form: year, month and day with "-", T, the hour on the 12-hour clock (01-12, no AM or
  // PM), minutes and seconds with ":", and Z; the time is written as it is, not converted to UTC.
  static std::string ToLegacyText(const StoredDateTime& value);
  // Lenient: yyyy-M-d, optionally with T or a space and H:mm[:ss[.fraction]], optionally with Z or an
  // offset (then read as that instant in local time), white space around. Nothing for any other text.
  static std::optional<StoredDateTime> ParseLegacyText(std::string_view text);
};

}  // namespace tovak::game
