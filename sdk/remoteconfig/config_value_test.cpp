/*
 * Checks the typed reads of ConfigValue, mainly through one table that runs each sample value
 * through all five reads. Separate tests cover the edges of the 64-bit range and the wording of
 * the error. The table expects std::invalid_argument where a read must fail; std::overflow_error
 * belongs to the range test.
 */
#include "sdk/remoteconfig/config_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tovak::sdk::remoteconfig {
namespace {

using nlohmann::json;

// Each typed read over one table of server values: the expected result, or nothing when it must throw.
struct ReadCase {
  const char* name;
  json raw;
  std::optional<int64_t> asLong;
  std::optional<bool> asBool;
  std::optional<double> asDouble;
  // Not optional, unlike the others, because StringValue has a text for every kind of value.
  const char* asString;
};

TEST(ConfigValueTest, TypedReadsOfEveryKindOfValue) {
  // The int literals make signed JSON numbers, while the parser stores non-negative integers as
  // unsigned. LongValue has a branch for each; the unsigned one is reached in the overflow test.
  const ReadCase cases[] = {
      {"integer", 42, 42, true, 42.0, "42"},
      {"negative", -7, -7, true, -7.0, "-7"},
      {"zero", 0, 0, false, 0.0, "0"},
      {"whole real", 3.0, 3, true, 3.0, "3.0"},
      {"real", 2.5, std::nullopt, true, 2.5, "2.5"},
      {"true", true, std::nullopt, true, std::nullopt, "true"},
      {"text of an integer", " 12 ", 12, std::nullopt, 12.0, " 12 "},
      {"text with a plus", "+5", 5, std::nullopt, 5.0, "+5"},
      {"text with two signs", "+-5", std::nullopt, std::nullopt, std::nullopt, "+-5"},
      {"text of a real", "0.25", std::nullopt, std::nullopt, 0.25, "0.25"},
      {"text TRUE", "TRUE", std::nullopt, true, std::nullopt, "TRUE"},
      {"text false", "False", std::nullopt, false, std::nullopt, "False"},
      {"text yes", "yes", std::nullopt, std::nullopt, std::nullopt, "yes"},
      {"empty text", "", std::nullopt, std::nullopt, std::nullopt, ""},
      {"text inf", "inf", std::nullopt, std::nullopt, std::nullopt, "inf"},
      {"object", json{{"a", 1}}, std::nullopt, std::nullopt, std::nullopt, R"({"a":1})"},
      {"array", json::array({1, "x"}), std::nullopt, std::nullopt, std::nullopt, R"([1,"x"])"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ConfigValue value(c.raw);
    EXPECT_EQ(value.StringValue(), c.asString);
    // An empty expectation means that the read must throw, so no case goes unchecked.
    if (c.asLong) EXPECT_EQ(value.LongValue(), *c.asLong); else EXPECT_THROW(value.LongValue(), std::invalid_argument);
    if (c.asBool) EXPECT_EQ(value.BooleanValue(), *c.asBool); else EXPECT_THROW(value.BooleanValue(), std::invalid_argument);
    if (c.asDouble) EXPECT_EQ(value.DoubleValue(), *c.asDouble); else EXPECT_THROW(value.DoubleValue(), std::invalid_argument);
    const std::string text = c.asString;
    // The bytes must match the string form, so the number 42 gives the two characters '4' and '2',
    // not a binary integer.
    EXPECT_EQ(value.ByteArrayValue(), std::vector<uint8_t>(text.begin(), text.end()));
  }
}

// Tries both ends of the range and the first value above it, 2^63, in three forms. As an unsigned
// integer or a text it overflows; as a real it is refused as not a whole number, because that
// branch has one error for fractions and range.
TEST(ConfigValueTest, WholeNumbersBeyondSixtyFourBitsOverflow) {
  EXPECT_EQ(ConfigValue(json(9223372036854775807LL)).LongValue(), 9223372036854775807LL);
  EXPECT_EQ(ConfigValue(json("-9223372036854775808")).LongValue(), INT64_MIN);
  EXPECT_THROW(ConfigValue(json(9223372036854775808ULL)).LongValue(), std::overflow_error);
  EXPECT_THROW(ConfigValue(json("9223372036854775808")).LongValue(), std::overflow_error);
  EXPECT_THROW(ConfigValue(json(9223372036854775808.0)).LongValue(), std::invalid_argument);
}

TEST(ConfigValueTest, TheErrorNamesTheValue) {
  try {
    ConfigValue(json("abc")).LongValue();
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    // The quotes around abc come from the message showing the value as JSON.
    EXPECT_STREQ(e.what(), "Remote config value \"abc\" is not a whole number");
  }
}

}  // namespace
}  // namespace tovak::sdk::remoteconfig
