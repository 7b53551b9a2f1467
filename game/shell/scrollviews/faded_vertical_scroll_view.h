#pragma once
// FadedVerticalScrollView: shows a shade at the top of a vertical scroll view while content is hidden
// above, and one at the bottom while content is hidden below, following the scroll while enabled.
// Members are set by the layout; main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/scroll_rect.h"

namespace tovak::game {

class FadedVerticalScrollView : public engine::Behaviour {
 public:
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::GameObject> fadeTop;
  engine::Ref<engine::GameObject> fadeBottom;
  float topFadeOffset = 0.01f;
  float bottomFadeOffset = 0.01f;

  // Top shade while the position is below 1 - topFadeOffset; bottom shade while it is above twice
  // bottomFadeOffset.
  void UpdateFades();

 protected:
  void OnEnable() override;
  void OnDisable() override { scrolled_ = engine::Subscription(); }

 private:
  engine::Subscription scrolled_;
};

}  // namespace tovak::game
