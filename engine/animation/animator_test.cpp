/*
 * Runs an Animator in a test world frame by frame and checks its states, timing, clip overrides
 * and request log. The tests share one small controller that goes from idle through explode to
 * gone and back. Each frame lasts 0.125 seconds, so the expected times come out as exact
 * fractions.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/time.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

AnimatorControllerPtr Controller(AnimationClipPtr explodeClip) {
  auto controller = std::make_shared<RuntimeAnimatorController>("Balloon");
  controller->AddState({"idle", nullptr, 1, true});
  controller->AddState({"explode", explodeClip});
  controller->AddState({"gone"});
  // With an empty `from` this fires in any state, even in "explode" itself, which would then start
  // over.
  controller->AddTransition({"", "explode", "explode", 0});
  controller->AddTransition({"explode", "", "gone", 0.5f});  // when the explosion has played once
  controller->AddTransition({"gone", "reset", "idle", 0});
  return controller;
}

// Gives each test a fresh world whose animator already has the controller. The clip is kept as a
// member so a test can name it as the original to override.
struct AnimatorWorld {
  testing::World world{125};
  AnimationClipPtr explode = std::make_shared<AnimationClip>(AnimationClip{"Explode", 0.5f, false});
  Animator* animator = nullptr;
  AnimatorWorld() {
    animator = world.Create("Balloon")->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(Controller(explode));
  }
};

TEST(AnimatorTest, TriggersTakeTransitionsOnceAndStatesReportTheirTime) {
  AnimatorWorld w;
  Animator& a = *w.animator;
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("idle"));
  a.SetTrigger(Animator::StringToHash("explode"));
  // The step moves idle first and then takes the trigger, so "explode" begins at time zero.
  w.world.Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("explode"));
  EXPECT_FALSE(a.IsTriggerSet(Animator::StringToHash("explode")));
  // Two frames add 0.25 seconds, half of the 0.5 second clip.
  w.world.Step(2);
  AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo();
  EXPECT_FLOAT_EQ(info.length, 0.5f);
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
  EXPECT_TRUE(info.IsName("Base Layer.explode"));
  w.world.Step(2);  // played once: blending to "gone"
  EXPECT_TRUE(a.IsInTransition());
  EXPECT_TRUE(a.GetNextAnimatorStateInfo().IsName("gone"));
  // Four frames of 0.125 fill the 0.5 second blend, and "gone" becomes the current state.
  w.world.Step(4);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("gone"));
  EXPECT_EQ(a.GetNextAnimatorStateInfo().shortNameHash, 0);
  a.SetBool("reset", true);
  w.world.Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("idle"));
}

TEST(AnimatorTest, SpeedLengthsAndTheUnscaledMode) {
  AnimatorWorld w;
  Animator& a = *w.animator;
  a.SetStateLength("idle", 2);
  a.speed = 2;
  // Two frames at double speed give 0.5 seconds, a quarter of the 2 second length set above.
  w.world.Step(2);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  Time::SetTimeScale(0);
  w.world.Step(2);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  a.updateMode = Animator::UpdateMode::UnscaledTime;
  // Unscaled time still runs at time scale zero and adds another 0.5 seconds, making 1 of 2.
  w.world.Step(2);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST(AnimatorTest, AnOverrideControllerPlaysItsClipsInTheSameStates) {
  AnimatorWorld w;
  Animator& a = *w.animator;
  auto longer = std::make_shared<AnimationClip>(AnimationClip{"BigExplode", 2, false});
  auto override = std::make_shared<AnimatorOverrideController>(a.runtimeAnimatorController());
  override->SetOverride(w.explode, longer);
  a.SetRuntimeAnimatorController(override);
  // Play takes effect at once, so the length can be read without a step.
  a.Play("explode");
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo().length, 2.0f);
  // The other two states have no motion, so the replacement is the only clip listed.
  EXPECT_EQ(override->animationClips(), std::vector<AnimationClipPtr>{longer});
  ASSERT_EQ(override->GetOverrides().size(), 1u);
  EXPECT_EQ(override->GetOverrides()[0].second, longer);
}

TEST(AnimatorTest, RecordsWhatWasAskedAndForgetsItsStateWhenDisabled) {
  AnimatorWorld w;
  Animator& a = *w.animator;
  // Setting the controller was itself logged; clearing that makes the indexes below start at the
  // first request of this test.
  a.ClearRequests();
  a.SetTrigger("explode");
  a.SetFloat("speed", 0.5f);
  a.SetInteger(Animator::StringToHash("gone"), 3);
  a.Play("nowhere");
  ASSERT_EQ(a.requests().size(), 4u);
  EXPECT_EQ(a.requests()[0].kind, AnimatorRequest::Kind::SetTrigger);
  EXPECT_EQ(a.requests()[0].name, "explode");
  EXPECT_EQ(a.requests()[1].value, 0.5f);
  EXPECT_EQ(a.requests()[2].name, "gone");  // a state's name, found from its hash
  EXPECT_EQ(a.requests()[3].kind, AnimatorRequest::Kind::Play);
  EXPECT_EQ(a.GetFloat("speed"), 0.5f);
  // No frame has run since the trigger was set, so it is still waiting and only disabling can have
  // removed it.
  a.SetEnabled(false);
  EXPECT_EQ(a.GetFloat("speed"), 0.0f);
  EXPECT_FALSE(a.IsTriggerSet(Animator::StringToHash("explode")));
  // The query enters the first state again, although the animator is disabled.
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("idle"));
}

}  // namespace
}  // namespace tovak::engine
