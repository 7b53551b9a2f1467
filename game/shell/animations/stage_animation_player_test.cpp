/*
 * Checks when StageAnimationPlayer starts its animations and that their plays stop with it. Stage
 * builds a world with one sliding rect and counts plays through onPlay, while the player sits on
 * another object, so it can be disabled or destroyed without touching the rect.
 */
#include "game/shell/animations/stage_animation_player.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "game/shell/animations/animation_test_util.h"
#include "game/shell/animations/rect_animations.h"

namespace tovak::game {
namespace {

using testing::AnimationWorld;

struct Stage {
  AnimationWorld w;
  engine::RectTransform* target = w.Rect("Target");
  AnchorPositionAnimation* slide = w.Add<AnchorPositionAnimation>(target, [](AnchorPositionAnimation& a) {
    a.from = {0, 0};
    a.to = {100, 0};
    a.setStartPosition = true;
  });
  int plays = 0;
  // Declared after slide and plays because it uses both; the lambda holds this, so a Stage must
  // stay where it was built.
  engine::Subscription counting = slide->onPlay.Subscribe([this] { ++plays; });
  StageAnimationPlayer* player = nullptr;

  // The player on an object of its own.
  void MakePlayer(PlayTime playTime) {
    // Holds back Awake until the fields below are set; otherwise it would see the default playTime
    // and the WhenCreated case would count no play.
    engine::ConstructionScope scope;
    engine::GameObject* object = w.world.Create("Player");
    player = object->AddComponent<StageAnimationPlayer>();
    player->playTime = playTime;
    // The null entry makes each test also cover the skipping of empty ones.
    player->animations = {slide, nullptr};
  }
};

TEST(StageAnimationPlayerTest, PlaysItsAnimationsAtTheChosenPointOfItsLife) {
  struct Case {
    PlayTime playTime;
    int afterCreation, afterFirstFrame, afterReenabling;
  };
  const Case cases[] = {
      {PlayTime::WhenCreated, 1, 1, 1},
      {PlayTime::WhenStarted, 0, 1, 1},
      {PlayTime::WhenEnabled, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.playTime));
    // A fresh Stage per case starts the count at 0.
    Stage s;
    s.MakePlayer(c.playTime);
    EXPECT_EQ(s.plays, c.afterCreation);
    s.w.world.Step();
    EXPECT_EQ(s.plays, c.afterFirstFrame);
    s.player->gameObject()->SetActive(false);
    s.player->gameObject()->SetActive(true);
    s.w.world.Step();
    EXPECT_EQ(s.plays, c.afterReenabling);
  }
}

TEST(StageAnimationPlayerTest, ThePlaysEndWithThePlayer) {
  Stage s;
  s.MakePlayer(PlayTime::WhenCreated);
  bool completed = false;
  engine::Subscription done = s.slide->onComplete.Subscribe([&] { completed = true; });
  s.w.world.Step(2);
  engine::Object::Destroy(s.player->gameObject());
  s.w.world.Step();
  const float stopped = s.target->anchoredPosition().x;
  s.w.world.Step(10);
  // Stopping short of 100 proves the slide was cut off midway; a finished slide would also stay
  // still.
  EXPECT_LT(stopped, 100);
  EXPECT_FLOAT_EQ(s.target->anchoredPosition().x, stopped);
  EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace tovak::game
