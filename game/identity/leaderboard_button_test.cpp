/*
 * Drives the button through the event bus alone, raising score changes and looking at what
 * appears. Without a registered presenter, the tooltip's text is found among the children of the
 * anchor; with one, the arguments go to the presenter and nothing is built there.
 */
#include "game/identity/leaderboard_button.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/foundation/text/localization_utils.h"
#include "game/identity/identity_test_util.h"
#include "game/identity/shell_hooks.h"

namespace tovak::game {
namespace {

// Copies the arguments, because the button refills the same TooltipArgs on each change.
class RecordingTooltips final : public ITooltipPresenter {
 public:
  void ShowTooltip(const TooltipArgs& args) override { shown.push_back(args); }
  std::vector<TooltipArgs> shown;
};

class LeaderboardButtonTest : public identity_test::IdentityTest {
 protected:
  void SetUp() override {
    IdentityTest::SetUp();
    engine::GameObject* object = world.Create("LeaderboardButton");
    anchor = object->AddComponent<engine::RectTransform>();
    engine::ConstructionScope scope;
    button = object->AddComponent<LeaderboardButton>();
    button->tooltipParent = anchor;
  }
  // Searches from the anchor's own object down, so an empty result means that no tooltip text
  // hangs below the button.
  std::vector<engine::Text*> Tooltips() const { return anchor->gameObject()->GetComponentsInChildren<engine::Text>(); }

  engine::RectTransform* anchor = nullptr;
  LeaderboardButton* button = nullptr;
};

TEST_F(LeaderboardButtonTest, AScoreChangePointsOneTooltipAtTheButtonForFourSeconds) {
  Raise(LeaderboardScoreChangedEvent());
  Raise(LeaderboardScoreChangedEvent());
  ASSERT_EQ(Tooltips().size(), 1u) << "the same text is not shown twice at once";
  EXPECT_EQ(Tooltips()[0]->text, LocalizationUtils::GetLocalizedString("LEADERBOARD.TOOLTIP.RANK_CHANGE"));
  // The two steps straddle the four seconds: still shown at 3800 ms, gone by 4200 ms.
  world.StepFor(3800);
  EXPECT_EQ(Tooltips().size(), 1u);
  world.StepFor(400);
  EXPECT_TRUE(Tooltips().empty());

  button->SetEnabled(false);
  Raise(LeaderboardScoreChangedEvent());
  EXPECT_TRUE(Tooltips().empty()) << "a disabled button does not listen";
}

TEST_F(LeaderboardButtonTest, ATooltipServiceShowsItWhenThereIsOne) {
  RecordingTooltips tooltips;
  ServiceManager::Register<ITooltipPresenter>(&tooltips);
  Raise(LeaderboardScoreChangedEvent());
  // Unregistered before the checks, since a failing ASSERT leaves the test at once and would
  // otherwise keep a pointer to the destroyed local presenter registered.
  ServiceManager::Unregister<ITooltipPresenter>();
  ASSERT_EQ(tooltips.shown.size(), 1u);
  EXPECT_EQ(tooltips.shown[0].target, anchor);
  EXPECT_EQ(tooltips.shown[0].placement, TooltipPlacement::Bottom);
  EXPECT_EQ(tooltips.shown[0].showTimeSeconds, 4);
  EXPECT_EQ(tooltips.shown[0].offset.x, 0);
  EXPECT_TRUE(Tooltips().empty());
}

}  // namespace
}  // namespace tovak::game
