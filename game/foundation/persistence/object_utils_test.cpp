/*
 * Checks ObjectUtils through SampleRecord, whose JsonFields tuple gives the mapping both the
 * member names and their order. Writing is compared as exact text, since IsEqualWith depends on
 * that text. The reading tests cover typed values, the default for null and the single exception
 * type; the last two tests cover the presence rules of equality and the type check.
 */
#include "game/foundation/persistence/object_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;

struct SampleRecord {
  int32_t index = 0;
  std::vector<float> probabilities;
  std::vector<int32_t> samples;
  static auto JsonFields() {
    return std::tuple{JsonField("i", &SampleRecord::index), JsonField("p", &SampleRecord::probabilities),
                      JsonField("s", &SampleRecord::samples)};
  }
};

TEST(ObjectUtilsTest, ToJsonIsCompactInMemberOrder) {
  const SampleRecord record{4, {0.5f, 0.5f}, {0, 1, 1, 0}};
  EXPECT_EQ(ObjectUtils::ToJson(record), R"({"i":4,"p":[0.5,0.5],"s":[0,1,1,0]})");
  EXPECT_EQ(ObjectUtils::ToJson(record, JsonFormatting::Indented), R"({"i":4,"p":[0.5,0.5],"s":[0,1,1,0]})");
  // The byte FF can never occur in UTF-8; EF BF BD is the encoding of U+FFFD.
  EXPECT_EQ(ObjectUtils::ToJson(std::string("bad \xff byte")), "\"bad \xEF\xBF\xBD byte\"");
}

TEST(ObjectUtilsTest, FromJsonReadsTypedValues) {
  const auto record = ObjectUtils::FromJson<SampleRecord>(R"({"i":2,"s":[3,4]})");
  EXPECT_EQ(record.index, 2);
  EXPECT_TRUE(record.probabilities.empty());  // missing members read as 0 and none
  EXPECT_EQ(record.samples, (std::vector<int32_t>{3, 4}));
  // 2^53 + 1 has no exact double, so this fails if the integer is read by way of one.
  EXPECT_EQ(ObjectUtils::FromJson<int64_t>("9007199254740993"), 9007199254740993);
  EXPECT_TRUE(ObjectUtils::FromJson<bool>("true"));
  EXPECT_EQ(ObjectUtils::FromJson<int32_t>("\"12\""), 12);
}

TEST(ObjectUtilsTest, FromJsonGivesTheDefaultForNullAndPassesEveryReaderError) {
  LogCapture log;
  // SampleRecord{77} sets only the index, which tells the given default from a fresh record, whose
  // index is 0.
  EXPECT_EQ(ObjectUtils::FromJson<SampleRecord>("null", SampleRecord{77}).index, 77);
  EXPECT_EQ(ObjectUtils::FromJson<int32_t>(" null ", 5), 5);
  struct Case {
    const char* json;
    bool parses;
  };
  // The first three are not JSON at all. The other three parse but fit neither target: the
  // record's integer gets a text or a fraction, or an array stands where the record should be, and
  // none of them is an int32_t.
  const std::vector<Case> cases = {
      {"", false}, {"{\"i\":", false}, {"nul", false}, {"{\"i\":\"x\"}", true}, {"[1]", true}, {"{\"i\":2.5}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { ObjectUtils::FromJson<SampleRecord>(c.json, SampleRecord{77}); },
             [&] { ObjectUtils::FromJson<int32_t>(c.json, 5); }}) {
      try {
        read();
        ADD_FAILURE() << "no error";
      } catch (const std::invalid_argument& e) {
        // Mapping errors carry their own message, so only the exception type is checked for them.
        if (!c.parses) {
          EXPECT_STREQ(e.what(), "The text is not valid JSON.");
        }
      }
    }
  }
  EXPECT_TRUE(log.Lines().empty());  // the reader reports nothing itself
}

TEST(ObjectUtilsTest, IsEqualWithComparesTheJson) {
  const SampleRecord a{1, {0.25f}, {1}};
  const SampleRecord b{1, {0.25f}, {1}};
  const SampleRecord c{1, {0.25f}, {2}};
  EXPECT_TRUE(ObjectUtils::IsEqualWith(a, b));
  EXPECT_FALSE(ObjectUtils::IsEqualWith(a, c));
  const std::shared_ptr<SampleRecord> none;
  EXPECT_TRUE(ObjectUtils::IsEqualWith(none, none));
  EXPECT_FALSE(ObjectUtils::IsEqualWith(std::make_shared<SampleRecord>(a), none));
  EXPECT_TRUE(ObjectUtils::IsEqualWith(std::make_shared<SampleRecord>(a), std::make_shared<SampleRecord>(b)));
  // An empty optional and one holding 0 differ by presence alone, before any JSON is made.
  EXPECT_FALSE(ObjectUtils::IsEqualWith(std::optional<int32_t>(), std::optional<int32_t>(0)));
}

TEST(ObjectUtilsTest, IsPrimitiveTypeByExactType) {
  struct Case {
    std::any value;
    bool primitive;
  };
  // char is a type of its own, distinct from int8_t and uint8_t, so 'c' is not matched by the
  // uint8_t entry.
  const std::vector<Case> cases = {
      {std::any(), false},          {std::string("x"), true}, {int32_t{1}, true},  {1.0f, true},
      {1.0, true},                  {true, true},             {int64_t{1}, true},  {uint8_t{1}, true},
      {int16_t{1}, true},           {uint32_t{1}, false},     {uint16_t{1}, false}, {uint64_t{1}, false},
      {int8_t{1}, false},           {'c', false},             {std::vector<int>{}, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ObjectUtils::IsPrimitiveType(cases[i].value), cases[i].primitive);
  }
}

}  // namespace
}  // namespace tovak::game
