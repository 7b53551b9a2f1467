/*
 * Checks which ad results a RewardedSelector passes on and when it announces an unlock. The
 * callback and the event handler write to one list, so their order is tested along with their
 * number.
 */
#include "game/mainmenu/rewarded_selector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "game/mainmenu/selection_test_util.h"

namespace tovak::game {
namespace {

class RewardedSelectorTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    unlocksHeard = EventBus::Instance().Get<RewardedSelectorUnlockedEvent>().Subscribe(
        [this](const RewardedSelectorUnlockedEvent& e) { heard.push_back(e.PlayerDataKey + "=" + std::to_string(e.UnlockedIndex)); });
  }
  // The callback's entry comes first on success, as in "video ok" and then "lubi=1".
  std::unique_ptr<RewardedSelector> Make(int32_t lastUnlocked, int32_t count) {
    return std::make_unique<RewardedSelector>("lubi", AdPlaces::board_selection_rewarded, lastUnlocked, count,
                                              [this](bool isSuccess) { heard.push_back(isSuccess ? "video ok" : "video failed"); });
  }
  engine::Subscription unlocksHeard;
  std::vector<std::string> heard;
};

TEST_F(RewardedSelectorTest, OnlyItsOwnPlacesResultsCountAndOnlyWhileEnabled) {
  struct Case {
    AdPlaces place;
    StatusCode status;
    int32_t lastUnlocked;
    std::vector<std::string> heard;
  };
  // Every case has three options, so index 2 is the last: a success there reaches the callback but
  // has nothing to unlock. A foreign place reaches neither.
  const Case cases[] = {
      {AdPlaces::board_selection_rewarded, StatusCode::Success, 0, {"video ok", "lubi=1"}},
      {AdPlaces::board_selection_rewarded, StatusCode::UserSkipped, 0, {"video failed"}},
      {AdPlaces::board_selection_rewarded, StatusCode::Success, 2, {"video ok"}},  // all three open
      {AdPlaces::risk_factor_selection_rewarded, StatusCode::Success, 0, {}},
  };
  for (const Case& c : cases) {
    heard.clear();
    auto selector = Make(c.lastUnlocked, 3);
    FinishVideo(c.place, c.status);  // not enabled yet
    EXPECT_TRUE(heard.empty());
    selector->Enable();
    // A doubled subscription would show up as repeated entries in the list.
    selector->Enable();  // once is enough
    FinishVideo(c.place, c.status);
    EXPECT_EQ(heard, c.heard);
    selector->Disable();
    FinishVideo(c.place, c.status);
    // The list is not cleared after the first result, so an unchanged list means the disabled
    // selector added nothing.
    EXPECT_EQ(heard, c.heard);
  }
}

TEST_F(RewardedSelectorTest, AnUnlockIsAnnouncedEvenWhenTheCallbackReplacesTheSelector) {
  std::unique_ptr<RewardedSelector> selector;
  // The assignment destroys the selector whose callback is running; its announcement must then
  // come from copied values.
  selector = std::make_unique<RewardedSelector>("luri", AdPlaces::board_selection_rewarded, 0, 3, [&](bool) {
    selector = std::make_unique<RewardedSelector>("luri", AdPlaces::board_selection_rewarded, 1, 3, nullptr);
  });
  selector->Enable();
  FinishVideo(AdPlaces::board_selection_rewarded);
  EXPECT_EQ(heard, std::vector<std::string>{"luri=1"});
  // The 1 comes from the replacement's constructor; the old selector's unlock must not write to
  // it.
  EXPECT_EQ(selector->LastUnlockedIndex(), 1);
}

}  // namespace
}  // namespace tovak::game
