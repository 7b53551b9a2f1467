#pragma once
// TutorialArrowPointer: an arrow that taps towards its target with a squash and stretch, in one of the
// colour variants. Members are set by the layout; main thread only.

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/tutorial/tutorial_pointer.h"

namespace tovak::game {

struct TutorialArrowPointerVariant {
  ArrowPointerColor color = ArrowPointerColor::Blue;
  engine::SpritePtr sprite;
};

class TutorialArrowPointer : public BaseTutorialPointer {
 public:
  engine::Ref<engine::Image> image;
  std::vector<TutorialArrowPointerVariant> variants;
  float moveDistance = 16;
  float tapDownDuration = 0.15f;
  float releaseDuration = 0.25f;
  float squashY = 0.15f;
  float bulgeX = 0.12f;
  float stretchY = 0.1f;
  float compressX = 0.08f;

 protected:
  void ConfigureVisual(const PointerArgs& args) override;
  engine::Sequence CreateAnimationSequence() override;
};

}  // namespace tovak::game
