/*
 * Checks abbreviated amounts at both sides of the range limits, at the extremes of int64_t and
 * under a second locale. The expected texts combine Greek number formatting with suffixes from the
 * current locale, so the fixture resets the localization around each test.
 */
#include "game/foundation/text/number_utils.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/localization/localization.h"

namespace tovak::game {
namespace {

// The suffixes come from the shipped string table: "K", "M", "B", "T" in English.
class NumberUtilsTest : public ::testing::Test {
 protected:
  // Reset both before and after, so that a locale set in one test neither depends on earlier tests
  // nor leaks into later ones.
  NumberUtilsTest() { engine::Localization::ResetForTests(); }
  ~NumberUtilsTest() override { engine::Localization::ResetForTests(); }
};

TEST_F(NumberUtilsTest, ToAbbreviatedValue) {
  struct Case {
    int64_t source;
    const char* expected;
  };
  for (const Case& c : {
           Case{0, "0"},
           Case{5, "5"},
           Case{12345, "12.345"},
           Case{99999, "99.999"},
           Case{-99999, "-99.999"},
           Case{100000, "100K"},
           Case{123456, "123,46K"},
           Case{999999, "1000K"},  // the range picks the suffix before the rounding
           Case{1000000, "1M"},
           Case{1234567, "1,23M"},
           Case{1500000, "1,5M"},
           Case{-2500000, "-2,5M"},
           Case{999999999, "1000M"},
           Case{1000000000, "1B"},
           Case{2500000000000, "2,5T"},
           Case{std::numeric_limits<int64_t>::max(), "9223372,04T"},
           Case{std::numeric_limits<int64_t>::min(), "-9223372,04T"},
       }) {
    // The source is streamed so that a failure names the table row it came from.
    EXPECT_EQ(NumberUtils::ToAbbreviatedValue(c.source), c.expected) << c.source;
  }
  EXPECT_EQ(NumberUtils::ToAbbreviatedValue(5, true), "$5");
  // The minus sign belongs to the formatted amount, so the dollar sign ends up in front of it.
  EXPECT_EQ(NumberUtils::ToAbbreviatedValue(-1500000, true), "$-1,5M");
  EXPECT_EQ(NumberUtils::ToAbbreviatedValue(5, false), "5");
}

TEST_F(NumberUtilsTest, SuffixesFollowTheLocale) {
  engine::Localization::SetLocale("el");
  // Only the suffix changes with the locale; the decimal comma is the same as in the English
  // cases.
  EXPECT_EQ(NumberUtils::ToAbbreviatedValue(1500000), "1,5εκ.");
  EXPECT_EQ(NumberUtils::ToAbbreviatedValue(250000), "250χιλ.");
}

TEST_F(NumberUtilsTest, FormatNumber) {
  EXPECT_EQ(NumberUtils::FormatNumber(123456, 1000, "K"), "123,46K");
  EXPECT_EQ(NumberUtils::FormatNumber(100000, 1000, ""), "100");
  EXPECT_EQ(NumberUtils::FormatNumber(-1005, 1000, "x"), "-1,01x");  // 15 digits, then half away from zero
  // A divisor of 0 is accepted: the quotient is infinite and is written as the infinity sign, with
  // the suffix still added.
  EXPECT_EQ(NumberUtils::FormatNumber(1, 0, "x"), "\u221ex");
}

}  // namespace
}  // namespace tovak::game
