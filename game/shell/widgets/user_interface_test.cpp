/*
 * Checks the life cycle of a shell element: which hooks run, in what order, and whether a show or
 * hide reports success. A recording subclass writes each hook it receives into one list, and the
 * fixture builds that element inactive in a test world, with timed animations only where a test
 * asks for them. Tests that look at the middle of an animation step the world by milliseconds; the
 * others take the finished result at once. The closing test covers how show arguments compare.
 */
#include "game/shell/widgets/user_interface.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/shell/animations/wait_animation_test_util.h"

namespace tovak::game {
namespace {

using testing::WaitAnimation;

class RecordingElement final : public UserInterface {
 public:
  std::vector<std::string> calls;
  // When set, OnAfterShow throws after it has recorded itself, so the hook still appears in the
  // list although it failed.
  bool throwAfterShow = false;

 protected:
  void OnBeforeShow(const MenuParameter&) override { calls.push_back("before-show"); }
  void OnAfterShow(const MenuParameter&) override {
    calls.push_back("after-show");
    if (throwAfterShow) throw std::invalid_argument("param must be Args");
  }
  void OnAfterInAnimation(const MenuParameter&) override { calls.push_back("after-in"); }
  void OnBeforeHide() override { calls.push_back("before-hide"); }
  void OnAfterHide() override { calls.push_back("after-hide"); }
};

class UserInterfaceTest : public ::testing::Test {
 protected:
  // A duration of zero adds no animation component, and that is what lets a show or hide complete
  // within the call.
  RecordingElement* MakeElement(float inSeconds = 0, float outSeconds = 0) {
    engine::GameObject* object = world.Create("Element");
    auto* element = object->AddComponent<RecordingElement>();
    if (inSeconds > 0) {
      element->inAnimation = object->AddComponent<WaitAnimation>();
      element->inAnimation->duration = inSeconds;
    }
    if (outSeconds > 0) {
      element->outAnimation = object->AddComponent<WaitAnimation>();
      element->outAnimation->duration = outSeconds;
    }
    // The element has to start inactive, since the tests expect a first Hide to be refused and a
    // first Show to be accepted.
    object->SetActive(false);
    return element;
  }

