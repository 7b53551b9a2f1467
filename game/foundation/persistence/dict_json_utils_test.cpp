/*
 * Tests the tolerant member lookup, the pretty-printer, the guarded parser and the ForEach helper.
 * The lookup cases run from a table that pairs each result with whether an exception must be
 * logged, because a silent default and a failed conversion return the same value. The printer and
 * parser tests use exact texts and the limits declared in DictJsonUtils.
 */
#include "game/foundation/persistence/dict_json_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;

TEST(DictJsonUtilsTest, TryToGetOrDefaultConvertsByKind) {
  const nlohmann::json dict = nlohmann::json::parse(R"({
    "half": 2.5, "threeHalves": 3.5, "text12": "12", "abc": "abc", "nothing": null, "yes": true,
    "falseText": "false", "zero": 0, "upper": " TRUE ", "big": 5000000000, "neg": -1.5, "pi": 3.25,
    "list": [1, 2], "object": {"a": 1}, "flag": false
  })");
  // One lookup: read performs it and gives the result as text, so that cases of different target
  // types fit one table. logged is true where the conversion fails, and false for a missing or
  // null member although both return the default.
  struct Case {
    const char* name;
    std::function<std::string()> read;
    std::string expected;
    bool logged;
  };
  using D = DictJsonUtils;
  // Dumps the result as JSON, so a double of twelve reads "12.0" and a text keeps its quotes.
  const auto n = [](auto v) { return nlohmann::json(v).dump(); };
  // The lambdas hold dict and n by reference, so both must stay alive until the loop below has
  // run. Where no default is passed, a failed read gives an empty T, such as {} or [].
  const std::vector<Case> cases = {
      {"2.5 as int rounds to even", [&] { return n(D::TryToGetOrDefault<int32_t>(dict, "half", -1)); }, "2", false},
      {"3.5 as int rounds to even", [&] { return n(D::TryToGetOrDefault<int32_t>(dict, "threeHalves", -1)); }, "4", false},
      {"-1.5 as long", [&] { return n(D::TryToGetOrDefault<int64_t>(dict, "neg", 0)); }, "-2", false},
      {"text 12 as int", [&] { return n(D::TryToGetOrDefault<int32_t>(dict, "text12", -1)); }, "12", false},
      {"text abc as int", [&] { return n(D::TryToGetOrDefault<int32_t>(dict, "abc", -1)); }, "-1", true},
      {"missing key", [&] { return n(D::TryToGetOrDefault<int32_t>(dict, "absent", -1)); }, "-1", false},
      {"null value", [&] { return n(D::TryToGetOrDefault<int32_t>(dict, "nothing", -1)); }, "-1", false},
      {"boolean as int", [&] { return n(D::TryToGetOrDefault<int32_t>(dict, "yes", -1)); }, "1", false},
      {"5000000000 as int overflows", [&] { return n(D::TryToGetOrDefault<int32_t>(dict, "big", -1)); }, "-1", true},
      {"5000000000 as long", [&] { return n(D::TryToGetOrDefault<int64_t>(dict, "big", -1)); }, "5000000000", false},
      {"list as int", [&] { return n(D::TryToGetOrDefault<int32_t>(dict, "list", -1)); }, "-1", true},
      {"text false as bool", [&] { return n(D::TryToGetOrDefault<bool>(dict, "falseText", true)); }, "false", false},
      {"number 0 as bool", [&] { return n(D::TryToGetOrDefault<bool>(dict, "zero", true)); }, "false", false},
      {"number 2.5 as bool", [&] { return n(D::TryToGetOrDefault<bool>(dict, "half", false)); }, "true", false},
      {"text TRUE as bool", [&] { return n(D::TryToGetOrDefault<bool>(dict, "upper", false)); }, "true", false},
      {"text abc as bool", [&] { return n(D::TryToGetOrDefault<bool>(dict, "abc", true)); }, "true", true},
      {"number as text", [&] { return D::TryToGetOrDefault<std::string>(dict, "pi"); }, "3.25", false},
      {"boolean as text", [&] { return D::TryToGetOrDefault<std::string>(dict, "flag"); }, "False", false},
      {"list as text", [&] { return D::TryToGetOrDefault<std::string>(dict, "list"); }, "[1,2]", false},
      {"text as double", [&] { return n(D::TryToGetOrDefault<double>(dict, "text12")); }, "12.0", false},
      {"object as object", [&] { return n(D::TryToGetOrDefault<nlohmann::json::object_t>(dict, "object")); },
       "{\"a\":1}", false},
      {"list as object", [&] { return n(D::TryToGetOrDefault<nlohmann::json::object_t>(dict, "list")); }, "{}", true},
      {"list as list", [&] { return n(D::TryToGetOrDefault<nlohmann::json::array_t>(dict, "list")); }, "[1,2]", false},
      {"anything as a value", [&] { return n(D::TryToGetOrDefault<nlohmann::json>(dict, "abc")); }, "\"abc\"", false},
      {"other type through get", [&] { return n(D::TryToGetOrDefault<std::vector<int>>(dict, "object")); }, "[]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created inside the loop and before the read, so that the count below concerns this case
    // alone.
    LogCapture log;
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_EQ(log.Count(LogLevel::Exception), c.logged ? 1u : 0u);
  }
}

