/*
 * Checks that clicks reach analytics with the default place and the type set here, and that they
 * stop doing so once the component is destroyed.
 */
#include "game/shell/widgets/analytic_button_info.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "game/services/analytics/analytic_test_util.h"

namespace tovak::game {
namespace {

class AnalyticButtonInfoTest : public testing::AnalyticsTest {
 protected:
  engine::testing::World world;
};

TEST_F(AnalyticButtonInfoTest, EveryClickIsReportedWithThePlaceAndTypeUntilTheComponentGoes) {
  engine::GameObject* object = world.Create("StoreButton");
  auto* button = object->AddComponent<engine::Button>();
  auto* info = object->AddComponent<AnalyticButtonInfo>();
  info->buttonType = "store";
  button->Click();
  button->Click();
  const std::string line = R"({"event":"main_lobby","params":{"button_type":"store"}})";
  EXPECT_EQ(Lines(*analyticsSink), (std::vector<std::string>{line, line}));

  engine::Object::Destroy(info);
  world.Step();
  // The button outlives the info component, so this click would add a third line if the
  // subscription were still held.
  button->Click();
  EXPECT_EQ(Lines(*analyticsSink).size(), 2u);
}

}  // namespace
}  // namespace tovak::game
