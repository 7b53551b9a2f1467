/*
 * Runs the reward label through four turns of its alternation between the localized free text and
 * the configured amount, then checks that deactivating the object stops it.
 */
#include "game/shell/widgets/rewarded_gems_label.h"

#include <gtest/gtest.h>

#include "game/shell/startup/started_app_test_util.h"

namespace tovak::game {
namespace {

TEST(RewardVideoRewardAnimTest, TheLabelAlternatesEveryThreeSecondsWhileShown) {
  testing::StartedApp app({{"main_menu_rewarded_video_reward", "2500"}});
  ASSERT_TRUE(app.started);
  engine::GameObject* object = engine::GameObject::Create("RewardLabel");
  // Kept inactive until the text is assigned, so the component is first enabled with its target
  // set.
  object->SetActive(false);
  auto* text = object->AddComponent<engine::Text>();
  text->text = "layout";
  object->AddComponent<RewardVideoRewardAnim>()->rewardText = text;
  object->SetActive(true);

  const std::string free = LocalizationUtils::GetLocalizedString(RewardVideoRewardAnim::kFreeKey);
  std::vector<std::string> seen;
  for (int second = 1; second <= 12; ++second) {
    app.run.StepFor(1000);
    // Sampled at 3, 6, 9 and 12 seconds, one reading for each turn.
    if (second % 3 == 0) seen.push_back(text->text);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{free, "2.500", free, "2.500"}));

  // Four seconds is longer than one turn, so a label still running would have changed to the free
  // text.
  object->SetActive(false);
  app.run.StepFor(4000);
  EXPECT_EQ(text->text, "2.500") << "stopped with its object";
}

}  // namespace
}  // namespace tovak::game
