#pragma once
// TutorialHandPointer: a hand that taps its target with a tilt; the left hand stands on the left half of
// the circle (angles past 180), the right hand elsewhere. Members are set by the layout; main thread only.

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/tutorial/tutorial_pointer.h"

namespace tovak::game {

// The pair of hand images the hand pointers share: both take the sprite, one is shown.
struct HandImages {
  // True for the left hand: the angle modulo 360 (keeping its sign) is above 180.
  static bool UsesLeftHand(float angle);
  // Gives both images the sprite and shows the one for the angle; true when the left hand is shown.
  static bool Configure(engine::Image* rightHandImage, engine::Image* leftHandImage,
                        const engine::SpritePtr& handSprite, float angle);
};

class TutorialHandPointer : public BaseTutorialPointer {
 public:
  engine::Ref<engine::Image> rightHandImage;
  engine::Ref<engine::Image> leftHandImage;
  engine::SpritePtr handSprite;
  float moveDistance = 16;
  float tiltAngle = 12;
  float tapDownDuration = 0.15f;
  float releaseDuration = 0.25f;

  bool IsLeftHand() const { return left_hand_; }

 protected:
  void ConfigureVisual(const PointerArgs& args) override;
  engine::Sequence CreateAnimationSequence() override;

 private:
  bool left_hand_ = false;
};

}  // namespace tovak::game
