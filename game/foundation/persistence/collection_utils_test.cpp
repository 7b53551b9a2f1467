/*
 * Checks that CollectionUtils reads a typed value out of a JSON dictionary and gives back the
 * caller's default when the member is missing, null or not convertible. One JSON object holds a
 * member for each kind of input, and the assertions read them as different target types. Sample
 * stands for a model type with its own from_json. A null source is the exception to the fallback:
 * it throws.
 */
#include "game/foundation/persistence/collection_utils.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/testing/log_capture.h"

namespace tovak::game {
namespace {

struct Sample {
  std::string name;
  int32_t value = 0;
  friend bool operator==(const Sample&, const Sample&) = default;
  // A missing "name" throws through at(), while a missing "value" reads as 0.
  friend void from_json(const nlohmann::json& j, Sample& s) {
    s.name = j.at("name").get<std::string>();
    s.value = j.value("value", 0);
  }
};

TEST(CollectionUtilsTest, TryGetVariableConvertsOrFallsBack) {
  const nlohmann::json source = nlohmann::json::parse(R"({
    "text42": "42", "padded": " -7 ", "x": "x", "plusMinus": "+-5", "int": 7, "half": 2.5, "threeHalf": 3.5,
    "flag": true, "big": 1e20, "huge": 5000000000, "word": " True ", "number": 12.25, "null": null,
    "object": {"name": "a", "value": 3}, "objectText": "{\"name\":\"b\",\"value\":4}", "broken": "{\"name\":"
  })");
  using CU = CollectionUtils;
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "text42", -1), 42);
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "padded", -1), -7);
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "x", -1), -1);
  // Two signs in a row are no integer, so the default comes back.
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "plusMinus", -1), -1);
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "missing", -1), -1);
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "int", -1), 7);
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "half", -1), 2);  // half to even
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "threeHalf", -1), 4);
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "flag", -1), 1);
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "big", -1), -1);   // does not fit
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "huge", -1), -1);  // does not fit
  // 5000000000 is above the int32 maximum of 2147483647 but fits 64 bits, so only the wider read
  // succeeds.
  EXPECT_EQ(CU::TryGetVariable<int64_t>(source, "huge", -1), 5000000000);
  EXPECT_EQ(CU::TryGetVariable<int32_t>(source, "null", -1), -1);
  // The text holds -7, which no unsigned type can represent, so the default 9 is returned.
  EXPECT_EQ(CU::TryGetVariable<uint32_t>(source, "padded", 9u), 9u);
  EXPECT_TRUE(CU::TryGetVariable<bool>(source, "word", false));
  EXPECT_TRUE(CU::TryGetVariable<bool>(source, "int", false));
  EXPECT_FALSE(CU::TryGetVariable<bool>(source, "x", false));
  EXPECT_DOUBLE_EQ(CU::TryGetVariable<double>(source, "text42", 0.0), 42.0);
  EXPECT_FLOAT_EQ(CU::TryGetVariable<float>(source, "number", 0.0f), 12.25f);
  EXPECT_EQ(CU::TryGetVariable<std::string>(source, "int", "?"), "7");
  EXPECT_EQ(CU::TryGetVariable<std::string>(source, "flag", "?"), "True");
  EXPECT_EQ(CU::TryGetVariable<std::string>(source, "x", "?"), "x");
  EXPECT_EQ(CU::TryGetVariable<Sample>(source, "object", {}), (Sample{"a", 3}));
  // A text that itself holds JSON is parsed first and then converted like the nested object above.
  EXPECT_EQ(CU::TryGetVariable<Sample>(source, "objectText", {}), (Sample{"b", 4}));
  {
    engine::testing::LogCapture log;
    // The text stops after the colon, so parsing fails; the whole default comes back and one
    // warning names the key.
    EXPECT_EQ(CU::TryGetVariable<Sample>(source, "broken", {"default", 1}), (Sample{"default", 1}));
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"CollectionUtils.TryGetVariable: \"broken\": The text is not valid JSON."});
  }
  // A number is neither an object nor a JSON text, so it cannot become a Sample.
  EXPECT_EQ(CU::TryGetVariable<Sample>(source, "int", {"default", 1}), (Sample{"default", 1}));
  EXPECT_EQ(CU::TryGetVariable<nlohmann::json>(source, "object", {}), source["object"]);
}

TEST(CollectionUtilsTest, NullSourceFailsAndOtherNonDictionariesGiveTheDefault) {
  try {
    CollectionUtils::TryGetVariable<int32_t>(nlohmann::json(), "a", 0);
    // Reached only if the call above returns; without it a missing exception would pass unnoticed.
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("'source'"));
  }
  EXPECT_EQ(CollectionUtils::TryGetVariable<int32_t>(nlohmann::json::array({1, 2}), "a", 5), 5);
  EXPECT_EQ(CollectionUtils::TryConvert<int32_t>(nlohmann::json::array(), 3), 3);
}

}  // namespace
}  // namespace tovak::game