TEST(DictJsonUtilsTest, AFailedConversionLogsItsException) {
  LogCapture log;
  // nlohmann reads a braced list of pairs that start with a text as an object, so this is
  // {"level": "abc"}.
  const nlohmann::json dict = {{"level", "abc"}};
  EXPECT_EQ(DictJsonUtils::TryToGetOrDefault<int32_t>(dict, "level", 3), 3);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "Input string was not in a correct format."));
  // An array has no members to look up, so the default returns before any conversion is tried.
  EXPECT_EQ(DictJsonUtils::TryToGetOrDefault<int32_t>(nlohmann::json::array({1}), "level", 4), 4);  // no object
}

TEST(DictJsonUtilsTest, ToBeautyJsonIndentsByFourSpaces) {
  // The object puts its member at four spaces and the array its items at eight; each close bracket
  // drops back one level first.
  EXPECT_EQ(DictJsonUtils::ToBeautyJSON(R"({"a":[1,2]})"), "{\n    \"a\": [\n        1,\n        2\n    ]\n}");
  // Commas, braces and colons inside texts stay as they are; an escaped quote does not end a text.
  EXPECT_EQ(DictJsonUtils::ToBeautyJSON(R"({"k":"a,{b}:\"c,d\""})"), "{\n    \"k\": \"a,{b}:\\\"c,d\\\"\"\n}");
  // Two backslashes escape each other: the quote after them ends the text.
  EXPECT_EQ(DictJsonUtils::ToBeautyJSON(R"(["\\",1])"), "[\n    \"\\\\\",\n    1\n]");
  // Both brackets are unbalanced: the level is held at zero, so each gets a line break and no
  // indent.
  EXPECT_EQ(DictJsonUtils::ToBeautyJSON("}]"), "\n}\n]");
  // Hostile nesting indents no deeper than the cap, so the output grows with the input only.
  const std::string deep(10000, '[');
  // Each bracket yields itself, one line break and at most 64 times 4 spaces. That is 258
  // characters per input character, or 2580000 for this text.
  EXPECT_LE(DictJsonUtils::ToBeautyJSON(deep).size(), deep.size() * (1 + 4 * DictJsonUtils::kMaxBeautyIndent + 1));
  EXPECT_EQ(DictJsonUtils::ToBeautyJSON(""), "");
}

TEST(DictJsonUtilsTest, ParseRefusesNulBytesAndDeepNesting) {
  // The length is given explicitly, because building the string from the literal alone would stop
  // at the NUL.
  EXPECT_FALSE(DictJsonUtils::Parse(std::string("1\0junk", 6)));
  EXPECT_FALSE(DictJsonUtils::Parse(std::string("\"a\0\"", 4)));
  EXPECT_TRUE(DictJsonUtils::Parse("\"a\\u0000\""));  // an escaped NUL is fine
  const int limit = DictJsonUtils::kMaxDepth;
  // 512 nested lists are exactly at the limit and pass; one more on the next line is refused.
  EXPECT_TRUE(DictJsonUtils::Parse(std::string(limit, '[') + std::string(limit, ']')));
  EXPECT_FALSE(DictJsonUtils::Parse(std::string(limit + 1, '[') + std::string(limit + 1, ']')));
  EXPECT_TRUE(DictJsonUtils::Parse("[\"" + std::string(2000, '[') + "\"]"));  // brackets in a text do not count
  // The depth check accepts this truncated text, so the refusal comes from the parser itself.
  EXPECT_FALSE(DictJsonUtils::Parse("{\"a\":1"));
  EXPECT_FALSE(DictJsonUtils::Parse(""));
}

TEST(DictJsonUtilsTest, ForEachVisitsInOrder) {
  std::string seen;
  // The vector is a temporary; it lives until the call is over, which is long enough for the loop.
  DictJsonBeautyExtensions::ForEach(std::vector<char>{'a', 'b', 'c'}, [&](char c) { seen += c; });
  EXPECT_EQ(seen, "abc");
}

}  // namespace
}  // namespace tovak::game
