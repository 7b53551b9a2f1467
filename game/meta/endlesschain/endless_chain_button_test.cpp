/*
 * Stores chain usage at chosen ages, builds a button by the layout function and checks container,
 * layout switch and text through the cycle. Usage is stored before the button is made, except
 * where the test is about the button reacting to a later change.
 */
#include "game/meta/endlesschain/endless_chain_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/foundation/text/localization_utils.h"
#include "game/meta/endlesschain/endless_chain_test_util.h"

namespace tovak::game {
namespace {

using namespace endless_chain_test;  // NOLINT: the chain's test vocabulary

EndlessChainButton* NewButton() {
  return AddEndlessChainButton(engine::GameObject::Create("Bar"), {160, 160}, {});
}

TEST(EndlessChainButtonTest, TheButtonFollowsTheChainsCycle) {
  ChainApp chain(Chain(3, kDurationMs, {Segment(0, FreeSteps({100, 200}))}));
  ASSERT_TRUE(chain.app.started);
  const std::string free = LocalizationUtils::GetLocalizedString(EndlessChainButton::kFreeKey);
  struct Case {
    const char* state;
    int64_t activatedAgoMs;  // 0: never activated
    bool shown;
    std::string timerText;
  };
  // The expected texts follow from a duration of 60 s and an interval of 30 s: 60 - 10 leaves 50 s
  // of the window, and 10 s into the cool-down 30 - 10 leaves 20 s.
  const std::vector<Case> cases{
      {"fresh", 0, true, free},
      {"activated 10 s ago", 10000, true, "00:00:50"},
      {"cooling down, 20 s left", kDurationMs + 10000, false, "00:00:20"},
      {"expired", kDurationMs + kIntervalMs + 1, true, free},
  };
  for (const Case& c : cases) {
    const int64_t activatedAt = c.activatedAgoMs > 0 ? chain.Now() - c.activatedAgoMs : 0;
    chain.StoreUsage(EndlessChainUsage(activatedAt > 0 ? 0 : -1, activatedAt, activatedAt));
    EndlessChainButton* button = NewButton();
    chain.Frame();
    EXPECT_EQ(button->container->activeSelf(), c.shown) << c.state;
    EXPECT_EQ(button->layoutElement->ignoreLayout(), !c.shown) << c.state << ": a hidden button takes no room";
    EXPECT_EQ(button->timerText->text, c.timerText) << c.state;
  }

  // The cool-down's end shows the button again.
  chain.StoreUsage(EndlessChainUsage(0, chain.Now() - kDurationMs - 10000, chain.Now() - kDurationMs - 10000));
  EndlessChainButton* cooling = NewButton();
  chain.Frame();
  ASSERT_FALSE(cooling->container->activeSelf());
  // The cool-down has 20000 ms left, so this passes its end. UTC must advance too, or the update
  // at the timer's end would count the same time again.
  chain.Pass(20500);
  EXPECT_TRUE(cooling->container->activeSelf());
  EXPECT_EQ(cooling->timerText->text, free);

  // A first claim, stored while the button waits with no countdown, starts the window's countdown.
  chain.StoreUsage(EndlessChainUsage());
  EndlessChainButton* waiting = NewButton();
  chain.Frame();
  // No frame follows: the store itself must reach OnPlayerDataUpdated, which starts the full 60 s.
  chain.StoreUsage(EndlessChainUsage(0, chain.Now(), chain.Now()));
  EXPECT_TRUE(waiting->GetTimer()->IsRunning());
  EXPECT_EQ(waiting->timerText->text, "00:01:00");

  waiting->OnClick();
  ASSERT_TRUE(chain.PassUntil([&] { return chain.app.CurrentMenu() == MenuType::EndlessChain; }));
}

TEST(EndlessChainButtonTest, WithoutAChainConfiguredTheButtonStaysHidden) {
  // The packaged configuration has a chain: the remote one takes its steps away.
  StartedApp app({{"endless_chain_model", R"({"segments": []})"}});
  ASSERT_TRUE(app.started);
  // A chain without segments is not active, so UpdateVisibility hides the button and returns
  // before it looks at any usage.
  EndlessChainButton* button = NewButton();
  app.run.Step();
  EXPECT_FALSE(button->container->activeSelf());
}

}  // namespace
}  // namespace tovak::game
