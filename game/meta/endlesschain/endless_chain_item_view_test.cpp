/*
 * Checks the item view's movements and lock, and the clock icon, by stepping a test world in 10 ms
 * frames. Each test starts an animation, advances the time to just before or just after a known
 * moment of its timeline and reads the transforms, the alpha and the active flags. The step times
 * are therefore tied to the durations in the animation code: changing a duration there means
 * changing the numbers here.
 */
#include "game/meta/endlesschain/endless_chain_item_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/meta/endlesschain/endless_chain_clock_animation.h"
#include "game/services/services_events.h"

namespace tovak::game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using LockState = EndlessChainItemView::LockState;

// Adds a 100 by 100 rect at a known position, so that the tests can tell a restored position from
// the default one.
engine::RectTransform* Rect(GameObject* object, Vector2 position = {}) {
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({100, 100});
  rect->SetAnchoredPosition(position);
  return rect;
}

// An item on 10 ms frames with its padlock (shown while locked) and its interaction group.
class EndlessChainItemViewTest : public ::testing::Test {
 protected:
  EndlessChainItemViewTest() {
    Bootstrapper::Initialize();
    RegisterServicesEvents();
    // Emptied before the item exists, so subscribers left by another test cannot hear this one's
    // messages.
    EventBus::ClearAllSubscribersForTests();
    GameObject* object = world.Create("Item");
    rect = Rect(object, {10, 20});
    item = object->AddComponent<EndlessChainItemView>();
    item->group = object->AddComponent<engine::CanvasGroup>();
    GameObject* padlock = world.Create("Lock", object);
    item->lockRect = Rect(padlock, {30, 40});
    // Unlocked has no object of its own, so switching to it simply hides the padlock.
    item->lockStates = StateBy<LockState, GameObject>({{LockState::Locked, {padlock}}});
  }
  // The destructor body runs before the members are destroyed, so the bus is emptied while the
  // world still exists.
  ~EndlessChainItemViewTest() override { EventBus::ClearAllSubscribersForTests(); }

  engine::testing::World world{10};
  engine::RectTransform* rect = nullptr;
  EndlessChainItemView* item = nullptr;
};

TEST_F(EndlessChainItemViewTest, MovingAlongAPathTakesATenthOfASecondPerPointLessThanTwoTenthsPerSegment) {
  // 0.2 s for each of the two segments less 0.1 s, plus 0.1 / 3 s.
  auto move = item->MoveAlong({{0, 0}, {100, 0}, {100, 100}}, {});
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0)) << "placed at the path's start at once";
  // The path takes 13 samples of 0.033 s, about 433 ms: 420 ms falls just short of the end and 450
  // ms is past it.
  world.StepFor(420);
  EXPECT_FALSE(move.IsCompleted());
  world.StepFor(30);
  ASSERT_TRUE(move.IsCompleted());
  EXPECT_NEAR(rect->anchoredPosition().x, 100, 1e-3);
  EXPECT_NEAR(rect->anchoredPosition().y, 100, 1e-3);

  auto hold = item->MoveAlong({{50, 50}}, {});
  EXPECT_EQ(rect->anchoredPosition(), Vector2(50, 50));
  world.StepFor(110);
  EXPECT_TRUE(hold.IsCompleted()) << "a one-slot path holds the item there for 0.1 s";

  engine::CancellationTokenSource cancel;
  // Two points make five samples of 0.05 s, 0.25 s in all, so the cancel at 0.1 s meets the item
  // on its way.
  auto stopped = item->MoveAlong({{0, 0}, {300, 0}}, cancel.Token());
  world.StepFor(100);
  cancel.Cancel();
  world.Step();
  ASSERT_TRUE(stopped.IsCompleted()) << "a cancelled move ends where it is";
  const float x = rect->anchoredPosition().x;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, 300);
  // Longer than the rest of the path would have taken: a sequence still alive would show here as a
  // changed x.
  world.StepFor(300);
  EXPECT_EQ(rect->anchoredPosition().x, x);
}

