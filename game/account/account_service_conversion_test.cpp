#include "game/account/account_service_conversion.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "game/account/player_records.h"

namespace tovak::game {
namespace {

using nlohmann::json;

// A record or list held as a text (as the stored bag gives it back) is read by ObjectUtils::FromJson, and
// what that reader reports reaches the one who reads the bag.
TEST(PropertyConversionTest, ARecordHeldAsATextPassesTheReaderErrors) {
  engine::testing::LogCapture log;
  EXPECT_EQ(ConvertPropertyValue<BonusUsage>(json(R"({"spawned_count":3})"), {}), BonusUsage(0, 0, 3, 0));
  EXPECT_EQ(ConvertPropertyValue<BonusUsage>(json("null"), BonusUsage(9, 9, 9, 9)), BonusUsage(9, 9, 9, 9));
  EXPECT_EQ(ConvertPropertyValue<std::vector<int32_t>>(json("[4,5]"), {}), (std::vector<int32_t>{4, 5}));

  struct Case {
    std::string text;
    std::function<void(const json&)> read;
  };
  const std::vector<Case> cases = {
      {R"({"spawned_count":)", [](const json& v) { (void)ConvertPropertyValue<BonusUsage>(v, {}); }},
      {"", [](const json& v) { (void)ConvertPropertyValue<BonusUsage>(v, {}); }},
      {"[1]", [](const json& v) { (void)ConvertPropertyValue<BonusUsage>(v, {}); }},
      {R"({"spawned_count":"many"})", [](const json& v) { (void)ConvertPropertyValue<BonusUsage>(v, {}); }},
      {R"(["x"])", [](const json& v) { (void)ConvertPropertyValue<std::vector<int32_t>>(v, {0}); }},
      {"not json", [](const json& v) { (void)ConvertPropertyValue<TutorialProgression>(v, {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THROW(c.read(json(c.text)), std::invalid_argument);
  }
  EXPECT_TRUE(log.Lines().empty()) << "a read logs nothing";
}

}  // namespace
}  // namespace tovak::game
