/*
 * Checks the tick arithmetic and both text forms against literal values. The fixture replaces the
 * device's time zone with a fixed offset, so the expected local texts hold on every machine.
 */
#include "game/foundation/persistence/prefs_utils_date_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovak::game {
namespace {

constexpr int64_t kMinute = 60 * StoredDateTime::kTicksPerSecond;

class DateTimeTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // West of UTC and not a whole hour, so that a lost sign or dropped offset minutes would show
    // in the expected texts.
    DateTimeTexts::SetLocalOffsetProvider([](int64_t) { return -(3 * 60 + 30) * kMinute; });  // UTC-03:30
  }
  // The provider is shared by the whole process; the empty function restores the device's zone for
  // tests that run later.
  void TearDown() override { DateTimeTexts::SetLocalOffsetProvider({}); }
};

TEST_F(DateTimeTextsTest, TicksCountFromYearOne) {
  EXPECT_EQ(StoredDateTime::FromParts(1, 1, 1, 0, 0, 0).ticks, 0);
  // 719162 days of 864000000000 ticks.
  EXPECT_EQ(StoredDateTime::FromParts(1970, 1, 1, 0, 0, 0).ticks, 621355968000000000);
  EXPECT_EQ(StoredDateTime::FromParts(9999, 12, 31, 23, 59, 59, 9999999).ticks, StoredDateTime::kMaxTicks);
  // Rebuilt from the ticks alone, so ToParts has nothing but the number to work from; the date is
  // a leap day.
  const auto parts = StoredDateTime{StoredDateTime::FromParts(2024, 2, 29, 13, 14, 15, 16).ticks}.ToParts();
  EXPECT_EQ(std::vector<int>({parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second}),
            std::vector<int>({2024, 2, 29, 13, 14, 15}));
  EXPECT_EQ(parts.fractionTicks, 16);
  // 2023 is not a leap year, and year 0 lies before the first representable date.
  EXPECT_THROW(StoredDateTime::FromParts(2023, 2, 29, 0, 0, 0), std::out_of_range);
  EXPECT_THROW(StoredDateTime::FromParts(0, 1, 1, 0, 0, 0), std::out_of_range);
}

TEST_F(DateTimeTextsTest, RoundTripTextIsExact) {
  struct Case {
    StoredDateTime value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {StoredDateTime::FromParts(2024, 5, 6, 3, 4, 5, 1234567, DateTimeKind::Utc), "2024-05-06T03:04:05.1234567Z"},
      {StoredDateTime::FromParts(2024, 5, 6, 23, 0, 0, 0, DateTimeKind::Local), "2024-05-06T23:00:00.0000000-03:30"},
      {StoredDateTime::FromParts(33, 12, 1, 0, 0, 0, 5), "0033-12-01T00:00:00.0000005"},
  };
  // Each case runs in both directions, writing the value and then parsing the expected text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateTimeTexts::ToRoundTripText(c.value), c.text);
    const auto parsed = DateTimeTexts::ParseRoundTripText(c.text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->ticks, c.value.ticks);
    // Compared separately because operator== of StoredDateTime ignores the kind.
    EXPECT_EQ(parsed->kind, c.value.kind);
  }
}

TEST_F(DateTimeTextsTest, AnOffsetIsReadAsTheLocalTimeOfThatInstant) {
  // 12:00 at +02:00 is 10:00 UTC, which is 06:30 at the fixture's -03:30.
  const auto parsed = DateTimeTexts::ParseRoundTripText("2024-05-06T12:00:00.0000000+02:00");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->kind, DateTimeKind::Local);
  EXPECT_EQ(DateTimeTexts::ToRoundTripText(*parsed), "2024-05-06T06:30:00.0000000-03:30");
}

TEST_F(DateTimeTextsTest, RoundTripParsingRefusesEveryOtherForm) {
  // The texts include a missing or short fraction, a lower-case z, a space for T, impossible dates
  // and hours, a one-digit offset hour and a trailing space. The last one is well formed, but its
  // UTC instant falls before year 1.
  for (const char* text : {"", "2024-05-06T03:04:05Z", "2024-05-06T03:04:05.123456Z", "2024-05-06T03:04:05.1234567z",
                           "2024-05-06 03:04:05.1234567Z", "2024-13-06T03:04:05.1234567Z", "2024-02-30T03:04:05.1234567Z",
                           "2024-05-06T24:00:00.0000000Z", "2024-05-06T03:04:05.1234567+2:00",
                           "2024-05-06T03:04:05.1234567Z ", "0001-01-01T00:00:00.0000000+01:00"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DateTimeTexts::ParseRoundTripText(text));
  }
}

TEST_F(DateTimeTextsTest, LegacyParsingIsLenient) {
  struct Case {
    const char* text;
    const char* roundTrip;  // nullptr: refused
  };
  // Texts with Z or an offset come back as local time: 03:00Z less 3:30 is 23:30 on the day
  // before. Those without a zone keep their clock time and get no suffix.
  const std::vector<Case> cases = {
      {"2024-05-06T03:00:00Z", "2024-05-05T23:30:00.0000000-03:30"},
      {" 2024-5-6 7:08 ", "2024-05-06T07:08:00.0000000"},
      {"2024-05-06", "2024-05-06T00:00:00.0000000"},
      {"2024-05-06T03:04:05.5", "2024-05-06T03:04:05.5000000"},
      {"2024-05-06T03:04:05+01:00", "2024-05-05T22:34:05.0000000-03:30"},
      {"", nullptr},
      {"2024-05-06T", nullptr},
      {"2024-05-06T03:04:05Zjunk", nullptr},
      {"06/05/2024", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = DateTimeTexts::ParseLegacyText(c.text);
    if (!c.roundTrip) {
      EXPECT_FALSE(parsed);
    } else {
      ASSERT_TRUE(parsed);
      // Comparing the round-trip text checks ticks and kind at once, as the suffix shows the kind.
      EXPECT_EQ(DateTimeTexts::ToRoundTripText(*parsed), c.roundTrip);
    }
  }
}

}  // namespace
}  // namespace tovak::game