  engine::testing::World world;
  engine::testing::LogCapture log;
};

TEST_F(UserInterfaceTest, WithoutAnimationsShowAndHideFinishWithinTheCallAndRunTheHooksInOrder) {
  RecordingElement* element = MakeElement();
  engine::Task<bool> shown = element->Show(MenuParameter(7));
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_TRUE(shown.Result());
  EXPECT_TRUE(element->IsShowing());
  ASSERT_NE(element->LatestParams().Get<int>(), nullptr);
  EXPECT_EQ(*element->LatestParams().Get<int>(), 7);

  engine::Task<bool> hidden = element->Hide();
  ASSERT_TRUE(hidden.IsCompleted());
  EXPECT_TRUE(hidden.Result());
  EXPECT_FALSE(element->IsShowing());
  EXPECT_EQ(element->calls,
            (std::vector<std::string>{"before-show", "after-show", "after-in", "before-hide", "after-hide"}));
}

TEST_F(UserInterfaceTest, RefusedShowsAndHidesRunNoHook) {
  RecordingElement* element = MakeElement();
  EXPECT_FALSE(world.Run(element->Hide())) << "not showing";

  engine::CancellationTokenSource cancelled;
  cancelled.Cancel();
  EXPECT_FALSE(world.Run(element->Show({}, cancelled.Token())));
  EXPECT_FALSE(element->IsShowing());

  ASSERT_TRUE(world.Run(element->Show(MenuParameter(1))));
  // Forgets the hooks of the successful show, so the empty list at the end speaks only for the two
  // refused calls.
  element->calls.clear();
  EXPECT_FALSE(world.Run(element->Show(MenuParameter(2)))) << "already showing";
  EXPECT_EQ(*element->LatestParams().Get<int>(), 1) << "the earlier parameter stays";
  // The element is showing here, so the cancelled token is the one reason left to refuse the hide.
  EXPECT_FALSE(world.Run(element->Hide(false, cancelled.Token())));
  EXPECT_TRUE(element->IsShowing());
  EXPECT_TRUE(element->calls.empty());
}

TEST_F(UserInterfaceTest, ShowWaitsForTheInAnimationAndHideForTheOutAnimation) {
  RecordingElement* element = MakeElement(0.5f, 0.25f);
  engine::Task<bool> shown = element->Show();
  EXPECT_TRUE(element->IsShowing()) << "active before the animation plays";
  // 400 ms of the 500 ms in-animation have passed, so after-in is still missing; 200 ms more
  // carries it past the end.
  world.StepFor(400);
  EXPECT_FALSE(shown.IsCompleted());
  EXPECT_EQ(element->calls, (std::vector<std::string>{"before-show", "after-show"}));
  world.StepFor(200);
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_TRUE(shown.Result());

  engine::Task<bool> hidden = element->Hide();
  // The out-animation lasts 250 ms: at 100 ms the element must still be active, at 300 ms it must
  // be gone.
  world.StepFor(100);
  EXPECT_TRUE(element->IsShowing()) << "still playing its out-animation";
  world.StepFor(200);
  ASSERT_TRUE(hidden.IsCompleted());
  EXPECT_FALSE(element->IsShowing());
}

TEST_F(UserInterfaceTest, ImmediateHideSkipsTheOutAnimationButRunsBothHooks) {
  RecordingElement* element = MakeElement(0, 10.0f);
  ASSERT_TRUE(world.Run(element->Show()));
  element->calls.clear();
  // With ten seconds of out-animation and no step of the world, a completed task proves that the
  // animation was skipped.
  engine::Task<bool> hidden = element->Hide(true);
  ASSERT_TRUE(hidden.IsCompleted());
  EXPECT_TRUE(hidden.Result());
  EXPECT_EQ(element->calls, (std::vector<std::string>{"before-hide", "after-hide"}));
}

TEST_F(UserInterfaceTest, AHookThatThrowsAfterActivationLeavesTheElementActiveAndFailsTheShow) {
  RecordingElement* element = MakeElement();
  element->throwAfterShow = true;
  // The hook's exception doesn't reach the caller: it becomes a false result and an entry in the
  // log.
  EXPECT_FALSE(world.Run(element->Show()));
  EXPECT_TRUE(element->IsShowing());
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "param must be Args"));
}

TEST_F(UserInterfaceTest, CancellingDuringTheInAnimationFailsTheShowWithoutTheLastHook) {
  RecordingElement* element = MakeElement(1.0f);
  engine::CancellationTokenSource source;
  engine::Task<bool> shown = element->Show({}, source.Token());
  world.StepFor(200);
  source.Cancel();
  // The show is checked only after one more step, which gives the waiting task its turn to notice
  // the cancellation.
  world.Step();
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_FALSE(shown.Result());
  EXPECT_TRUE(element->IsShowing());
  EXPECT_EQ(element->calls, (std::vector<std::string>{"before-show", "after-show"}));
}

TEST(MenuParameterTest, EqualityFollowsTheValue) {
  struct Opaque {
    int value;
  };
  EXPECT_EQ(MenuParameter(), MenuParameter());
  EXPECT_EQ(MenuParameter(3), MenuParameter(3));
  EXPECT_NE(MenuParameter(3), MenuParameter(4));
  // The stored type counts as well: 3 == 3.0 holds in plain C++, yet an int and a double argument
  // differ.
  EXPECT_NE(MenuParameter(3), MenuParameter(3.0));
  EXPECT_NE(MenuParameter(3), MenuParameter());
  EXPECT_NE(MenuParameter(Opaque{1}), MenuParameter(Opaque{1})) << "no equality: distinct arguments";
  // Asking for another type than the stored one yields null, not a conversion.
  EXPECT_EQ(MenuParameter(std::string("a")).Get<int>(), nullptr);
}

}  // namespace
}  // namespace tovak::game
