#pragma once
// TutorialSwipePointer: a hand that fades in, swipes along the path of its SwipeArgs (a straight line for
// an angle, a smoothed curve through three or more waypoints), fades out and starts again. Shown only
// with SwipeArgs. Members are set by the layout; main thread only.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/tutorial/tutorial_pointer.h"

namespace tovak::game {

class TutorialSwipePointer : public BaseTutorialPointer {
 public:
  engine::Ref<engine::Image> handImage;
  engine::SpritePtr handSprite;
  float swipeDuration = 0.8f;
  float fadeInDuration = 0.2f;
  float fadeOutDuration = 0.2f;
  float pauseAtStart = 0.3f;
  float pauseAtEnd = 0.2f;
  float resetDuration = 0.1f;

  // Builds the path and, when it has at least two points, puts the pointer at its start, activates it and
  // starts the animation; otherwise logs a warning and shows nothing. std::invalid_argument for arguments
  // that are not SwipeArgs.
  void Show(engine::RectTransform* target, const PointerArgs& args) override;

  // The path of the last show, in the parent's space.
  const std::vector<engine::Vector2>& LocalPath() const { return local_path_; }

 protected:
  void ConfigureVisual(const PointerArgs& args) override;
  engine::Sequence CreateAnimationSequence() override;

 private:
  std::vector<engine::Vector2> BuildAnglePath() const;
  std::vector<engine::Vector2> BuildWaypointPath() const;

  SwipePathModelPtr path_model_;
  std::vector<engine::Vector2> local_path_;
  engine::Ref<engine::RectTransform> target_rect_;
  engine::Vector2 args_offset_;
  float args_radius_offset_ = 0;
};

}  // namespace tovak::game