TEST_F(EndlessChainItemViewTest, UnlockingShakesThePadlockAwayAndLockingBringsItBack) {
  item->ConfigureLockState(false);
  EXPECT_TRUE(item->CanBeClaimed());
  EXPECT_FALSE(item->Locked());
  EXPECT_TRUE(item->lockRect->gameObject()->activeSelf()) << "the padlock shows until the animation's middle";
  // The unlock lasts 1 s: 0.4 s of shaking and punching, 0.2 s of growing and 0.4 s of shrinking
  // and lifting.
  world.StepFor(1100);
  EXPECT_FALSE(item->UnlockAnimation().IsActive());
  EXPECT_EQ(item->lockStates.State(), LockState::Unlocked);
  EXPECT_FALSE(item->lockRect->gameObject()->activeSelf());
  // The shrink goes on after the padlock was hidden at 0.75 s, which is why locking must also
  // restore the scale.
  EXPECT_NEAR(item->lockRect->localScale().x, 0, 1e-4);
  EXPECT_NEAR(item->lockRect->anchoredPosition().y, 40, 1e-3) << "lowered back once it ends";

  item->ConfigureLockState(true);
  EXPECT_FALSE(item->CanBeClaimed());
  EXPECT_TRUE(item->lockRect->gameObject()->activeSelf());
  EXPECT_EQ(item->lockRect->localScale(), Vector3::one());

  // Locked again in the middle of an unlock: the padlock is back where it rests.
  item->ConfigureLockState(false);
  // At 0.55 s the padlock is still growing towards 1.3 and the switch to Unlocked at 0.75 s has
  // not come. Locking must kill the sequence and reset the scale by itself.
  world.StepFor(550);
  item->ConfigureLockState(true);
  EXPECT_EQ(item->lockRect->anchoredPosition(), Vector2(30, 40));
  EXPECT_EQ(item->lockRect->localScale(), Vector3::one());
  EXPECT_EQ(item->lockStates.State(), LockState::Locked);
}

TEST_F(EndlessChainItemViewTest, TheFlyOffRisesAndFadesThenPutsTheItemBackAndDeactivatesIt) {
  auto flyOff = item->PlayClaimAnimation();
  // The fly-off lasts 1.6 s. At 1.3 s the rise (from 1 s) and the fade (from 1.2 s) are both under
  // way; the next 400 ms pass the end.
  world.StepFor(1300);
  EXPECT_FALSE(flyOff.IsCompleted());
  EXPECT_GT(rect->anchoredPosition().y, 20) << "on its way up";
  EXPECT_LT(item->group->alpha, 1);
  world.StepFor(400);
  ASSERT_TRUE(flyOff.IsCompleted());
  EXPECT_FALSE(item->gameObject()->activeSelf());
  // The position given by the fixture, not the 70 that the rise reaches.
  EXPECT_EQ(rect->anchoredPosition(), Vector2(10, 20));
  EXPECT_EQ(item->transform()->localScale(), Vector3::one());
  EXPECT_EQ(item->group->alpha, 1);
}

TEST_F(EndlessChainItemViewTest, TheClockHandTurnsAQuarterBackEverySecondWhileEnabled) {
  GameObject* icon = world.Create("Clock");
  // Kept inactive until the hand is assigned, so that OnEnable finds it when the icon is switched
  // on.
  icon->SetActive(false);
  auto* clock = icon->AddComponent<ClockAnimation>();
  clock->clockHand = world.Create("Hand", icon)->transform();
  icon->SetActive(true);
  world.StepFor(1800);
  // Two whole ticks and into the second pause: -180 degrees, read in [0, 360).
  EXPECT_NEAR(clock->clockHand->localEulerAngles().z, 180, 0.5);
  // Disabling the icon has to end the endless tick, as it would never finish by itself.
  icon->SetActive(false);
  EXPECT_FALSE(clock->Animation().IsActive());
}

}  // namespace
}  // namespace tovak::game
