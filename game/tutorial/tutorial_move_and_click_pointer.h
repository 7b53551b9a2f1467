#pragma once
// TutorialMoveAndClickPointer: a hand that slides in from an offset, taps its target and pauses, again
// and again. Shown only with MoveAndClickArgs. Members are set by the layout; main thread only.

#include <optional>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/tutorial/tutorial_pointer.h"

namespace tovak::game {

class TutorialMoveAndClickPointer : public BaseTutorialPointer {
 public:
  engine::Ref<engine::Image> rightHandImage;
  engine::Ref<engine::Image> leftHandImage;
  engine::SpritePtr handSprite;
  float tiltAngle = 12;

  bool IsLeftHand() const { return left_hand_; }

 protected:
  // std::invalid_argument for arguments that are not MoveAndClickArgs.
  void ConfigureVisual(const PointerArgs& args) override;
  engine::Sequence CreateAnimationSequence() override;

 private:
  std::optional<MoveAndClickArgs> move_args_;
  bool left_hand_ = false;
};

}  // namespace tovak::game
