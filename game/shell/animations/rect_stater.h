#pragma once
// RectStater: moves its own rect between layouts placed in the editor (by index), at once or animated.
// Members are set by the layout; main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

// The two layouts the game screens use.
enum class RectState : int32_t { ReadyToPlay = 0, InGame = 1 };

class RectStater : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::RectTransform>> states;
  float animationDuration = 0.2f;

  // Its own rect, taken on first use.
  engine::RectTransform* Rect();

  // Copies the layout `index` onto its rect: at once (onComplete not called) or over animationDuration
  // (out-cubic), calling onComplete at the end. An index outside the list logs "Invalid state index: N".
  void SetState(int32_t index, std::function<void()> onComplete = {}, bool isImmediate = false);
  void SetState(RectState state, std::function<void()> onComplete = {}, bool isImmediate = false) {
    SetState(static_cast<int32_t>(state), std::move(onComplete), isImmediate);
  }

 protected:
  void OnDestroy() override { sequence_.Kill(); }

 private:
  engine::Ref<engine::RectTransform> current_rect_;
  engine::Sequence sequence_;
};

}  // namespace tovak::game
