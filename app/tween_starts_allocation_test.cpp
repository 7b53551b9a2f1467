// Starting tweens and sequences allocates nothing once warm: the engine keeps the states of ended
// tweens and their sequences' entries for the next ones. Shown for the shortcuts the games start per
// landing (moves, scales, punches, shakes, fades, rect moves), sequences with callbacks, kill and
// complete by target, a Plinko slot's landing animation and the win popups' default rise, and for a peak
// of live tweens a little above the last one (a counter rolling on a display while another starts).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/allocation_counter.h"
#include "engine/physics/collider2d.h"
#include "engine/testing/world.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/plinko_board_test_util.h"
#include "game/games/plinko/slot.h"
#include "game/games/plinko/slot_controller.h"
#include "game/shell/animations/slot_win_animation.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;
namespace tween = engine::tween;

TEST(TweenStartsAllocationTest, StartingTweensAndSequencesAllocatesNothingOnceWarm) {
  engine::testing::World world;
  std::vector<engine::Transform*> items;
  std::vector<engine::RectTransform*> rects;
  for (int i = 0; i < 8; ++i) {
    items.push_back(world.Create("Item")->transform());
    rects.push_back(world.Create("Rect")->AddComponent<engine::RectTransform>());
  }
  auto* group = world.Create("Group")->AddComponent<engine::CanvasGroup>();
  float value = 0;
  int callbacks = 0;
  world.Step();

  const auto startAndRunOut = [&] {
    for (size_t i = 0; i < items.size(); ++i) {
      engine::Transform* t = items[i];
      engine::RectTransform* r = rects[i];
      tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.2f).OnComplete([&] { ++callbacks; });
      tween::MoveYTo(t, 1, 0.3f).SetRelative().SetEase(engine::Ease::OutCubic);
      tween::LocalMoveXTo(t, 2, 0.3f).SetLoops(2, engine::LoopType::Yoyo);
      tween::PunchScale(t, {0.4f, 0.4f, 0}, 0.2f, 1, 1);
      tween::ShakeRotation(t, 0.2f, 8, 8, 90, true);
      tween::AnchoredPositionTo(r, {3, 4}, 0.2f);
      engine::Sequence sequence = tween::NewSequence();
      sequence.Append(tween::ScaleTo(r, 2.0f, 0.2f))
          .Join(tween::PunchAnchoredPosition(r, {0, -24}, 0.1f, 1, 0.5f))
          .Append(tween::FadeTo(group, 0, 0.1f))
          .AppendCallback([&] { ++callbacks; })
          .SetLink(r->gameObject())
          .OnComplete([&] { ++callbacks; });
      tween::DelayedCall(0.1f, [&] { ++callbacks; });
    }
    tween::Complete(items[0]);        // the running tweens of a target, found and completed
    tween::Kill(items[1], true);
    for (int frame = 0; frame < 60 && tween::ActiveCount() > 0; ++frame) world.Step();
  };
  startAndRunOut();
  startAndRunOut();
  ASSERT_EQ(tween::ActiveCount(), 0u);
  const int before = callbacks;
  EXPECT_EQ(AllocationsDuring(startAndRunOut), 0);
  EXPECT_EQ(tween::ActiveCount(), 0u);
  EXPECT_EQ(callbacks - before, before / 2) << "every callback still runs";
}

TEST(TweenStartsAllocationTest, ASlotsLandingAnimationAndAWinPopupsRiseAllocateNothingOnceWarm) {
  game::plinko_test::BindBus();
  engine::testing::World world{game::plinko_test::kStepMs};
  game::PlinkoBoard<game::DeterministicChipSpawner> board =
      game::plinko_test::MakePlayBoard(world, 8, game::plinko_test::SlotModels(std::vector<float>(9, 1)));
  game::Slot& slot = *board.slotController->SpawnedSlots()[1];
  engine::GameObject* chip = engine::GameObject::Create("Chip");
  game::detail::BuildPlinkoChipObject(chip, game::PlinkoChipBody::FollowsPath);
  const engine::Collision2D collision(chip->GetComponent<engine::CircleCollider2D>(), slot.Collider(), {});
  engine::Transform* popup = world.Create("Popup")->transform();
  const game::DefaultAnimation rise;
  engine::Sequence popupSequence;

  const auto landTwiceAndRunOut = [&] {
    for (int landing = 0; landing < 2; ++landing) {  // the second completes and replaces the first
      chip->SetActive(true);
      slot.OnCollisionEnter2D(collision);
    }
    const game::AnimationParams params(popup, {0, 0}, engine::Vector3::one());
    popupSequence = rise.GetAnimationSequence(params);
    for (int frame = 0; frame < 200 && tween::ActiveCount() > 0; ++frame) world.Step();
  };
  landTwiceAndRunOut();
  landTwiceAndRunOut();
  ASSERT_EQ(tween::ActiveCount(), 0u);
  EXPECT_EQ(AllocationsDuring(landTwiceAndRunOut), 0);
  EXPECT_EQ(tween::ActiveCount(), 0u);
  game::EventBus::ClearAllSubscribersForTests();
}

TEST(TweenStartsAllocationTest, ANewPeakOfLiveTweensALittleAboveTheLastAllocatesNothing) {
  engine::testing::World world;
  std::vector<int64_t> values(6, 0);
  const auto startAndRunOut = [&](size_t count) {
    for (size_t i = 0; i < count; ++i) {
      int64_t* value = &values[i];
      tween::To<int64_t>([value] { return *value; }, [value](int64_t v) { *value = v; }, 100, 0.2f);
    }
    for (int frame = 0; frame < 60 && tween::ActiveCount() > 0; ++frame) world.Step();
  };
  // The manager's lists made room for this many running tweens of another kind; this kind's first
  // states are made before the counted runs.
  float other = 0;
  for (size_t i = 0; i < 2 * values.size(); ++i) tween::To([&other] { return other; }, [&other](float v) { other = v; }, 1.0f, 0.2f);
  startAndRunOut(2);
  ASSERT_EQ(tween::ActiveCount(), 0u);
  EXPECT_EQ(AllocationsDuring([&] { startAndRunOut(3); }), 0) << "one state more than ever lived at once";
  EXPECT_EQ(AllocationsDuring([&] { startAndRunOut(values.size()); }), 0);
  EXPECT_EQ(values.back(), 100) << "the new states run as the reused ones";
}

}  // namespace
}  // namespace tovak::app
